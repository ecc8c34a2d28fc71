/*
 * Turns by -50 degrees a second scaled by frame time: a 0.02 s frame turns it by -1 degree.
 */
#include "race/rotatepower.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(rotatepower)

void rotatepower::OnUpdate() {
    transform().Rotate({0, DegreesPerSecond * Time::deltaTime(), 0});
}

} // namespace Velmora::Game
