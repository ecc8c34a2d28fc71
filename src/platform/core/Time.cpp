/*
 * Forwards each reading to the current engine and falls back to a fixed value when there is none:
 * 0 for clocks, deltas and the frame count, 0.02 for the fixed step and 1 for the time scale.
 * Without an engine the setters do nothing.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace Velmora::Platform {

float Time::time() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->time) : 0.0f;
}
float Time::deltaTime() {
    return Engine::Current() ? Engine::Current()->deltaTime : 0.0f;
}
float Time::unscaledTime() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->unscaledTime) : 0.0f;
}
float Time::unscaledDeltaTime() {
    return Engine::Current() ? Engine::Current()->unscaledDeltaTime : 0.0f;
}
float Time::fixedDeltaTime() {
    return Engine::Current() ? Engine::Current()->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float dt) {
    // A step of zero or less is ignored, and the previous one stays.
    if (Engine::Current() && dt > 0) Engine::Current()->fixedDeltaTime = dt;
}
float Time::timeScale() {
    return Engine::Current() ? Engine::Current()->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0 rather than ignored: -2 stops scaled time.
    if (Engine::Current()) Engine::Current()->timeScale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frameCount() {
    return Engine::Current() ? Engine::Current()->frameCount : 0;
}
float Time::realtimeSinceStartup() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->realtime) : 0.0f;
}

} // namespace Velmora::Platform
