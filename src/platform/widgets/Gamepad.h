/*
 * Names the buttons and axes of a gamepad and registers the buttons with the type system.
 */
#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    // Not a button: it equals the number of real entries, 14, and Input sizes its arrays by it, so
    // it has to stay last.
    Count
};

// Sticks -1..1 (y down is positive, as screen space), triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

} // namespace Velmora::Platform

// The values mirror the enum's order, and Count is left out so that it is not registered as a
// button.
VELMORA_ENUM(Velmora::Platform::GamepadButton, "GamepadButton",
             {{"South", 0},
              {"East", 1},
              {"West", 2},
              {"North", 3},
              {"LeftShoulder", 4},
              {"RightShoulder", 5},
              {"Back", 6},
              {"Start", 7},
              {"LeftStick", 8},
              {"RightStick", 9},
              {"DPadUp", 10},
              {"DPadDown", 11},
              {"DPadLeft", 12},
              {"DPadRight", 13}})
