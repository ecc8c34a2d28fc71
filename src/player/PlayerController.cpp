#include "player/PlayerController.h"

#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(PlayerController)

void PlayerController::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("collisionParticleSystem", &PlayerController::collisionParticleSystem);
}

void PlayerController::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Platform::Vector3::Up() * amount);
}

void PlayerController::OnCreate() {
    instance = this;
}

void PlayerController::UpdateForwardVector(Platform::Vector3 forward) {
    if (forward.SqrMagnitude() > 0) transform().SetForward(forward);
}

} // namespace Velmora::Player
