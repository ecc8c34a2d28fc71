// One frame of a running run on the shipped run scene at top speed: the driver reads no input and
// moves the track, the generator releases and lays pieces, collidables and physics step. The
// vehicle is kept in its revive grace so obstacles do not end the run, and junctions follow their
// turn volumes; a run that still ends (a fall) is restarted outside the timing. Reported per frame
// after a warm-up of ten minutes of running, by when every pool has grown to what the track needs:
// the time and the heap allocations, with the distance run, so a run that stood still shows.
//
// Run: build/release/bench/run_bench

#include "bench/CountingAllocator.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace Velmora::Platform;
using Velmora::Game::GameManager;
using Velmora::Player::PlayerController;

constexpr float FrameTime = 1.0f / 60;

struct Run {
    Engine engine;
    GameManager* game = nullptr;
    PlayerController* player = nullptr;
    int restarts = 0;
    bool ok = false;

    Run() {
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        if (!SceneManager::LoadSceneNow("RunScene")) return;
        engine.Step(FrameTime);
        game = GameManager::instance;
        player = PlayerController::instance;
        if (!game || !player) return;
        Start();
        ok = true;
    }
    ~Run() { Log::SetEcho(true); }

    void Start() {
        game->StartGame(false);
        player->autoTurn = true;
        // At the end of the speed curve.
        player->totalMoveDistance = 5000;
    }
    void Frame() {
        player->reviveTime = Time::time();
        engine.Step(FrameTime);
    }
    // Keeps the run going between timed stretches.
    void KeepRunning() {
        if (game->IsGameActive()) return;
        ++restarts;
        game->RestartGame(true);
        Start();
    }
};

void BM_RunFrame(benchmark::State& state) {
    Run run;
    if (!run.ok) return state.SkipWithError("the run scene did not load");
    for (int i = 0; i < 36000; ++i) {
        run.Frame();
        run.KeepRunning();
    }
    long long before = Velmora::Bench::Allocations();
    double moved = 0;
    // A pool that needs one more copy than ever before makes it: the frame's own work is counted
    // apart from that growth, which dies out as the pools reach what the track needs.
    long long growth = 0;
    int growthFrames = 0;
    for (auto _ : state) {
        float at = run.player->totalMoveDistance;
        std::size_t objects = run.engine.ActiveScene().objects().size();
        long long from = Velmora::Bench::Allocations();
        run.Frame();
        if (run.engine.ActiveScene().objects().size() > objects) {
            growth += Velmora::Bench::Allocations() - from;
            ++growthFrames;
        }
        moved += std::max(0.0f, run.player->totalMoveDistance - at);
        if (!run.game->IsGameActive()) {
            state.PauseTiming();
            // A restart is no frame of a run: neither its time nor its allocations count.
            long long restartFrom = Velmora::Bench::Allocations();
            run.KeepRunning();
            before += Velmora::Bench::Allocations() - restartFrom;
            state.ResumeTiming();
        }
    }
    long long allocations = Velmora::Bench::Allocations() - before - growth;
    if (state.iterations() > 60 && moved <= 0) state.SkipWithError("the run stood still");
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["pool_growth_frames"] = growthFrames;
    state.counters["restarts"] = run.restarts;
    state.counters["units/frame"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
