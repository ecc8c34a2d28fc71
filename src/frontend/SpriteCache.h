#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace Velmora::Frontend {

struct SpriteTexture {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
};

// Sprites by name: image files in `dataDir`/sprites (PNG, TGA or BMP), loaded on first use.
// A missing or unreadable file is logged once, naming the file, and the widget draws as a plain
// rectangle of its colour.
class SpriteCache {
public:
    SpriteCache() = default;
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    // Null when the sprite cannot be had.
    const SpriteTexture* Get(std::string_view name);

private:
    std::string dataDir_ = "data";
    std::unordered_map<std::string, SpriteTexture> sprites_; // texture 0: known to be missing
};

} // namespace Velmora::Frontend
