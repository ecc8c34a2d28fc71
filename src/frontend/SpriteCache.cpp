/*
 * Loads named sprites into GL textures and keeps them as long as the cache lives. Get remembers
 * the outcome of a name's first lookup, failure included, so repeated calls neither read the disk
 * nor log again. The destructor deletes the textures, so the GL context must still be current
 * then.
 */
#include "frontend/SpriteCache.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"
#include "platform/media/ImageFile.h"

namespace Velmora::Frontend {

SpriteCache::~SpriteCache() {
    for (auto& [name, s] : sprites_)
        if (s.texture) glDeleteTextures(1, &s.texture);
}

const SpriteTexture* SpriteCache::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    // Inserted before loading, so each early return below leaves texture 0 and marks the name as
    // failed. Map elements do not move on rehashing, so pointers handed out earlier stay valid.
    SpriteTexture& s = sprites_[key];
    std::string why;
    std::string path = Platform::ImageFile::SpriteFile(dataDir_, key, why);
    if (path.empty()) {
        Platform::Log::Warning("sprite \"" + key + "\": " + why);
        return nullptr;
    }
    Platform::DecodedImage image;
    if (!Platform::ImageFile::Load(path, image, why)) {
        Platform::Log::Warning("sprite " + path + ": " + why);
        return nullptr;
    }
    int w = image.width, h = image.height;
    const unsigned char* pixels = image.rgba.data();
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    s.width = w;
    s.height = h;
    return &s;
}

} // namespace Velmora::Frontend
