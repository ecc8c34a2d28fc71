/*
 * Translates SDL events into InputEvent records and passes each one to DeviceInput::FromDevice.
 * Start opens the first usable controller and acceleration sensor, and Handle then takes events
 * one at a time, ignoring those it has no mapping for. Keys and mouse buttons are also noted in
 * held_ and mouseHeld_ as they are sent, which lets ReleaseAll send the matching releases later.
 * Positions leave here in drawable pixels, whatever units SDL gave them in.
 */
#include "frontend/InputFeeder.h"

#include "platform/core/Log.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/InputEvent.h"

#include <SDL.h>

#include <algorithm>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// SDL numbers the middle button 2 and the right one 3, while the platform's order is left, right,
// middle. The result also indexes mouseHeld_, so it must stay within 0 to 2; -1 marks a button
// that is not passed on.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// Maps by position on the pad, so A becomes South whatever is printed on the button. When it
// returns false, `out` is left unset and must not be read.
bool PadButton(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::North;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        out = GamepadButton::LeftStick;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        out = GamepadButton::RightStick;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = GamepadButton::DPadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = GamepadButton::DPadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = GamepadButton::DPadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = GamepadButton::DPadRight;
        return true;
    default:
        return false;
    }
}

// The triggers arrive here as axes, not as buttons. As with PadButton, `out` is only set when the
// result is true.
bool PadAxis(Uint8 a, GamepadAxis& out) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = GamepadAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        out = GamepadAxis::LeftY;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = GamepadAxis::RightX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = GamepadAxis::RightY;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        out = GamepadAxis::LeftTrigger;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        out = GamepadAxis::RightTrigger;
        return true;
    default:
        return false;
    }
}

using Kind = InputEvent::Kind;

// Every event goes out through here. `fill` sets just the fields its kind uses; the others keep
// the InputEvent defaults.
void Send(Kind kind, auto&& fill) {
    InputEvent e;
    e.kind = kind;
    fill(e);
    DeviceInput::FromDevice(e);
}

void SendKey(Key k, bool down) {
    Send(Kind::Key, [&](InputEvent& e) {
        e.key = k;
        e.down = down;
    });
}

void SendMouseButton(int b, bool down) {
    Send(Kind::MouseButton, [&](InputEvent& e) {
        e.code = b;
        e.down = down;
    });
}

void SendMouseMove(Vector2 p) {
    Send(Kind::MouseMove, [&](InputEvent& e) { e.point = p; });
}

} // namespace

// Letters, digits and F1 to F12 are mapped by offset, so Key must list each of these runs without
// gaps and in the same order as SDL. For example SDLK_c is SDLK_a + 2 and gives Key::A + 2. Any
// other keycode not in the switch gives Key::None, which Handle drops.
Key InputFeeder::KeyFor(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return Key::None;
    }
}

// The devices are closed before their subsystems are shut down. SDL counts subsystem starts, so
// the quit is made only when Start's own call succeeded; otherwise it could take away a start that
// belongs to other code.
InputFeeder::~InputFeeder() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (accel_) SDL_SensorClose(accel_);
    if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void InputFeeder::Start() {
    // Both subsystems are asked for in one call, so a failure of either leaves the game without
    // pad and sensor, while keys, mouse and touch carry on.
    subsystems_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
    if (!subsystems_) return;
    // Stops at the first controller that really opens; one that fails leaves pad_ null and the
    // search goes on.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) OpenController(i);
    for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
    // A real sensor replaces the keys that stand in for tilting.
    if (accel_) Input::tiltEmulation().enabled = false;
}

// `index` is SDL's device index, valid only for opening; once open, the pad is known by its
// instance id. The connected event is sent only if the open succeeded.
void InputFeeder::OpenController(int index) {
    pad_ = SDL_GameControllerOpen(index);
    if (!pad_) return;
    Log::Info(std::string("gamepad: ") +
              (SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "connected"));
    Send(Kind::PadConnected, [](InputEvent& e) { e.down = true; });
}

