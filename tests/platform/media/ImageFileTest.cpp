#include "platform/media/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace Velmora::Platform;

namespace {

std::string Be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(const std::string& type, const std::string& body) {
    std::string typed = type + body;
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : typed) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    return Be32(static_cast<std::uint32_t>(body.size())) + typed + Be32(crc);
}

// zlib's wrapping around stored (uncompressed) deflate blocks.
std::string Stored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        out += char(at + n >= raw.size() ? 1 : 0);
        out += std::string{char(n), char(n >> 8), char(~n), char(~n >> 8)};
        out += raw.substr(at, n);
        if (raw.empty()) break;
    }
    return out + Be32(b << 16 | a);
}

// An 8-bit RGBA PNG of w x h pixels, every row unfiltered.
std::string Png(std::uint32_t w, std::uint32_t h, bool emptyDataFirst = false, bool pixels = true) {
    std::string raw;
    for (std::uint32_t y = 0; y < h && pixels; ++y) {
        raw += '\0';
        for (std::uint32_t x = 0; x < w; ++x)
            raw += std::string{char(x * 40), char(y * 40), char(200), char(255)};
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", Be32(w) + Be32(h) + std::string{8, 6, 0, 0, 0});
    if (emptyDataFirst) png += Chunk("IDAT", "");
    return png + Chunk("IDAT", Stored(raw)) + Chunk("IEND", "");
}

TEST(ImageFile, DecodesPicturesAndRefusesWhatIsNoneWithAReason) {
    DecodedImage image;
    std::string why;
    // Found by fuzzing: an empty first data chunk made the decoder copy from a null buffer, which the
    // sanitisers of the asan build stop at.
    for (bool emptyDataFirst : {false, true}) {
        ASSERT_TRUE(ImageFile::Decode(Png(3, 2, emptyDataFirst), image, why)) << why;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        ASSERT_EQ(image.rgba.size(), 3u * 2 * 4);
        EXPECT_EQ(image.rgba[4 * 4 + 0], 40) << "pixel (1, 1) red";
        EXPECT_EQ(image.rgba[4 * 4 + 1], 40) << "pixel (1, 1) green";
    }

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string png = Png(3, 2);
    const Case cases[] = {
        {"an empty file", "", "empty"},
        {"text", "not a picture at all", "not a picture"},
        {"a PNG cut off before its end chunk", png.substr(0, png.size() - 12), "decode"},
        {"larger than a sprite may be", Png(5000, 1, false, false), "5000x1"},
        {"no pixel rows", Png(2, 2, false, false), "decode"},
        // Found by fuzzing: a JPEG whose code table counts more than 256 codes wrote past the decoder's
        // table; sprites are PNG, TGA or BMP, so JPEG is not decoded at all.
        {"a JPEG", std::string("\xff\xd8\xff\xe0\x00\x04\x00\xff\xff\xc4\xef\xff\x01\xff\x30", 15),
         "not a picture"},
        // Found by fuzzing: a chunk claiming 4 GB made the decoder reserve as much before reading it.
        {"a chunk longer than the file", png.substr(0, 33) + "\xff\xff\xff\x00IDAT" + png.substr(41),
         "runs past the end"},
        // Found by fuzzing: a run-length TGA of 3855x3855 grey pixels in 28 bytes, which the decoder
        // filled in by itself, slowly.
        {"far more pixels than the file holds",
         std::string("\x00\x00\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0f\x0f\x0f\x0f\x08\x00", 18) +
             std::string(10, '\x0f'),
         "3855x3855 pixels cannot come from a file of 28 bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ImageFile::Decode(c.bytes, image, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

} // namespace
