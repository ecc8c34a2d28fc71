#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/widgets/Gamepad.h"
#include "platform/widgets/Key.h"
#include "platform/widgets/Swipe.h"
#include "platform/widgets/TiltEmulation.h"
#include "platform/widgets/Touch.h"

#include <utility>
#include <vector>

namespace Velmora::Platform {

// The device input of the current frame: keys, mouse, touches and their swipes, the acceleration
// sensor and a gamepad. The front end (or a test) injects what the devices report; the engine's
// frame begin turns what arrived since the last frame into this frame's presses, releases, touch
// phases and swipes, which stay readable until the next frame begins. Screen points are pixels,
// top left origin. Injecting hooks the input into the current engine's frame.
class Input {
public:
    // Held now.
    static bool GetKey(Key k);
    // Went down / up since the previous frame.
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool anyKey();

    static Vector2 mousePosition();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Swipes finished this frame, in the order the fingers lifted. A quick drag with the left mouse
    // button is one too, with the finger id MouseSwipeFinger.
    static const std::vector<Swipe>& swipes();
    static constexpr int MouseSwipeFinger = -1;
    static SwipeSettings& swipeSettings();
    // Taps finished this frame: quick strokes that are no swipe, on no widget.
    static const std::vector<Tap>& taps();
    // The press that finger (MouseSwipeFinger: the left button) made went to a widget, so its
    // release is that widget's click and no tap.
    static void ClaimPress(int fingerId);

    // In g along the device's axes; lying flat face up reads (0, 0, -1).
    static Vector3 acceleration();
    static TiltEmulation& tiltEmulation();

    static bool gamepadConnected();
    static float GetAxis(GamepadAxis axis);
    static bool GetButton(GamepadButton b);
    static bool GetButtonDown(GamepadButton b);
    static bool GetButtonUp(GamepadButton b);

    // From the devices.
    static void InjectKey(Key k, bool down);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectScroll(Vector2 delta);
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectAcceleration(Vector3 g);
    static void InjectGamepadConnected(bool connected);
    static void InjectGamepadAxis(GamepadAxis axis, float value);
    static void InjectGamepadButton(GamepadButton b, bool down);

    // What is held at one moment, without the presses that led there: a recording that starts in
    // the middle of a session notes it, and its replay starts from it.
    struct Held {
        struct Finger {
            int id = 0;
            Vector2 position, start;
            double startTime = 0;
        };
        std::vector<Key> keys;
        std::vector<int> mouseButtons;
        std::vector<GamepadButton> padButtons;
        std::vector<std::pair<GamepadAxis, float>> axes; // those off centre
        std::vector<Finger> fingers;                     // on the screen, not lifted
        Vector2 mousePosition;
        bool padConnected = false;
        bool tiltEmulated = true; // false: the sensor's readings stand
        float emulatedTilt = 0;   // the keys' eased sideways tilt
        Vector3 sensor{0, 0, -1};
    };
    static Held HeldNow();
    // Takes up `held` as if it had been so for a while: nothing goes down or up on the next frame.
    static void SetHeld(const Held& held);

    // Nothing held, level, no touches, default settings.
    static void ResetToDefaults();
    // Latches what arrived since the previous frame; the engine calls it at frame begin.
    static void BeginFrame(float unscaledDeltaTime, double unscaledTime);

    class FrameHook final : public EngineSystem {
    public:
        void OnFrameBegin() override;
    };
};

} // namespace Velmora::Platform
