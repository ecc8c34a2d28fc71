// The run's game core per frame: the shipped run scene, running, with score and coins added every
// frame and the in-run mission checks every 0.1 s. Also the cost of one mission check on its own.
// Heap allocations per iteration are reported beside the times.

#include "bench/CountingAllocator.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Velmora::Platform;
using namespace Velmora::Game;

// A running run of the shipped scene; missions' goals stay out of reach of the per-frame additions.
struct RunningRun {
    Engine engine;
    GameManager* game = nullptr;
    DataManager* data = nullptr;
    bool ok = false;
    RunningRun() {
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        if (!SceneManager::LoadSceneNow("RunScene")) return;
        engine.Step(1.0f / 60);
        game = GameManager::instance;
        data = DataManager::instance;
        game->StartGame(false);
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
        ok = game && data;
    }
    ~RunningRun() { Log::SetEcho(true); }
};

void BM_RunFrame(benchmark::State& state) {
    RunningRun run;
    if (!run.ok) return state.SkipWithError("RunScene did not load");
    long before = Velmora::Bench::Allocations();
    for (auto _ : state) {
        run.data->AddToScore(0.001f);
        run.game->CoinCollected(0, true);
        run.engine.Step(1.0f / 60);
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(Velmora::Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrame);

void BM_MissionCheck(benchmark::State& state) {
    RunningRun run;
    if (!run.ok) return state.SkipWithError("RunScene did not load");
    MissionManager* missions = MissionManager::instance;
    long before = Velmora::Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(missions->CheckForCompletedMissions(true));
    state.counters["allocs/check"] = benchmark::Counter(
        static_cast<double>(Velmora::Bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MissionCheck);

} // namespace

BENCHMARK_MAIN();
