#include "app/WindowRun.h"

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

namespace Velmora::App {

using namespace Platform;
using Clock = std::chrono::steady_clock;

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

    const bool fixed = options.frames > 0;
    auto last = Clock::now();
    auto nextFrame = last;
    for (long long frame = 0; frontend->PumpEvents(); ++frame) {
        if (fixed && frame >= options.frames) break;
        auto now = Clock::now();
        float dt = fixed ? 1.0f / 60.0f
                         : std::clamp(std::chrono::duration<float>(now - last).count(), 0.0001f, 0.1f);
        last = now;
        bool lastFrame = fixed && frame + 1 == options.frames;
        if (lastFrame && !options.screenshot.empty()) frontend->RequestCapture();
        auto start = Clock::now();
        if (options.autopilot) Game::Autopilot::TakeOver();
        engine.Step(dt);
        frontend->NoteFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (lastFrame && !options.screenshot.empty() &&
            !Frontend::Screenshot::SavePng(frontend->TakeCapture(), options.screenshot))
            return 1;
        if (fixed) continue;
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
    return 0;
}

} // namespace Velmora::App
