#pragma once

#include "frontend/AudioMixer.h"

#include <vector>

namespace Velmora::Frontend {

// Sends the mix to the sound card through SDL's audio queue. Each frame tops the queue up to a
// little more than a frame ahead; while the application is paused the device is paused and the
// queue emptied. Without a sound device the game plays on silently (the log says so once).
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool Open();
    bool open() const { return device_ != 0; }
    void Update(bool paused);
    const AudioMixer& mixer() const { return mixer_; }

    // How far ahead of the speakers the mix runs.
    static constexpr double kLeadSeconds = 0.06;

private:
    unsigned device_ = 0;
    bool started_ = false;
    bool paused_ = false;
    AudioMixer mixer_{48000};
    std::vector<float> buffer_;
};

} // namespace Velmora::Frontend
