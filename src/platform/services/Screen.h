#pragma once

#include "platform/core/Vector2.h"
#include "platform/services/ScreenOrientation.h"

namespace Velmora::Platform {

// The display: its size in pixels (the front end reports the window; headless it is 1280 x 720),
// the orientation the game asks for and how long the screen may stay idle before it dims.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    static void SetSize(int width, int height);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    // Seconds, or NeverSleep / SystemSetting.
    static int sleepTimeout();
    static void SetSleepTimeout(int seconds);

    static void ResetToDefaults();
};

} // namespace Velmora::Platform
