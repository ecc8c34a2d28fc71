/*
 * Feeds input events into the game. Apply hands an event to the listener, then to Input, Screen or
 * the engine, and passes mouse moves, the left button and touches on to a showing advert or the
 * widgets. FromDevice is the same path behind a switch that can mute real devices, while direct
 * Apply calls still get through. The order inside Apply matters: Input must record a press before
 * the pointer is routed, because routing may claim that press.
 */
#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/GameObject.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/InputEvent.h"

#include <vector>

namespace Velmora::Platform {

namespace {

struct State {
    DeviceInput::Listener listener;
    bool split = false;
    bool devicesIgnored = false;
    // Kept between calls so that collecting the root canvases can reuse the vector's storage.
    std::vector<Canvas*> roots;
};

State& S() {
    return EngineLocal<State>();
}

enum class Pointer { Move, Down, Up };

// Finger is the touch's id, or Input::MouseSwipeFinger for the left button: a press a widget (or
// an advert) takes is no tap for the game.
void RoutePointer(Pointer kind, Vector2 p, int finger) {
    // The advert is hit-tested against the full window; widgets get PointerScreen() further down,
    // which may be half as wide.
    Vector2 screen = Screen::size();
    // A showing advert covers everything and takes the pointer.
    RewardedVideoAd& ad = RewardedVideoAd::Instance();
    if (ad.IsShowing()) {
        // Moves and releases are swallowed as well, so widgets behind the advert see none of them.
        if (kind == Pointer::Down) {
            ad.Tap(p, screen);
            Input::ClaimPress(finger);
        }
        return;
    }
    Canvas::Roots(S().roots);
    // With no canvas there is nothing to hit, and returning here avoids creating an event system
    // for a scene without widgets.
    if (S().roots.empty()) return;
    screen = DeviceInput::PointerScreen();
    // Folds the right eye onto the left one. In a 1280 wide window split into 640 wide eyes, x =
    // 900 becomes 260; unsplit, the second test fails and x is kept.
    if (p.x >= screen.x && screen.x < Screen::size().x) p.x -= screen.x;
    EventSystem& events = EventSystem::Ensure();
    switch (kind) {
    case Pointer::Move:
        events.PointerMove(p, screen);
        break;
    case Pointer::Down:
        events.PointerDown(p, screen);
        // PointerDown leaves pressed() set only when an interactable widget was hit, so a press on
        // empty space can still become a tap.
        if (events.pressed()) Input::ClaimPress(finger);
        break;
    case Pointer::Up:
        events.PointerUp(p, screen);
        break;
    }
}

} // namespace

void DeviceInput::Apply(const InputEvent& e) {
    // The listener sees the event before it changes any state.
    if (S().listener) S().listener(e);
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::Key:
        Input::InjectKey(e.key, e.down);
        break;
    case K::MouseMove:
        Input::InjectMouseMove(e.point);
        RoutePointer(Pointer::Move, e.point, Input::MouseSwipeFinger);
        break;
    case K::MouseButton:
        Input::InjectMouseButton(e.code, e.down);
        // Only the left button drives widgets. The position comes from the last recorded mouse
        // move, not from this event.
        if (e.code == 0)
            RoutePointer(e.down ? Pointer::Down : Pointer::Up, Input::mousePosition(),
                         Input::MouseSwipeFinger);
        break;
    case K::Scroll:
        Input::InjectScroll(e.point);
        break;
    case K::Touch:
        Input::InjectTouch(e.code, e.phase, e.point);
        RoutePointer(e.phase == TouchPhase::Began   ? Pointer::Down
                     : e.phase == TouchPhase::Ended ? Pointer::Up
                                                    : Pointer::Move,
                     e.point, e.code);
        break;
    case K::Acceleration:
        // A device reporting real readings replaces the keys that stand in for tilting.
        Input::tiltEmulation().enabled = false;
        Input::InjectAcceleration(e.value);
        break;
    case K::PadConnected:
        Input::InjectGamepadConnected(e.down);
        break;
    case K::PadButton:
        Input::InjectGamepadButton(static_cast<GamepadButton>(e.code), e.down);
        break;
    case K::PadAxis:
        Input::InjectGamepadAxis(static_cast<GamepadAxis>(e.code), e.value.x);
        break;
    case K::ScreenSize:
        Screen::SetSize(static_cast<int>(e.point.x), static_cast<int>(e.point.y));
        break;
    case K::AppPause:
        // Pause and focus changes are dropped while no engine is current.
        if (Engine* engine = Engine::Current()) engine->PostApplicationPause(e.down);
        break;
    case K::AppFocus:
        if (Engine* engine = Engine::Current()) engine->PostApplicationFocus(e.down);
        break;
    }
}

void DeviceInput::FromDevice(const InputEvent& e) {
    if (!S().devicesIgnored) Apply(e);
}

void DeviceInput::SetDevicesIgnored(bool ignored) {
    S().devicesIgnored = ignored;
}

void DeviceInput::SetListener(Listener listener) {
    S().listener = std::move(listener);
}

void DeviceInput::SetSplitView(bool split) {
    S().split = split;
}

bool DeviceInput::splitView() {
    return S().split;
}

bool DeviceInput::eyeView() {
    // Either a split window or enabled stereo output counts, and Canvas::ScaleFor uses this to fit
    // the whole layout into one eye.
    return S().split || VrLayer::enabled();
}

Vector2 DeviceInput::PointerScreen() {
    Vector2 screen = Screen::size();
    // The two eyes sit side by side, so only the width is halved: 1280 x 720 gives 640 x 720.
    if (eyeView()) screen.x *= 0.5f;
    return screen;
}

} // namespace Velmora::Platform
