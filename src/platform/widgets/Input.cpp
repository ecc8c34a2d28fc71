/*
 * Turns device reports into input that stays steady for a whole frame. The Inject calls change
 * held state and positions at once but park presses, releases, scrolling, swipes and taps as
 * pending. BeginFrame, run by FrameHook at frame begin, publishes what is pending for exactly one
 * frame, rebuilds the touch list and advances the emulated tilt. The queries only read the shared
 * State. HeldNow and SetHeld copy what is held down out of one state and into another without
 * making new presses.
 */
#include "platform/widgets/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Mathf.h"

#include <bitset>
#include <cmath>
#include <memory>

namespace Velmora::Platform {

namespace {
constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);
constexpr std::size_t ButtonCount = static_cast<std::size_t>(GamepadButton::Count);
constexpr std::size_t AxisCount = static_cast<std::size_t>(GamepadAxis::Count);
constexpr int MouseButtons = 3;

// Held state changes at once; presses and releases wait in `pending` for the next frame begin.
template <std::size_t N> struct Switches {
    std::bitset<N> held, pendingDown, pendingUp, down, up;
    void Set(std::size_t i, bool on) {
        // Repeated reports of the same state are ignored, so a key that auto-repeats gives one
        // press. Out-of-range indexes, such as a negative value cast to size_t, are dropped here
        // too.
        if (i >= N || held[i] == on) return;
        held[i] = on;
        (on ? pendingDown : pendingUp)[i] = true;
    }
    // Publishes the edges for one frame. A key pressed and released between two frames has held
    // false, yet both down and up are true in the next one, so the quick press is not lost.
    void Latch() {
        down = pendingDown;
        up = pendingUp;
        pendingDown.reset();
        pendingUp.reset();
    }
};

struct Finger {
    int id;
    // `start` is where the touch began, and `lastFrame` is its position at the last BeginFrame,
    // from which the frame's delta is taken.
    Vector2 position, start, lastFrame;
    double startTime;
    // `began` holds until a frame has shown the touch. `ended` marks the lift, and `gone` means
    // the lift has been shown and the entry can be erased.
    bool began = true, moved = false, ended = false, gone = false;
    bool claimed = false; // a widget took its press
    TouchPhase endPhase = TouchPhase::Ended;
};

struct State {
    Switches<KeyCount> keys;
    Switches<MouseButtons> mouse;
    Switches<ButtonCount> pad;
    Vector2 mousePosition;
    // Where and when the left button went down: a quick drag with it is a swipe, as a finger's is.
    Vector2 dragStart;
    double dragStartTime = 0;
    bool dragClaimed = false;
    Vector2 pendingScroll, scroll;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    std::vector<Swipe> pendingSwipes, swipes;
    std::vector<Tap> pendingTaps, taps;
    SwipeSettings swipeSettings;
    // At rest gravity points along negative z, which is what is read until a sensor reports.
    Vector3 sensor{0, 0, -1};
    float emulatedX = 0;
    TiltEmulation tilt;
    bool padConnected = false;
    float axes[AxisCount] = {};
};

State& S() {
    return EngineLocal<State>();
}

void HookIntoEngine() {
    // The engine owns the hook, so a new engine starts without one and gets its own.
    if (Engine* e = Engine::Current(); e && !e->FindSystem<Input::FrameHook>())
        e->AdoptSystem(std::make_unique<Input::FrameHook>());
}

double Now() {
    Engine* e = Engine::Current();
    // Unscaled time keeps swipe and tap durations right while the game is paused by its time
    // scale.
    return e ? e->unscaledTime : 0;
}

// Judges the longer axis alone, with ties going to the horizontal. With a minimum of 50, (-80, 30)
// is Left, while (30, 40) is None although the stroke is 50 long. Negative y is Up because screen
// y grows downwards.
SwipeDirection Classify(Vector2 d, float minDistance) {
    if (std::abs(d.x) >= std::abs(d.y)) {
        if (std::abs(d.x) < minDistance) return SwipeDirection::None;
        return d.x < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    }
    if (std::abs(d.y) < minDistance) return SwipeDirection::None;
    return d.y < 0 ? SwipeDirection::Up : SwipeDirection::Down;
}

// A quick stroke ended: a swipe when long enough, otherwise a tap unless a widget took its press.
void StrokeEnded(State& s, int fingerId, Vector2 start, Vector2 end, double startTime, bool claimed) {
    float duration = static_cast<float>(Now() - startTime);
    // A stroke held longer than the limit is neither a swipe nor a tap.
    if (duration > s.swipeSettings.maxDuration) return;
    SwipeDirection dir = Classify(end - start, s.swipeSettings.minDistance);
    // A claimed press can still end as a swipe; the claim only suppresses the tap.
    if (dir != SwipeDirection::None)
        s.pendingSwipes.push_back({dir, start, end, duration, fingerId});
    else if (!claimed)
        s.pendingTaps.push_back({end, fingerId});
}

template <typename E> std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
}
} // namespace

