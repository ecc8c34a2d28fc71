/*
 * Rebuilds a target rotation from the accelerometer each frame and slerps the transform towards
 * it.
 */
#include "race/aaa.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Input.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(aaa)

void aaa::OnUpdate() {
    // A sideways reading of 0.5 gives a roll of -100 * 0.5 = -50.
    Quaternion wanted = Quaternion::Euler(Pitch, 0, RollPerG * Input::acceleration().x);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), wanted, Ease));
}

} // namespace Velmora::Game
