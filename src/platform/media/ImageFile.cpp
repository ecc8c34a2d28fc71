#include "platform/media/ImageFile.h"

#include "platform/data/DataPaths.h"

#include <climits>
#include <cstring>
#include <filesystem>

namespace {
// The decoder copies zero bytes from a null buffer on a PNG whose first data chunk is empty; a copy
// of nothing then does nothing, as it should.
void* CopyBytes(void* to, const void* from, std::size_t n) {
    return n ? std::memcpy(to, from, n) : to;
}
} // namespace

// A private copy of the decoder, so the data checks and the front end read pictures alike.
#define memcpy CopyBytes
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb_image.h>
#undef memcpy

namespace Velmora::Platform {

namespace {

// The decoder sizes its buffer from a PNG chunk's stated length before reading it, so a few bytes
// claiming a 4 GB chunk would cost that much memory: every chunk must fit in the file.
bool PngChunksFit(std::string_view b, std::string& why) {
    if (!b.starts_with("\x89PNG\r\n\x1a\n")) return true;
    for (std::size_t at = 8; at + 8 <= b.size();) {
        auto byte = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(b[at + i]));
        };
        std::size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > b.size() - at - 8) {
            why = "a PNG chunk of " + std::to_string(length) + " bytes runs past the end of the file";
            return false;
        }
        if (b.substr(at + 4, 4) == "IEND") break;
        at += 12 + length;
    }
    return true;
}

// A file of a few bytes cannot hold many pixels: past what its format packs into it at best, the
// decoder would make the rest up (a cut-off file read as a whole one, at the cost of a full decode).
std::size_t MostPixels(std::string_view b) {
    if (b.starts_with("\x89PNG")) return b.size() * 1100; // deflate packs at most 1032 bytes into one
    if (b.starts_with("BM")) return b.size() * 8;         // one bit a pixel
    return b.size() * 64;                                 // TGA: a run of 128 pixels in two bytes
}

} // namespace

bool ImageFile::Decode(std::string_view bytes, DecodedImage& out, std::string& why) {
    if (bytes.empty() || bytes.size() > INT_MAX) {
        why = bytes.empty() ? "the file is empty" : "the file is too large";
        return false;
    }
    if (!PngChunksFit(bytes, why)) return false;
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &n)) {
        why = std::string("not a picture (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w < 1 || h < 1 || w > MaxSide || h > MaxSide) {
        why = std::to_string(w) + "x" + std::to_string(h) + " pixels; sprites are 1 to " +
              std::to_string(MaxSide) + " on each side";
        return false;
    }
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > MostPixels(bytes)) {
        why = std::to_string(w) + "x" + std::to_string(h) + " pixels cannot come from a file of " +
              std::to_string(bytes.size()) + " bytes";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!pixels) {
        why = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

std::string ImageFile::SpriteFile(const std::string& dataDir, std::string_view name, std::string& why) {
    why = DataPaths::NameProblem(name);
    if (!why.empty()) return "";
    std::string base = dataDir + "/sprites/" + std::string(name);
    std::error_code ec;
    for (const char* ext : {".png", ".tga", ".bmp"})
        if (std::filesystem::is_regular_file(base + ext, ec)) return base + ext;
    why = "no image file " + base + ".png";
    return "";
}

bool ImageFile::Load(const std::string& path, DecodedImage& out, std::string& why) {
    std::string bytes;
    if (!DataPaths::ReadFile(path, bytes)) {
        why = "cannot be read";
        return false;
    }
    return Decode(bytes, out, why);
}

} // namespace Velmora::Platform
