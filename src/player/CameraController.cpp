#include "player/CameraController.h"

#include "platform/core/Transform.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(CameraController)

void CameraController::OnCreate() {
    instance = this;
}

void CameraController::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Platform::Vector3::Up() * amount);
}

} // namespace Velmora::Player
