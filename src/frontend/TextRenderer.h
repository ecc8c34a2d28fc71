#pragma once

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct _TTF_Font;

namespace Velmora::Frontend {

// A line (or several) of text drawn into a texture, white on transparent: the UI tints it.
struct TextTexture {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
};

// Text in a TrueType font through SDL2_ttf. Each distinct string, size and style is drawn once and
// kept while it is used; strings unused for a while (an old score) are dropped.
class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Looks for the font in `dataDir`/fonts first, then in Debian's DejaVu. False (logged) if none opens.
    bool Init(const std::string& dataDir = {});
    bool ready() const { return !regular_.empty(); }
    const std::string& fontPath() const { return regular_; }

    // `wrapWidth` > 0 breaks lines at that many pixels; lines then sit left (0), centred (1) or right (2).
    const TextTexture* Get(std::string_view text, int pixelSize, bool bold = false, int wrapWidth = 0,
                           int lineAlign = 0);
    // Size in pixels of one line, without drawing it.
    bool Measure(std::string_view text, int pixelSize, bool bold, int& width, int& height);
    int LineHeight(int pixelSize, bool bold = false);
    // Drops what was not used since the previous call; called once per frame.
    void EndFrame();
    std::size_t cachedCount() const { return cache_.size(); }

private:
    struct Entry {
        TextTexture tex;
        long long lastUsed = 0;
    };
    _TTF_Font* Font(int pixelSize, bool bold);

    std::string regular_, boldPath_;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    std::string key_;
    long long frame_ = 0;
    bool ttfStarted_ = false;
};

} // namespace Velmora::Frontend
