#include "race/dragon.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(dragon)

void dragon::OnFixedUpdate() {
    if (!body_) body_ = GetComponent<Rigidbody>();
    if (Rigidbody* body = body_.Get())
        body->MovePosition(transform().position() + Vector3{sideSpeed, 0, speed} * Time::fixedDeltaTime());
}

} // namespace Velmora::Game
