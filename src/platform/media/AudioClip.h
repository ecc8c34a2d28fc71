#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// Decoded sound: 16-bit samples, interleaved when there are two channels. Clips are shared by the
// sources that play them and never change once loaded.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Frames: one sample per channel.
    int sampleCount() const { return static_cast<int>(samples_.size()) / channels_; }
    float length() const { return static_cast<float>(sampleCount()) / static_cast<float>(frequency_); }
    const std::vector<std::int16_t>& samples() const { return samples_; }

    // Reads a PCM WAV file (8 or 16 bit, mono or stereo). On failure logs an error naming the file
    // and what is wrong with it, and gives null.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name);
    // The same from bytes already in memory; `source` names them in messages.
    static std::shared_ptr<AudioClip> ParseWav(std::string_view bytes, const std::string& source,
                                               std::string name);
    // As ParseWav, giving the reason instead of logging it.
    static std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, std::string name, std::string& why);

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

} // namespace Velmora::Platform
