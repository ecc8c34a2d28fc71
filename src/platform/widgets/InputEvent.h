#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/widgets/Gamepad.h"
#include "platform/widgets/Key.h"
#include "platform/widgets/Touch.h"

#include <functional>

namespace Velmora::Platform {

// One thing a device (or a script standing in for one) told the game. Points are screen pixels,
// top left origin.
struct InputEvent {
    enum class Kind {
        Key,          // key, down
        MouseMove,    // point
        MouseButton,  // code = button (0 left, 1 right, 2 middle), down
        Scroll,       // point = delta
        Touch,        // code = finger, phase, point
        Acceleration, // value, in g
        PadConnected, // down = connected
        PadButton,    // code = GamepadButton, down
        PadAxis,      // code = GamepadAxis, value.x
        ScreenSize,   // point = width, height
        AppPause,     // down = paused
        AppFocus,     // down = focused
    };
    Kind kind = Kind::Key;
    Key key = Key::None;
    int code = 0;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 point;
    Vector3 value;
};

// The one way device input enters the game, for the window's devices, scripts and replays alike:
// each event goes to the platform input, pointer events also to the widgets (or to a showing
// advert), window events to the engine. A listener sees every event as it is applied.
class DeviceInput {
public:
    static void Apply(const InputEvent& event);
    // What the window's devices report: applied unless devices are ignored, as while a replay plays
    // (the replay alone steers then).
    static void FromDevice(const InputEvent& event);
    static void SetDevicesIgnored(bool ignored);

    using Listener = std::function<void(const InputEvent&)>;
    // One listener at a time (the recorder); an empty function removes it.
    static void SetListener(Listener listener);

    // The headset view shows the UI once per eye, so a pointer in the right half is mapped into
    // the left. On while the front end draws two eyes; the VR layer's stereo output counts too.
    static void SetSplitView(bool split);
    static bool splitView();
    // The UI is shown once per eye now: the split view, or the VR layer's stereo output.
    static bool eyeView();
    // Where the pointer routing lays widgets out: the screen, or one eye's half of it.
    static Vector2 PointerScreen();
};

} // namespace Velmora::Platform
