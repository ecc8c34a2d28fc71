/*
 * Copies the window's framebuffer into an RGBA image and encodes such an image as a PNG file. Read
 * produces tightly packed rows, top row first and fully opaque, and SavePng relies on that packing
 * for its stride of width * 4. The PNG is built in memory first, so a failed encode never reaches
 * the file writer.
 */
#include "frontend/Screenshot.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"

#include <stb_image_write.h>

#include <cstring>

namespace Velmora::Frontend {

PixelImage Screenshot::Read(int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With alignment 1 GL adds no padding between rows, which the rowBytes arithmetic below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's first row is the bottom one.
    image.rgba.resize(raw.size());
    // At height 3, output row 0 comes from raw row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rowBytes],
                    &raw[static_cast<std::size_t>(height - 1 - y) * rowBytes], rowBytes);
    // The window's alpha is meaningless; a PNG viewer would show it as holes.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool Screenshot::SavePng(const PixelImage& image, const std::string& path) {
    if (image.empty()) {
        Platform::Log::Error("screenshot " + path + ": nothing was drawn");
        return false;
    }
    std::string png, why;
    // The context pointer is the png string. Appending by size keeps the zero bytes that PNG data
    // contains.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4) ||
        !Platform::DataPaths::WriteFile(path, png, why)) {
        // When encoding fails the writer is not called and why stays empty, so a reason is added
        // only if there is one.
        Platform::Log::Error("screenshot " + path + ": cannot write the file" +
                             (why.empty() ? "" : ": " + why));
        return false;
    }
    Platform::Log::Info("screenshot " + path + " (" + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + ")");
    return true;
}

} // namespace Velmora::Frontend
