#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Velmora::Frontend {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Velmora";
    bool fullscreen = false;
    // A hidden window still has a drawable; tests and screenshot runs use one.
    bool hidden = false;
    bool vsync = true;
    // A GLES 3.0 context instead of OpenGL 3.3 core: the browser's only kind (WebGL 2), and on the
    // desktop the way to check that the shaders' ES form builds.
    bool gles = false;
};

// The SDL window and its OpenGL 3.3 core context. With no display at all the window is replaced by
// an off-screen EGL context on the software rasteriser, so drawing and screenshots still work. In
// the browser the window is the page's canvas with a WebGL 2 context.
class Window {
public:
    // Null (with the reason in `error`) when no GL context can be made at all.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when neither X nor Wayland is reachable through the environment (never in the browser).
    static bool NoDisplay();

    bool offscreen() const { return offscreen_; }
    // Drawable size in pixels.
    int width() const;
    int height() const;
    // Size in points, the unit of mouse positions: fewer than pixels on a high-DPI screen.
    int pointWidth() const;
    int pointHeight() const;
    void Resize(int width, int height);
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void SetVsync(bool on);
    bool vsync() const { return vsync_; }
    void Swap();
    unsigned windowId() const;

    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    const std::string& renderer() const { return renderer_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    std::string renderer_;
};

} // namespace Velmora::Frontend
