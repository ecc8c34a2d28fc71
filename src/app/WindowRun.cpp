#include "app/WindowRun.h"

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

namespace Velmora::App {

using namespace Platform;
using Clock = std::chrono::steady_clock;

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

    auto nextFrame = Clock::now();
    long long frame = 0;
    for (; frontend->PumpEvents(); ++frame) {
        if (options.frames > 0 && frame >= options.frames) break;
        // The game advances by a fixed step every frame, so that what a player does can be recorded
        // and played again exactly; a target frame rate below 60 (the battery setting) takes
        // longer steps instead of slowing the game.
        int target = engine.targetFrameRate;
        if (!fixed)
            session.SetStep(target > 0 && target < 60 ? 1.0f / static_cast<float>(target) : RunSession::Step);
        session.BeforeFrame(engine);
        bool lastFrame = options.frames > 0 && frame + 1 == options.frames;
        if (lastFrame && !options.screenshot.empty()) frontend->RequestCapture();
        auto start = Clock::now();
        engine.Step(session.step());
        frontend->NoteFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        session.AfterFrame(engine);
        if (lastFrame && !options.screenshot.empty() &&
            !Frontend::Screenshot::SavePng(frontend->TakeCapture(), options.screenshot))
            return 1;
        if (fixed) continue;
        // The cap follows the game's target frame rate (60, or 30 as the battery setting).
        if (target > 0) {
            nextFrame += std::chrono::microseconds(1000000 / target);
            auto after = Clock::now();
            if (nextFrame > after)
                std::this_thread::sleep_until(nextFrame);
            else if (after - nextFrame > std::chrono::milliseconds(100))
                nextFrame = after;
        }
    }
    return session.Finish(engine, frame);
}

} // namespace Velmora::App
