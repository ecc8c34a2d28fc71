#pragma once

#include "platform/core/Vector2.h"

namespace Velmora::Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during a frame, in screen pixels (top left origin).
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    Vector2 startPosition;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace Velmora::Platform
