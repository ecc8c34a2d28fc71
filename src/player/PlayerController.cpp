#include "player/PlayerController.h"

#include "platform/core/Transform.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(PlayerController)

void PlayerController::OnCreate() {
    instance = this;
}

void PlayerController::UpdateForwardVector(Platform::Vector3 forward) {
    if (forward.SqrMagnitude() > 0) transform().SetForward(forward);
}

} // namespace Velmora::Player
