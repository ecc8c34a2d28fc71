#include "app/WindowRun.h"

#include "app/PageReport.h"
#include "app/RunSession.h"

#include "frontend/DevOverlay.h"
#include "frontend/Frontend.h"
#include "frontend/Screenshot.h"
#include "frontend/ShowcaseScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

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

// One pass of the frame loop: device events, the session's input, the engine's step (which presents
// the frame), then what the session keeps of it.
class WindowLoop {
public:
    WindowLoop(Engine& engine, Frontend::Frontend& frontend, const WindowRunOptions& options,
               RunSession& session, bool fixed)
        : engine_(engine), frontend_(frontend), options_(options), session_(session), fixed_(fixed) {}

    // False once the window is closed, the frame count is reached or the screenshot failed.
    bool Frame() {
        if (!frontend_.PumpEvents() || (options_.frames > 0 && frame_ >= options_.frames)) return false;
        // The game advances by a fixed step every frame, so that what a player does can be recorded
        // and played again exactly; a target frame rate below 60 (the battery setting) takes
        // longer steps instead of slowing the game.
        target_ = engine_.targetFrameRate;
        if (!fixed_)
            session_.SetStep(target_ > 0 && target_ < 60 ? 1.0f / static_cast<float>(target_)
                                                         : RunSession::Step);
        session_.BeforeFrame(engine_);
        bool shoot = options_.frames > 0 && frame_ + 1 == options_.frames && !options_.screenshot.empty();
        if (shoot) frontend_.RequestCapture();
        auto start = Clock::now();
        engine_.Step(session_.step());
        frontend_.NoteFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        session_.AfterFrame(engine_);
        ++frame_;
        if (shoot && !Frontend::Screenshot::SavePng(frontend_.TakeCapture(), options_.screenshot)) {
            failed_ = true;
            return false;
        }
        return true;
    }
    // The process exit code once the loop has stopped.
    int Finish() { return failed_ ? 1 : session_.Finish(engine_, frame_); }

    long long frame() const { return frame_; }
    // The game's target frame rate as the last frame read it.
    int target() const { return target_; }
    Frontend::Frontend& frontend() { return frontend_; }
    int paintInterval = 1;

private:
    Engine& engine_;
    Frontend::Frontend& frontend_;
    WindowRunOptions options_;
    RunSession& session_;
    bool fixed_;
    long long frame_ = 0;
    int target_ = 0;
    bool failed_ = false;
};

} // namespace

int RunWindow(Engine& engine, const WindowRunOptions& options, RunSession& session) {
    Frontend::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    // A fixed-length run is for screenshots and checks: it needs no window on the screen.
    const bool fixed = options.frames > 0 && !options.realTime;
    wo.hidden = fixed && !options.screenshot.empty();
    wo.vsync = !fixed;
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
    auto* loop = new WindowLoop(engine, *frontend.release(), options, session, fixed);
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* l = static_cast<WindowLoop*>(arg);
            if (!l->Frame()) {
                emscripten_cancel_main_loop();
                l->Finish();
                return;
            }
            // The page is painted at the display's rate, 60 Hz on most: a lower target frame rate
            // (the battery setting) takes every second or third paint.
            int target = l->target();
            int interval = target > 0 && target < 60 ? std::max(1, 60 / target) : 1;
            if (interval != l->paintInterval) {
                l->paintInterval = interval;
                emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
            }
            // A few times a second is plenty for the scripts that read it.
            if (l->frame() % 10 == 1) ShowPageReport(PageReport(l->frontend(), l->frame()).c_str());
        },
        loop, 0, true);
    return 0;
#else
    WindowLoop loop(engine, *frontend, options, session, fixed);
    auto nextFrame = Clock::now();
    while (loop.Frame()) {
        if (fixed) continue;
        // The cap follows the game's target frame rate (60, or 30 as the battery setting).
        if (int target = loop.target(); target > 0) {
            nextFrame += std::chrono::microseconds(1000000 / target);
            auto after = Clock::now();
            if (nextFrame > after)
                std::this_thread::sleep_until(nextFrame);
            else if (after - nextFrame > std::chrono::milliseconds(100))
                nextFrame = after;
        }
    }
    return loop.Finish();
#endif
}

} // namespace Velmora::App
