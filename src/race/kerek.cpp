/*
 * Adds speed times frame time to world z in the late update, so the distance covered does not
 * depend on the frame rate.
 */
#include "race/kerek.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(kerek)

void kerek::OnLateUpdate() {
    transform().SetPosition(transform().position() + Vector3::Forward() * speed * Time::deltaTime());
}

} // namespace Velmora::Game
