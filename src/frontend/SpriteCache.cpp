#include "frontend/SpriteCache.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"

#include <stb_image.h>

#include <filesystem>

namespace Velmora::Frontend {

SpriteCache::~SpriteCache() {
    for (auto& [name, s] : sprites_)
        if (s.texture) glDeleteTextures(1, &s.texture);
}

const SpriteTexture* SpriteCache::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    SpriteTexture& s = sprites_[key];
    std::string base = dataDir_ + "/sprites/" + key;
    std::string path;
    std::error_code ec;
    for (const char* ext : {".png", ".jpg", ".tga", ".bmp"})
        if (std::filesystem::is_regular_file(base + ext, ec)) {
            path = base + ext;
            break;
        }
    if (path.empty()) {
        Platform::Log::Warning("sprite \"" + key + "\": no image file " + base + ".png");
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Platform::Log::Warning("sprite " + path + ": cannot read the image (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(pixels);
    s.width = w;
    s.height = h;
    return &s;
}

} // namespace Velmora::Frontend