bool Input::GetKey(Key k) {
    return Index(k) < KeyCount && S().keys.held[Index(k)];
}
bool Input::GetKeyDown(Key k) {
    return Index(k) < KeyCount && S().keys.down[Index(k)];
}
bool Input::GetKeyUp(Key k) {
    return Index(k) < KeyCount && S().keys.up[Index(k)];
}
bool Input::anyKey() {
    // Counts keys and mouse buttons, not gamepad buttons.
    return S().keys.held.any() || S().mouse.held.any();
}

Vector2 Input::mousePosition() {
    return S().mousePosition;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < MouseButtons && S().mouse.held[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < MouseButtons && S().mouse.down[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < MouseButtons && S().mouse.up[static_cast<std::size_t>(b)];
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
const Touch& Input::GetTouch(int index) {
    // The index is checked: at() throws std::out_of_range when it is not below touchCount().
    return S().touches.at(static_cast<std::size_t>(index));
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
const std::vector<Swipe>& Input::swipes() {
    return S().swipes;
}
const std::vector<Tap>& Input::taps() {
    return S().taps;
}
// Has to come after the press was injected and before its release, because a new press starts
// unclaimed and the release is what decides on a tap.
void Input::ClaimPress(int fingerId) {
    State& s = S();
    if (fingerId == MouseSwipeFinger) s.dragClaimed = true;
    // Lifted fingers can stay in the list for a frame or two, so the test for `ended` keeps a
    // reused id from claiming the old touch.
    for (Finger& f : s.fingers)
        if (f.id == fingerId && !f.ended) f.claimed = true;
}
SwipeSettings& Input::swipeSettings() {
    return S().swipeSettings;
}

Vector3 Input::acceleration() {
    const State& s = S();
    // Emulation replaces only the sideways x reading; y and z still come from the sensor value.
    return s.tilt.enabled ? Vector3{s.emulatedX, s.sensor.y, s.sensor.z} : s.sensor;
}
TiltEmulation& Input::tiltEmulation() {
    return S().tilt;
}

bool Input::gamepadConnected() {
    return S().padConnected;
}
float Input::GetAxis(GamepadAxis a) {
    // Axes read 0 while no pad is connected, whatever value was stored last.
    return S().padConnected && Index(a) < AxisCount ? S().axes[Index(a)] : 0.0f;
}
bool Input::GetButton(GamepadButton b) {
    return Index(b) < ButtonCount && S().pad.held[Index(b)];
}
bool Input::GetButtonDown(GamepadButton b) {
    return Index(b) < ButtonCount && S().pad.down[Index(b)];
}
bool Input::GetButtonUp(GamepadButton b) {
    return Index(b) < ButtonCount && S().pad.up[Index(b)];
}

void Input::InjectKey(Key k, bool down) {
    HookIntoEngine();
    S().keys.Set(Index(k), down);
}

void Input::InjectMouseMove(Vector2 position) {
    HookIntoEngine();
    S().mousePosition = position;
}

void Input::InjectMouseButton(int button, bool down) {
    HookIntoEngine();
    State& s = S();
    if (button < 0) return;
    // Read before Set changes it, so a repeated report neither restarts the drag nor ends it
    // twice.
    bool was = button < MouseButtons && s.mouse.held[static_cast<std::size_t>(button)];
    s.mouse.Set(static_cast<std::size_t>(button), down);
    if (button != 0 || was == down) return;
    if (down) {
        s.dragStart = s.mousePosition;
        s.dragStartTime = Now();
        s.dragClaimed = false;
        return;
    }
    StrokeEnded(s, MouseSwipeFinger, s.dragStart, s.mousePosition, s.dragStartTime, s.dragClaimed);
}

void Input::InjectScroll(Vector2 delta) {
    HookIntoEngine();
    // Adds up, since several scroll reports can arrive before one frame: 1 and then 2 read as 3.
    S().pendingScroll = S().pendingScroll + delta;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    HookIntoEngine();
    State& s = S();
    Finger* f = nullptr;
    // Only a live touch matches, so an id can be used again while its lifted predecessor is still
    // being reported.
    for (auto& x : s.fingers)
        if (x.id == fingerId && !x.ended) f = &x;
    if (phase == TouchPhase::Began) {
        // A finger that never reported its lift is replaced.
        if (f) f->ended = true, f->endPhase = TouchPhase::Canceled;
        // The old entry stays beside the new one until its cancel has been shown, so both can
        // appear in the list with the same id.
        s.fingers.push_back({fingerId, position, position, position, Now()});
        return;
    }
    // Moves and lifts for an unknown finger are ignored.
    if (!f) return;
    if (f->position != position) f->moved = true;
    f->position = position;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        f->ended = true;
        f->endPhase = phase;
        // A cancelled touch is reported as such but never makes a swipe or a tap.
        if (phase == TouchPhase::Ended)
            StrokeEnded(s, fingerId, f->start, position, f->startTime, f->claimed);
    }
}

void Input::InjectAcceleration(Vector3 g) {
    S().sensor = g;
}

void Input::InjectGamepadConnected(bool connected) {
    HookIntoEngine();
    State& s = S();
    s.padConnected = connected;
    if (!connected) {
        // Goes through Set so that each held button also reports a release next frame; clearing
        // the bits directly would leave the game waiting for one.
        for (std::size_t i = 0; i < ButtonCount; ++i) s.pad.Set(i, false);
        for (float& a : s.axes) a = 0;
    }
}

void Input::InjectGamepadAxis(GamepadAxis axis, float value) {
    if (Index(axis) < AxisCount) S().axes[Index(axis)] = value;
}

void Input::InjectGamepadButton(GamepadButton b, bool down) {
    HookIntoEngine();
    S().pad.Set(Index(b), down);
}

// Gathers only what is still down: held switches, axes away from zero and fingers not yet lifted.
// Presses and releases waiting for a frame are not included.
Input::Held Input::HeldNow() {
    const State& s = S();
    Held h;
    for (std::size_t i = 0; i < KeyCount; ++i)
        if (s.keys.held[i]) h.keys.push_back(static_cast<Key>(i));
    for (int b = 0; b < MouseButtons; ++b)
        if (s.mouse.held[static_cast<std::size_t>(b)]) h.mouseButtons.push_back(b);
    for (std::size_t i = 0; i < ButtonCount; ++i)
        if (s.pad.held[i]) h.padButtons.push_back(static_cast<GamepadButton>(i));
    for (std::size_t i = 0; i < AxisCount; ++i)
        if (s.axes[i] != 0) h.axes.emplace_back(static_cast<GamepadAxis>(i), s.axes[i]);
    for (const Finger& f : s.fingers)
        if (!f.ended) h.fingers.push_back({f.id, f.position, f.start, f.startTime});
    h.mousePosition = s.mousePosition;
    h.padConnected = s.padConnected;
    h.tiltEmulated = s.tilt.enabled;
    h.emulatedTilt = s.emulatedX;
    h.sensor = s.sensor;
    return h;
}

// Adds the given switches and fingers to the current state rather than clearing it first, while
// the pointer, pad and tilt values are overwritten.
void Input::SetHeld(const Held& h) {
    HookIntoEngine();
    State& s = S();
    auto hold = [](auto& switches, std::size_t i) {
        // Sets the held bit directly instead of calling Set, so no down edge appears. A later
        // release still counts, because Set then sees the bit change.
        if (i < switches.held.size()) switches.held[i] = true;
    };
    for (Key k : h.keys) hold(s.keys, Index(k));
    for (int b : h.mouseButtons)
        if (b >= 0) hold(s.mouse, static_cast<std::size_t>(b));
    for (GamepadButton b : h.padButtons) hold(s.pad, Index(b));
    for (const auto& [axis, value] : h.axes)
        if (Index(axis) < AxisCount) s.axes[Index(axis)] = value;
    for (const Held::Finger& f : h.fingers) {
        // `lastFrame` starts at the current position, so the first delta is zero.
        Finger finger{f.id, f.position, f.start, f.position, f.startTime};
        // Without this the next frame would report the carried-over finger as a new touch.
        finger.began = false;
        s.fingers.push_back(finger);
    }
    s.mousePosition = h.mousePosition;
    s.padConnected = h.padConnected;
    s.tilt.enabled = h.tiltEmulated;
    s.emulatedX = h.emulatedTilt;
    s.sensor = h.sensor;
}

void Input::ResetToDefaults() {
    S() = State{};
}

void Input::BeginFrame(float dt, double) {
    State& s = S();
    s.keys.Latch();
    s.mouse.Latch();
    s.pad.Latch();
    s.scroll = s.pendingScroll;
    s.pendingScroll = {};
    // Swapping and then clearing drops last frame's entries while both vectors keep their storage
    // for reuse.
    s.swipes.swap(s.pendingSwipes);
    s.pendingSwipes.clear();
    s.taps.swap(s.pendingTaps);
    s.pendingTaps.clear();

    // Entries marked gone showed their final phase last frame. Erasing them only now gives the
    // game that one frame to see it.
    std::erase_if(s.fingers, [](const Finger& f) { return f.gone; });
    s.touches.clear();
    for (Finger& f : s.fingers) {
        // Began outranks the other phases, then the end, then movement. A touch that began and
        // moved in the same interval therefore reads as Began.
        TouchPhase phase = f.began   ? TouchPhase::Began
                           : f.ended ? f.endPhase
                           : f.moved ? TouchPhase::Moved
                                     : TouchPhase::Stationary;
        s.touches.push_back(
            {f.id, f.position, f.began ? Vector2{} : f.position - f.lastFrame, f.start, phase});
        // Must follow the push above, which still needs the previous position for its delta.
        f.lastFrame = f.position;
        // A tap that began and ended between two frames shows as began, then as ended.
        if (f.ended && !f.began) f.gone = true;
        f.began = f.moved = false;
    }

    if (s.tilt.enabled) {
        // Both keys together cancel out to a target of 0, as does holding neither, so the tilt
        // returns to level.
        float target = 0;
        if (s.keys.held[Index(s.tilt.left)]) target -= s.tilt.value;
        if (s.keys.held[Index(s.tilt.right)]) target += s.tilt.value;
        // Moves by at most rate * dt per frame: at a rate of 2 and a dt of 0.02 that is 0.04, so a
        // key tilts gradually instead of jumping.
        s.emulatedX = Mathf::MoveTowards(s.emulatedX, target, s.tilt.rate * dt);
    }
}

void Input::FrameHook::OnFrameBegin() {
    // Passes unscaled time, so the emulated tilt keeps moving at time scale 0.
    if (Engine* e = Engine::Current()) BeginFrame(e->unscaledDeltaTime, e->unscaledTime);
}

} // namespace Velmora::Platform
