#include "app/WindowRun.h"

#include "app/PageReport.h"

#include "frontend/DevOverlay.h"
#include "frontend/Frontend.h"
#include "frontend/Screenshot.h"
#include "frontend/ShowcaseScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "race/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Velmora::App {

using namespace Platform;
using Clock = std::chrono::steady_clock;

namespace {

#ifdef __EMSCRIPTEN__
EM_JS(void, ShowPageReport, (const char* json), {
    var e = document.getElementById("report");
    if (e) e.textContent = UTF8ToString(json);
});
#endif

// One pass of the frame loop: device events, then the engine's step (which presents the frame).
class WindowLoop {
public:
    WindowLoop(Engine& engine, Frontend::Frontend& frontend, const WindowRunOptions& options)
        : engine_(engine), frontend_(frontend), options_(options) {}

    bool fixed() const { return options_.frames > 0; }
    long long frame() const { return frame_; }
    Frontend::Frontend& frontend() { return frontend_; }

    // False once the window is closed or the frame count is reached.
    bool Frame() {
        if (!frontend_.PumpEvents() || (fixed() && frame_ >= options_.frames)) return false;
        auto now = Clock::now();
        float dt = fixed() ? 1.0f / 60.0f
                           : std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0001f, 0.1f);
        last_ = now;
        bool lastFrame = fixed() && frame_ + 1 == options_.frames;
        bool shoot = lastFrame && !options_.screenshot.empty();
        if (shoot) frontend_.RequestCapture();
        auto start = Clock::now();
        if (options_.autopilot) Game::Autopilot::TakeOver();
        engine_.Step(dt);
        frontend_.NoteFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++frame_;
        if (shoot && !Frontend::Screenshot::SavePng(frontend_.TakeCapture(), options_.screenshot)) {
            exitCode = 1;
            return false;
        }
        return true;
    }

    int exitCode = 0;

private:
    Engine& engine_;
    Frontend::Frontend& frontend_;
    WindowRunOptions options_;
    long long frame_ = 0;
    Clock::time_point last_ = Clock::now();
};

} // namespace

int RunWindow(Engine& engine, const WindowRunOptions& options) {
    Frontend::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    // A fixed-length run is for screenshots and checks: it needs no window on the screen.
    wo.hidden = options.frames > 0 && !options.screenshot.empty();
    wo.vsync = options.frames <= 0;
    std::string error;
    auto frontend = Frontend::Frontend::Create(engine, wo, &error);
    if (!frontend) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    if (engine.ActiveScene().objects().empty()) Frontend::ShowcaseScene::Build(engine);
    frontend->overlay().SetVisible(options.overlay);
    frontend->SetStereo(options.stereo);

#ifdef __EMSCRIPTEN__
    // The browser calls each frame when it is about to paint, and the page must give control back
    // in between: the loop and the front end live on until the page closes.
    auto* loop = new WindowLoop{engine, *frontend.release(), options};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* l = static_cast<WindowLoop*>(arg);
            if (!l->Frame()) emscripten_cancel_main_loop();
            // A few times a second is plenty for scripts that read it.
            if (l->frame() % 10 == 1) ShowPageReport(PageReport(l->frontend(), l->frame()).c_str());
        },
        loop, 0, true);
    return 0;
#else
    WindowLoop loop{engine, *frontend, options};
    auto nextFrame = Clock::now();
    while (loop.Frame()) {
        if (loop.fixed()) continue;
        // The cap follows the game's target frame rate (60, or 30 as the battery setting).
        int target = engine.targetFrameRate > 0 ? engine.targetFrameRate : 0;
        if (target > 0) {
            nextFrame += std::chrono::microseconds(1000000 / target);
            auto after = Clock::now();
            if (nextFrame > after)
                std::this_thread::sleep_until(nextFrame);
            else if (after - nextFrame > std::chrono::milliseconds(100))
                nextFrame = after;
        }
    }
    return loop.exitCode;
#endif
}

} // namespace Velmora::App
