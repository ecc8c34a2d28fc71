#include "frontend/Frontend.h"

#include "frontend/AdvertPresenter.h"
#include "frontend/DevOverlay.h"
#include "frontend/Gl.h"
#include "frontend/ScenePicker.h"
#include "frontend/Screenshot.h"
#include "frontend/StereoView.h"
#include "frontend/UrlOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"
#include "platform/media/Camera.h"
#include "platform/services/Application.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/InputEvent.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace Velmora::Frontend {

using namespace Platform;

std::unique_ptr<Frontend> Frontend::Create(Engine& engine, const WindowOptions& options, std::string* error) {
    auto window = Window::Open(options, error);
    if (!window) return nullptr;
    std::unique_ptr<Frontend> f(new Frontend(engine, std::move(window)));
    f->stereo_ = std::make_unique<StereoView>();
    if (!f->scene_.Init() || !f->ui_.Init() || !f->stereo_->Init() || !f->textMeshes_.Init() ||
        !f->particles_.Init()) {
        if (error) *error = "the shaders do not compile";
        return nullptr;
    }
    // Without a font the game still plays; labels are then missing and the log says why.
    // Fonts and sprites come from the same data folder as every other data file.
    std::string data = DataPaths::DataDirectory();
    f->text_.Init(data);
    f->sprites_.SetDataDir(data);
    f->audio_.Open();
    f->input_.Start();
    if (!f->window_->offscreen()) {
        // With a desktop, links open in the browser and the share text reaches the clipboard.
        Application::SetUrlLauncher(&OpenInBrowser);
        Application::SetClipboardBackend(
            [] {
                char* t = SDL_GetClipboardText();
                std::string s = t ? t : "";
                SDL_free(t);
                return s;
            },
            [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
        f->ownsClipboard_ = true;
    }
    f->overlay_ = std::make_unique<DevOverlay>();
    if (!f->overlay_->Init(f->window_->sdl(), f->window_->glContext()))
        Log::Warning("developer overlay: Dear ImGui could not start on this GL context");
    engine.AddSystem(f.get());
    return f;
}

Frontend::Frontend(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)) {}

Frontend::~Frontend() {
    engine_.RemoveSystem(this);
    if (ownsClipboard_) Application::SetClipboardBackend(nullptr, nullptr);
    // GL objects go while the context is still there.
    if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
    overlay_.reset();
    stereo_.reset();
}

bool Frontend::stereoActive() const {
    return stereoWanted_ || VrLayer::enabled();
}

bool Frontend::PumpEvents() {
    // The game reads the window's size and asks for the screen to stay awake through the platform.
    if (Screen::width() != window_->width() || Screen::height() != window_->height()) {
        InputEvent size;
        size.kind = InputEvent::Kind::ScreenSize;
        size.point = {float(window_->width()), float(window_->height())};
        DeviceInput::FromDevice(size);
    }
    DeviceInput::SetSplitView(stereoWanted_);
    bool awake = Screen::sleepTimeout() == Screen::NeverSleep;
    if (awake != keepAwake_) {
        keepAwake_ = awake;
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

void Frontend::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        mouseX_ = static_cast<float>(e.motion.x);
        mouseY_ = static_cast<float>(e.motion.y);
    }
    if (overlay_ && overlay_->HandleEvent(e)) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->sdl(), &ww, &wh);
    input_.Handle(e, ww > 0 ? float(window_->width()) / float(ww) : 1, float(ww), float(wh));
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID == window_->windowId()) HandleWindowEvent(e);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_RIGHT) headDrag_ = e.type == SDL_MOUSEBUTTONDOWN;
        break;
    case SDL_MOUSEMOTION:
        // On desktop the head is turned by dragging with the right button.
        if (headDrag_ && stereoActive()) stereo_->Turn(e.motion.xrel * 0.25f, e.motion.yrel * 0.25f);
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_HOME && stereoActive()) stereo_->Recentre();
        if (e.key.keysym.sym == SDLK_F12) shotPath_ = NextScreenshotPath();
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
            window_->SetFullscreen(!window_->fullscreen());
        break;
    default:
        break;
    }
}

void Frontend::SetPaused(bool paused) {
    if (paused == pausedByUs_) return;
    pausedByUs_ = paused;
    Post(InputEvent::Kind::AppPause, paused);
}

void Frontend::Post(InputEvent::Kind kind, bool on) {
    InputEvent e;
    e.kind = kind;
    e.down = on;
    DeviceInput::FromDevice(e);
}

