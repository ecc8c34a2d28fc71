#pragma once

#include <cstdint>

namespace Velmora::Platform {

// The clocks of the current engine. Game time follows the time scale; unscaled time does not.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    // Seconds since the engine started, by the frames' real lengths.
    static float realtimeSinceStartup();
};

} // namespace Velmora::Platform
