// Whole frames of a road scene at 1280x720, drawn off-screen on whatever GL the machine has (on a
// machine without a GPU that is Mesa's llvmpipe): frames per second and milliseconds per frame.
#include "frontend/Frontend.h"
#include "frontend/ShowcaseScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace Velmora;

namespace {

void Frames(benchmark::State& state, int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Platform::Log::SetEchoInfo(false);
    Platform::Engine engine;
    Frontend::WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto frontend = Frontend::Frontend::Create(engine, o, &error);
    if (!frontend) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Frontend::ShowcaseScene::Build(engine);
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    frontend->Finish();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        frontend->Finish();
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames * 1000.0 / ms;
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["draw_calls"] = frontend->sceneStats().drawCalls;
    state.counters["instances"] = frontend->sceneStats().instances;
}

void BM_RoadScene720p(benchmark::State& state) {
    Frames(state, 1280, 720);
}
BENCHMARK(BM_RoadScene720p)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
