/*
 * Steps a rigidbody by its velocity times the fixed timestep, looking the body up on first use and
 * keeping the reference.
 */
#include "race/dragon.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(dragon)

void dragon::OnFixedUpdate() {
    Rigidbody* body = body_.Get();
    // The lookup repeats while no body has been found.
    if (!body) body_ = body = GetComponent<Rigidbody>();
    if (body)
        body->MovePosition(transform().position() + Vector3{sideSpeed, 0, speed} * Time::fixedDeltaTime());
}

} // namespace Velmora::Game