// Sends a release for each key and button still marked as down, and clears the mark first so that
// a second call sends nothing. Without this, a key let go while another window has the keyboard
// would stay down for the game.
void InputFeeder::ReleaseAll() {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (held_[k]) {
            held_[k] = false;
            SendKey(static_cast<Key>(k), false);
        }
    for (int b = 0; b < 3; ++b)
        if (mouseHeld_[b]) {
            mouseHeld_[b] = false;
            SendMouseButton(b, false);
        }
}

void InputFeeder::Handle(const SDL_Event& e, float scale, float width, float height) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so holding a key down gives one press and later one release.
        if (e.key.repeat) break;
        Key k = KeyFor(e.key.keysym.sym);
        if (k == Key::None) break;
        bool down = e.type == SDL_KEYDOWN;
        held_[static_cast<int>(k)] = down;
        SendKey(k, down);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // the touch itself is reported
        // SDL gives window points; with a scale of 2, a motion to (100, 50) is sent as (200, 100).
        SendMouseMove({float(e.motion.x) * scale, float(e.motion.y) * scale});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A touch also makes SDL send imitation mouse events. They are skipped here as for motion,
        // or one tap would count as both a touch and a click.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = MouseIndex(e.button.button);
        if (b < 0) break;
        // The position goes first so that the press or release takes effect where it happened,
        // even if no motion event came before it.
        SendMouseMove({float(e.button.x) * scale, float(e.button.y) * scale});
        mouseHeld_[b] = e.type == SDL_MOUSEBUTTONDOWN;
        SendMouseButton(b, mouseHeld_[b]);
        break;
    }
    case SDL_MOUSEWHEEL:
        Send(Kind::Scroll, [&](InputEvent& ev) { ev.point = {float(e.wheel.x), float(e.wheel.y)}; });
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window, so they are multiplied by its
        // size and then by the scale: 0.5 across a window 800 points wide at scale 2 is pixel 800.
        Vector2 p{e.tfinger.x * width * scale, e.tfinger.y * height * scale};
        Send(Kind::Touch, [&](InputEvent& ev) {
            ev.code = static_cast<int>(e.tfinger.fingerId);
            ev.phase = phase;
            ev.point = p;
        });
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, as OpenController needs. SDL also announces pads that
        // were present at startup, and the test on pad_ keeps the one Start opened from being
        // opened twice.
        if (!pad_) OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // For a removal `which` is an instance id instead, so it is compared with the id of the
        // open pad. The loss of some other controller changes nothing.
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            Send(Kind::PadConnected, [](InputEvent& ev) { ev.down = false; });
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        if (!PadAxis(e.caxis.axis, a)) break;
        // SDL's range is -32768 to 32767, so full negative travel divides to slightly below -1 and
        // is clamped. Triggers start from 0 and so give 0 to 1.
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        Send(Kind::PadAxis, [&](InputEvent& ev) {
            ev.code = static_cast<int>(a);
            ev.value.x = v;
        });
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (PadButton(e.cbutton.button, b))
            Send(Kind::PadButton, [&](InputEvent& ev) {
                ev.code = static_cast<int>(b);
                ev.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            });
        break;
    }
    case SDL_SENSORUPDATE:
        // Updates are matched by instance id, so readings from a different sensor are not taken
        // for acceleration.
        if (accel_ && e.sensor.which == SDL_SensorGetInstanceID(accel_)) {
            // SDL reports the reaction to gravity in m/s² (flat face up reads +z); the game reads
            // acceleration in g, flat face up (0, 0, -1).
            const float g = -1.0f / SDL_STANDARD_GRAVITY;
            Send(Kind::Acceleration, [&](InputEvent& ev) {
                ev.value = {e.sensor.data[0] * g, e.sensor.data[1] * g, e.sensor.data[2] * g};
            });
        }
        break;
    default:
        break;
    }
}

} // namespace Velmora::Frontend