void Frontend::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        input_.ReleaseAll();
        Post(InputEvent::Kind::AppFocus, false);
        // A game that may not run in the background stops with its focus, as on a phone.
        if (!engine_.runInBackground) SetPaused(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(InputEvent::Kind::AppFocus, true);
        if (!minimised_) SetPaused(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        SetPaused(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (minimised_) {
            minimised_ = false;
            SetPaused(false);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    default:
        break;
    }
}

void Frontend::OnPresent() {
    auto start = std::chrono::steady_clock::now();
    int w = window_->width(), h = window_->height();
    Camera* camera = Camera::main();
    if (stereoActive()) {
        stereo_->BeginFrame(w, h);
        for (int eye = 0; eye < 2; ++eye) {
            stereo_->EyeViewport(eye);
            DrawView(camera, w / 2, h, (eye == 0 ? -0.5f : 0.5f) * stereo_->eyeSeparation);
            DrawOverlays(w / 2, h, eye == 0 ? 0 : w / 2);
        }
        stereo_->Present();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        DrawView(camera, w, h, 0);
        DrawOverlays(w, h);
    }
    glViewport(0, 0, w, h);
    advertShown_ = AdvertPresenter::Draw(ui_, text_, w, h);
    if (overlay_ && overlay_->visible()) {
        GameObject* hovered = nullptr;
        if (mouseX_ >= 0) {
            // Mouse positions are in window points; the drawable can be larger on high-DPI screens.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_->sdl(), &ww, &wh);
            hovered = WidgetUnder({ww > 0 ? mouseX_ * float(w) / float(ww) : mouseX_,
                                   wh > 0 ? mouseY_ * float(h) / float(wh) : mouseY_},
                                  {float(w), float(h)});
            if (!hovered && camera)
                hovered =
                    ScenePicker::Pick(engine_.ActiveScene(), *camera, mouseX_, mouseY_, float(ww), float(wh));
        }
        overlay_->Draw(times_, scene_.stats(), hovered);
    }
    text_.EndFrame();
    audio_.Update(engine_.applicationPaused());
    if (!shotPath_.empty()) {
        // The player's own screenshot (F12), of what is on the screen now.
        Screenshot::SavePng(Screenshot::Read(w, h), shotPath_);
        shotPath_.clear();
    }
    if (captureRequested_) {
        captureRequested_ = false;
        capture_ = Screenshot::Read(w, h);
    }
    if (swapBuffers) window_->Swap();
    if (window_->offscreen()) ThrottleOffscreen();
    lastDrawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// F12 screenshots go to $VELMORA_SCREENSHOTS (default: the working folder), numbered by time.
std::string Frontend::NextScreenshotPath() {
    const char* dir = std::getenv("VELMORA_SCREENSHOTS");
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string name = std::string("velmora-") + stamp + "-" + std::to_string(++shotCount_) + ".png";
    return dir && *dir ? std::string(dir) + "/" + name : name;
}

void Frontend::Finish() {
    glFinish();
}

// Off screen nothing ever waits for the GPU, so a software renderer queues frame after frame and
// its memory grows with every one. Each frame waits for the one before it: the CPU still works a
// frame ahead, and at most two frames are ever in flight.
void Frontend::ThrottleOffscreen() {
    if (frameFence_) {
        auto fence = static_cast<GLsync>(frameFence_);
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(fence);
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Frontend::DrawView(const Camera* camera, int width, int height, float eyeShift) {
    if (camera) {
        float aspect = height > 0 ? float(width) / float(height) : 1;
        bool eyes = stereoActive();
        Quaternion turn = eyes ? stereo_->headTurn() : Quaternion::Identity();
        // Each eye has half the window: it still sees as far to the sides as the window would.
        ViewParams view = ViewParams::FromCamera(*camera, aspect, eyeShift, turn, eyes ? 2 * aspect : 0);
        scene_.Render(engine_.ActiveScene(), view);
        particles_.Render(view);
        textMeshes_.Render(engine_.ActiveScene(), view, text_);
    } else {
        SceneRenderer::Clear({0.08f, 0.09f, 0.11f, 1});
    }
    presenter_.Draw(width, height);
}

void Frontend::DrawOverlays(int width, int height, int left) {
    Camera::Overlays(overlays_);
    for (const Camera* camera : overlays_) {
        Rect r;
        if (camera->viewportWidget) {
            if (!WidgetRect(*camera->viewportWidget, {float(width), float(height)}, r)) continue;
        } else {
            r = {camera->viewportPosition.x * float(width), camera->viewportPosition.y * float(height),
                 camera->viewportSize.x * float(width), camera->viewportSize.y * float(height)};
        }
        int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, width);
        int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, height);
        int x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, width);
        int y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, height);
        if (x1 <= x0 || y1 <= y0) continue;
        // GL counts rows from the bottom.
        int glY = height - y1;
        glViewport(left + x0, glY, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(left + x0, glY, x1 - x0, y1 - y0);
        ViewParams view = ViewParams::FromCamera(*camera, float(x1 - x0) / float(y1 - y0));
        view.clearColour = false;
        scene_.Render(engine_.ActiveScene(), view);
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(left, 0, width, height);
}

bool Frontend::WidgetRect(const GameObject& widget, Vector2 screen, Rect& out) {
    if (!widget.activeInHierarchy()) return false;
    Canvas::Roots(roots_);
    for (Canvas* c : roots_) {
        pickNodes_.clear();
        c->Layout(screen, pickNodes_);
        for (const UiNode& n : pickNodes_)
            if (n.object == &widget) {
                out = n.rect;
                return true;
            }
    }
    return false;
}

// The topmost widget drawn at that pixel: UI is in front of the 3D view.
GameObject* Frontend::WidgetUnder(Vector2 p, Vector2 screen) {
    Canvas::Roots(roots_);
    GameObject* top = nullptr;
    for (Canvas* c : roots_) {
        pickNodes_.clear();
        c->Layout(screen, pickNodes_);
        for (const UiNode& n : pickNodes_)
            if (n.depth > 0 && n.rect.Contains(p) && n.object->activeInHierarchy() &&
                n.object->GetComponent<Graphic>())
                top = n.object;
    }
    return top;
}

void Frontend::NoteFrameTime(double ms) {
    // Smoothed so the overlay's numbers can be read.
    const double k = times_.frame == 0 ? 1.0 : 0.1;
    times_.frame += (ms - times_.frame) * k;
    times_.draw += (lastDrawMs_ - times_.draw) * k;
    times_.logic += (std::max(0.0, ms - lastDrawMs_) - times_.logic) * k;
    times_.fps = times_.frame > 0 ? 1000.0 / times_.frame : 0;
}

} // namespace Velmora::Frontend
