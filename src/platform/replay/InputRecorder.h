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

    // Takes the header from the state now: call it before the scene is loaded and before the run's
    // first frame. Frames are counted from the engine's frame now.
    void Begin(long long seed, const std::string& scene, float step, bool autopilot);
    // The runner changed the seconds per frame from this frame on.
    void NoteStep(float step);
    // Stops listening; `frames` is how many frames the run had when it ended.
    void End(long long frames);
    bool recording() const { return recording_; }
    const std::string& scene() const { return scene_; }
    long long seed() const { return seed_; }
    // Frames since Begin.
    long long Frame() const;

    std::string Text() const;
    bool Save(const std::string& path, std::string& error) const;

private:
    long long seed_ = 0;
    std::string scene_;
    float step_ = 0, startStep_ = 0;
    bool autopilot_ = false;
    long long start_ = 0;
    long long frames_ = -1;
    int width_ = 0, height_ = 0;
    bool split_ = false;
    bool recording_ = false;
    std::vector<std::pair<std::string, PrefValue>> prefs_;
    std::vector<std::string> lines_;
};

} // namespace Velmora::Platform
