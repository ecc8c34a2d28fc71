// libFuzzer target for the sound and picture decoders: the first byte picks the decoder (even: WAV,
// odd: picture), the rest is the file. Refusals are fine; crashes, leaks and undefined behaviour are not.
#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/ImageFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Velmora::Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (auto clip = AudioClip::ParseWav(bytes, "fuzz.wav", "fuzz"); clip && clip->channels() < 1) std::abort();
        return 0;
    }
    DecodedImage image;
    std::string why;
    if (ImageFile::Decode(bytes, image, why) &&
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        std::abort();
    return 0;
}
