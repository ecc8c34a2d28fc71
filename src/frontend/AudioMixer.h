#pragma once

#include <cstdint>
#include <vector>

namespace Velmora::Platform {
class AudioClip;
class AudioSource;
} // namespace Velmora::Platform

namespace Velmora::Frontend {

// Mixes what the audio sources report into stereo float samples. Each sound keeps its own read
// position between calls so that it plays on without clicks; the position is taken from the
// source again when the clip starts over or when the two have drifted apart noticeably.
class AudioMixer {
public:
    explicit AudioMixer(int frequency = 48000) : frequency_(frequency) {}

    // `frames` stereo frames into `out` (2 * frames floats), overwritten.
    void Mix(const std::vector<Platform::AudioSource*>& sources, float* out, int frames);
    int frequency() const { return frequency_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Beyond this the mixer jumps to where the source says the sound is.
    static constexpr double kResyncSeconds = 0.25;

private:
    struct Voice {
        const Platform::AudioSource* source;
        const Platform::AudioClip* clip;
        std::uint32_t playId; // the source's play count, or the one-shot's id
        bool own;
        bool seen;
        double position; // in the clip's frames
    };
    Voice& Find(const Platform::AudioSource* s, const Platform::AudioClip* clip, bool own,
                std::uint32_t playId, double seconds);
    void Play(Voice& v, float volume, bool loop, float* out, int frames) const;

    int frequency_;
    std::vector<Voice> voices_;
};

} // namespace Velmora::Frontend
