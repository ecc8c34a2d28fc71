#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::Frontend {

// RGBA pixels, top row first, as read back from a frame.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

} // namespace Velmora::Frontend
