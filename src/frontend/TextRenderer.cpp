/*
 * Renders strings into GL textures through SDL2_ttf and caches them by text and style. Init
 * chooses the font files, and until it has found a regular one, Get returns null. On a miss Get
 * opens the font if needed, renders and uploads; each use stamps the entry with the frame number
 * that EndFrame advances and evicts by. A returned pointer lasts until its entry is evicted, so
 * callers should ask again each frame.
 */
#include "frontend/TextRenderer.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Velmora::Frontend {

using Platform::Log;

namespace {
constexpr long long kKeepFrames = 120;
constexpr int kMaxPixelSize = 256;

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
std::string FirstExisting(std::initializer_list<std::string> paths) {
    std::error_code ec;
    for (const std::string& p : paths)
        if (!p.empty() && std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}
} // namespace

TextRenderer::~TextRenderer() {
    for (auto& [key, e] : cache_) glDeleteTextures(1, &e.tex.texture);
    // Fonts have to be closed before TTF_Quit, which runs only if TTF_Init succeeded.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

bool TextRenderer::Init(const std::string& dataDir) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: cannot start SDL2_ttf: ") + TTF_GetError());
        return false;
    }
    // Set before the font search, so the destructor shuts the library down even when no font is
    // found.
    ttfStarted_ = true;
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    std::string own = dataDir.empty() ? std::string() : dataDir + "/fonts/";
    regular_ = FirstExisting({own.empty() ? "" : own + "Regular.ttf", dejavu + "DejaVuSans.ttf"});
    boldPath_ = FirstExisting({own.empty() ? "" : own + "Bold.ttf", dejavu + "DejaVuSans-Bold.ttf"});
    if (regular_.empty()) {
        Log::Error("text: no font found (looked in " + (own.empty() ? std::string() : own + " and ") +
                   dejavu + "; install fonts-dejavu-core)");
        return false;
    }
    if (boldPath_.empty()) boldPath_ = regular_;
    return true;
}

_TTF_Font* TextRenderer::Font(int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 300 and 256 share one open font. A failed open is
    // not stored, so the next request tries and logs again.
    pixelSize = std::clamp(pixelSize, 4, kMaxPixelSize);
    auto key = std::pair{pixelSize, bold};
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? boldPath_.c_str() : regular_.c_str(), pixelSize);
    if (!f) {
        Log::Error("text: cannot open font " + (bold ? boldPath_ : regular_) + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

int TextRenderer::LineHeight(int pixelSize, bool bold) {
    TTF_Font* f = ready() ? Font(pixelSize, bold) : nullptr;
    // Without a font the pixel size stands in, which gives TextMeshRenderer a usable divisor.
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

bool TextRenderer::Measure(std::string_view text, int pixelSize, bool bold, int& width, int& height) {
    TTF_Font* f = ready() ? Font(pixelSize, bold) : nullptr;
    if (!f) return false;
    // SDL2_ttf needs a terminated string, which a string_view does not promise.
    std::string s(text);
    return TTF_SizeUTF8(f, s.c_str(), &width, &height) == 0;
}

const TextTexture* TextRenderer::Get(std::string_view text, int pixelSize, bool bold, int wrapWidth,
                                     int lineAlign) {
    if (text.empty() || !ready()) return nullptr;
    // The key is built in a kept buffer: looking up a cached string allocates nothing.
    std::string& key = key_;
    key.clear();
    char head[48];
    // Size 20, bold, wrap 300, centred "Hi" becomes "20b300/1|Hi". The bar keeps digits at the
    // start of the text from running into the numbers.
    std::snprintf(head, sizeof head, "%d%c%d/%d|", pixelSize, bold ? 'b' : 'r', wrapWidth, lineAlign);
    key.append(head);
    key.append(text);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.tex;
    }
    TTF_Font* f = Font(pixelSize, bold);
    if (!f) return nullptr;
    std::string s(text);
    SDL_Color white{255, 255, 255, 255};
    // Alignment is stored in the font, which is shared by all strings of that size and style, so
    // it is set before every render.
    TTF_SetFontWrappedAlign(f, lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                               : lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* drawn =
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(wrapWidth))
                      : TTF_RenderUTF8_Blended(f, s.c_str(), white);
    if (!drawn) return nullptr;
    // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
    // the upload below names.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;
    Entry e;
    e.tex.width = rgba->w;
    e.tex.height = rgba->h;
    e.lastUsed = frame_;
    glGenTextures(1, &e.tex.texture);
    glBindTexture(GL_TEXTURE_2D, e.tex.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // SDL may pad its rows. The pitch is in bytes and GL counts pixels, hence the division by 4.
    // It is reset after the upload because the setting is global and would skew later ones, such
    // as the sprites'.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // The map copies the key, leaving the kept buffer free for the next lookup, and its elements
    // stay put when others are added.
    return &cache_.emplace(key, e).first->second.tex;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // An entry last used in frame 10 is still kept at frame 130 and goes when the counter
        // reaches 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.tex.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Velmora::Frontend
