#pragma once

#include "platform/replay/InputScript.h"

#include <string>
#include <vector>

namespace Velmora::Platform {

// Writes down every input the game receives, with the frame it arrived before, and what the run
// started from (seed, scene, screen, stored preferences), so that playing the file gives the same
// game again. While recording it is the device input's listener.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts a recording of the run `header` describes (seed, scene, step, autopilot, date, daily);
    // the screen, the stored preferences and, in the middle of a session, the engine's clocks are
    // taken from the state now. Call it before the scene comes alive; frames are counted from the
    // engine's frame now.
    void Begin(const InputScript& header);
    // The runner changed the seconds per frame from this frame on.
    void NoteStep(float step);
    // Stops listening; `frames` is how many frames the run had when it ended.
    void End(long long frames);
    bool recording() const { return recording_; }
    const std::string& scene() const { return header_.scene; }
    // Frames since Begin.
    long long Frame() const;

    std::string Text() const;
    bool Save(const std::string& path, std::string& error) const;

private:
    InputScript header_;
    float step_ = 0;
    long long start_ = 0;
    bool recording_ = false;
    std::vector<std::string> lines_;
};

} // namespace Velmora::Platform
