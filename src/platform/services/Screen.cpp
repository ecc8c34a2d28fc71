/*
 * Keeps the display's size, requested orientation and sleep timeout in one State record, which the
 * static accessors read and write directly.
 */
#include "platform/services/Screen.h"

#include "platform/core/EngineLocal.h"

#include <algorithm>

namespace Velmora::Platform {

namespace {
// These starting values are also what ResetToDefaults restores, since it assigns a fresh State.
struct State {
    int width = 1280, height = 720;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = Screen::SystemSetting;
};
State& S() {
    return EngineLocal<State>();
}
} // namespace

int Screen::width() {
    return S().width;
}

int Screen::height() {
    return S().height;
}

void Screen::SetSize(int width, int height) {
    // Each side is kept at 1 or more, so a reported 0 x 600 is stored as 1 x 600 and code dividing
    // by a dimension never meets zero.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}

ScreenOrientation Screen::orientation() {
    return S().orientation;
}

void Screen::SetOrientation(ScreenOrientation o) {
    S().orientation = o;
}

int Screen::sleepTimeout() {
    return S().sleepTimeout;
}

void Screen::SetSleepTimeout(int seconds) {
    S().sleepTimeout = seconds;
}

void Screen::ResetToDefaults() {
    S() = State{};
}

} // namespace Velmora::Platform
