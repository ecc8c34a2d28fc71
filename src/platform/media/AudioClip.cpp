/*
 * Turns PCM WAV data into 16-bit interleaved samples. LoadWav reads a whole file and passes it to
 * ParseWav, which logs whatever reason DecodeWav gives for refusing it. DecodeWav first walks all
 * chunks, noting the format and the data, and only then checks and converts them, so the two
 * chunks may come in either order.
 */
#include "platform/media/AudioClip.h"

#include "platform/core/Log.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace Velmora::Platform {

// Frequency and channel count are raised to at least 1 because sampleCount() and length() divide
// by them.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), frequency_(frequency > 0 ? frequency : 1),
      channels_(channels > 0 ? channels : 1), samples_(std::move(samples)) {}

namespace {

// Reads little-endian whatever the host's byte order. The caller must make sure that four bytes
// exist at the offset.
std::uint32_t U32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<std::uint16_t>(u(0) | u(1) << 8);
}

// Lets each failed check set the reason and return null in one statement.
std::shared_ptr<AudioClip> Refuse(std::string& why, std::string_view reason) {
    why = reason;
    return nullptr;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::ParseWav(std::string_view bytes, const std::string& source,
                                               std::string name) {
    std::string why;
    auto clip = DecodeWav(bytes, std::move(name), why);
    if (!clip) Log::Error("Audio clip file " + source + ": " + why);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string_view b, std::string name, std::string& why) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return Refuse(why, "not a RIFF/WAVE file");
    int format = 0, channels = 0, bits = 0;
    int rate = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    std::size_t at = 12;
    // A chunk header is 8 bytes, so fewer trailing bytes than that are ignored.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::size_t size = U32(b, at + 4);
        std::size_t body = at + 8;
        // The loop condition ensures body is within the file, so this subtraction cannot wrap,
        // whereas body + size could where size_t is 32 bits.
        if (size > b.size() - body) {
            if (id != "data")
                return Refuse(why, "chunk '" + std::string(id) + "' runs past the end of the file");
            size = b.size() - body; // a truncated data chunk still plays what is there
        }
        if (id == "fmt ") {
            if (size < 16) return Refuse(why, "format chunk is too short");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(body, size);
            haveData = true;
        }
        // A 5 byte chunk advances by 6. Chunks with other ids are skipped the same way.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFormat) return Refuse(why, "no format chunk");
    if (!haveData) return Refuse(why, "no data chunk");
    if (format != 1) return Refuse(why, "format " + std::to_string(format) + " is not PCM (1)");
    if (channels != 1 && channels != 2)
        return Refuse(why, std::to_string(channels) + " channels; only mono and stereo are supported");
    if (bits != 8 && bits != 16) return Refuse(why, std::to_string(bits) + " bits per sample; only 8 and 16");
    if (rate < 1000 || rate > 192000)
        return Refuse(why, "sample rate " + std::to_string(rate) + " is out of range");

    std::size_t width = static_cast<std::size_t>(bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames, or 4
    // samples.
    std::size_t frames = data.size() / (width * static_cast<std::size_t>(channels));
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // For 8-bit input, 128 is silence and becomes 0, while 0 becomes -32768 and 255 becomes
        // 32512.
        if (bits == 16)
            samples[i] = static_cast<std::int16_t>(U16(data, i * 2));
        else // 8-bit WAV is unsigned
            samples[i] = static_cast<std::int16_t>(
                (static_cast<int>(static_cast<unsigned char>(data[i])) - 128) * 256);
    }
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Audio clip file " + path + ": cannot be opened");
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The temporary string outlives the call, and the clip keeps converted samples rather than a
    // view of these bytes.
    return ParseWav(bytes.str(), path, std::move(name));
}

} // namespace Velmora::Platform
