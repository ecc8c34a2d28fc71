/*
 * Opens an SDL window with an OpenGL context and wraps its size, fullscreen, vsync and buffer
 * swap. Opening runs in a fixed order: video driver, context attributes, window, context, then the
 * settings that need a current context. Each failure undoes the steps before it, is logged and
 * returns null. A finished window holds one reference on SDL's video subsystem, which its
 * destructor gives back.
 */
#include "frontend/Window.h"

#include "frontend/Gl.h"
#include "platform/core/Log.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <cstring>

namespace Velmora::Frontend {

using Platform::Log;

namespace {
// A variable set to an empty string counts as unset.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
// Keeps the GL driver's modules loaded once a context has used them: tests and benchmarks open and
// close many contexts, and reloading the driver each time is slow (and hides its allocations from
// the leak checker's stack traces, which can then no longer name the module).
void PinDriverModules() {
#ifndef __EMSCRIPTEN__
    // Visits each loaded module. RTLD_NOLOAD makes dlopen act only on modules already in memory,
    // and RTLD_NODELETE keeps them mapped from then on, so the returned handle needs no keeping.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero asks for the next module; any other value would end the walk.
            return 0;
        },
        nullptr);
#endif
}
} // namespace

bool Window::NoDisplay() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        // Logged before the text is moved into the caller's string, which leaves it unspecified.
        Log::Error("window: " + why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Without a display SDL would try X and Wayland first; say offscreen outright unless the user chose.
    bool headless = NoDisplay();
    if (headless && !Set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL otherwise holds the screen saver off while video is running.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL counts these calls, so several windows can be open and closing one leaves video running
    // for the rest.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());

    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    // Read back from SDL rather than taken from the headless test, since the environment can
    // choose another driver.
    w->offscreen_ = driver && std::string_view(driver) == "offscreen";

#ifdef __EMSCRIPTEN__
    const bool gles = true; // the browser's WebGL 2
#else
    const bool gles = options.gles;
#endif
    // The attributes are global to SDL, so values from an earlier window are cleared first. They
    // must be set before the window is created, because its pixel format depends on them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden || w->offscreen_) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        // The error text is copied before the clean-up calls, which could replace it.
        std::string why = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string why = std::string("cannot make an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                          " context: " + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        // Cleared so that the destructor neither destroys the window again nor gives back video
        // twice.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Comes after the context is made, when the driver's modules are loaded and can be found.
    PinDriverModules();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->renderer_ = std::string(name ? name : "?") + ", " + (version ? version : "?");
    Log::Info(std::string("window: ") + (w->offscreen_ ? "off-screen " : "") + std::to_string(w->width()) +
              "x" + std::to_string(w->height()) + " on " + w->renderer_);
    // The swap interval applies to the current context, so this can't come earlier.
    w->SetVsync(options.vsync);
    if (options.fullscreen) w->SetFullscreen(true);
    return w;
}

// Takes things down in reverse order: context, window, video.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Size in pixels, asked of SDL each time so that it follows resizes. This is the size to use for
// viewports.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Size in window units, which can differ from pixels: on a display scaled by two, an 800 by 600
// window has 1600 by 1200 pixels.
int Window::pointWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::pointHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void Window::Resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

// Does nothing off-screen, and the stored state changes only when SDL reports success.
void Window::SetFullscreen(bool on) {
    if (offscreen_) return;
    // Desktop fullscreen keeps the display mode, so switching is instant and the UI relayouts.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::SetVsync(bool on) {
    // Adaptive sync first: a late frame tears instead of halving the rate.
    if (on)
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

// SDL's window events carry this id, so they can be matched to their window.
unsigned Window::windowId() const {
    return SDL_GetWindowID(window_);
}

} // namespace Velmora::Frontend
