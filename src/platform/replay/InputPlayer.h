#pragma once

#include "platform/replay/InputScript.h"

#include <string>
#include <utility>
#include <vector>

namespace Velmora::Platform {

// Plays a script into the game through the device input, one frame at a time: the runner calls
// Play(frame) before it steps that frame, as a window pumps its device events before each frame.
class InputPlayer {
public:
    explicit InputPlayer(InputScript script) : script_(std::move(script)), step_(script_.step) {}

    // Applies every line due before frame `frame` (frames counted from the start of the run).
    void Play(long long frame);
    // Seconds per frame the script asks for from the frame played last; 0 when it asks nothing.
    float step() const { return step_; }
    const InputScript& script() const { return script_; }

    // Where a click on the named widget lands: the centre of the first pressable widget of that
    // name on screen ("Parent/Name" narrows it to one under a parent of that name; a button can
    // also be named by its label's text). False when nothing of that name is shown.
    static bool FindWidget(const std::string& name, Vector2& point);

private:
    void Do(const InputScript::Action& action, long long frame);
    void Later(long long frame, const InputEvent& event);

    InputScript script_;
    std::size_t next_ = 0;
    // Events a line expands into over later frames (a swipe's stroke), by frame.
    std::vector<std::pair<long long, InputEvent>> later_;
    float step_;
};

} // namespace Velmora::Platform
