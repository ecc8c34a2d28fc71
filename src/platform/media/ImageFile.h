#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// A sprite picture decoded to 8-bit RGBA rows, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class ImageFile {
public:
    // Sprites larger than this on either side are refused before any pixel is decoded.
    static constexpr int MaxSide = 4096;
    // PNG, TGA or BMP bytes; false with the reason when they do not decode.
    static bool Decode(std::string_view bytes, DecodedImage& out, std::string& why);
    static bool Load(const std::string& path, DecodedImage& out, std::string& why);
    // The file of the sprite `name`: dataDir/sprites/name with .png, .tga or .bmp. Empty, with the
    // reason, when the name is refused (see DataPaths::NameProblem) or no such file exists.
    static std::string SpriteFile(const std::string& dataDir, std::string_view name, std::string& why);
};

} // namespace Velmora::Platform
