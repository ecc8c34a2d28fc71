#pragma once

#include "frontend/PixelImage.h"

#include <string>

namespace Velmora::Frontend {

// Reads the frame being drawn (call before the buffers are swapped) and writes it as PNG.
class Screenshot {
public:
    static PixelImage Read(int width, int height);
    // False with a log line naming the file when it cannot be written.
    static bool SavePng(const PixelImage& image, const std::string& path);
};

} // namespace Velmora::Frontend
