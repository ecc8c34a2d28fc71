#pragma once

#include "platform/core/Vector2.h"

namespace Velmora::Platform {

enum class SwipeDirection { None, Left, Right, Up, Down };

// A finger lifted after a quick straight stroke.
struct Swipe {
    SwipeDirection direction = SwipeDirection::None;
    Vector2 start, end;
    float duration = 0;
    int fingerId = 0;
};

// A finger lifted (or the left mouse button released) after a quick stroke too short to be a
// swipe, where no widget took the press.
struct Tap {
    Vector2 position;
    int fingerId = 0;
};

// What counts as a swipe: a stroke at least `minDistance` pixels long along its main axis, done in
// at most `maxDuration` seconds.
struct SwipeSettings {
    float minDistance = 40;
    float maxDuration = 0.5f;
};

} // namespace Velmora::Platform
