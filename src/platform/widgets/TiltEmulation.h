#pragma once

#include "platform/widgets/Key.h"

namespace Velmora::Platform {

// On a desktop two keys stand in for tilting the phone: held, they ease the sideways acceleration
// towards -value / +value at `rate` (g per second); released, back to level. A device with a real
// sensor turns `enabled` off and reports its readings instead.
struct TiltEmulation {
    bool enabled = true;
    Key left = Key::LeftArrow;
    Key right = Key::RightArrow;
    float value = 0.5f;
    float rate = 2;
};

} // namespace Velmora::Platform
