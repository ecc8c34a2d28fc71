#pragma once

#include "platform/widgets/Key.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace Velmora::Frontend {

// Turns SDL's device events into the platform's input: keys, mouse, touches, the first gamepad and
// the acceleration sensor where the machine has one (phones; a desktop keeps the tilt keys).
class InputFeeder {
public:
    InputFeeder() = default;
    ~InputFeeder();
    InputFeeder(const InputFeeder&) = delete;
    InputFeeder& operator=(const InputFeeder&) = delete;

    // Opens the game controller and sensor subsystems; input works without them.
    void Start();
    // `scale` converts window points to drawable pixels; `width`, `height` are the window in points.
    void Handle(const SDL_Event& e, float scale, float width, float height);
    // Lets go of every held key and button: the window lost the keyboard.
    void ReleaseAll();

    static Platform::Key KeyFor(int sdlKeycode);

private:
    void OpenController(int index);
    _SDL_GameController* pad_ = nullptr;
    _SDL_Sensor* accel_ = nullptr;
    bool subsystems_ = false;
    bool held_[static_cast<int>(Platform::Key::Count)] = {};
    bool mouseHeld_[3] = {};
};

} // namespace Velmora::Frontend
