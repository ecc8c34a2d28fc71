// One frame of a running run on the shipped run scene at top speed: the driver reads no input and
// moves the track, the generator releases and lays pieces, collidables and physics step. The
// vehicle is kept in its revive grace so obstacles do not end the run, and junctions follow their
// turn volumes; a run that still ends (a fall) is restarted outside the timing. Reported per frame
// after a warm-up of ten minutes of running: the time and the heap allocations (apart from those of
// the few frames in which a pool grows, which are counted), with the distance run, so a run that
// stood still shows.
//
// BM_RunFrameActing is the same frame with the vehicle at work: a lane change every third of a
// second, a jump every one and a half, and the chaser called up every five, so the look's clips, the
// chaser's moves and the follow camera all take their busy paths.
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
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/PlayerAnimation.h"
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
    // The frame with an action first, on a fixed rota.
    void ActingFrame(long long frame) {
        if (auto* driver = player->GetComponent<Velmora::Player::RunDriver>()) {
            if (frame % 20 == 0) driver->RequestSideways(frame % 80 < 40);
            if (frame % 90 == 45) driver->RequestJump();
        }
        if (frame % 300 == 0)
            if (Velmora::Player::ChaseController* chaser = game->GetChaseController()) chaser->Approach();
        Frame();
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
    // A restart lays a new track; that is not the frame's.
    long long restartAllocations = 0;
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
            long long atRestart = Velmora::Bench::Allocations();
            run.KeepRunning();
            restartAllocations += Velmora::Bench::Allocations() - atRestart;
            state.ResumeTiming();
        }
    }
    long long allocations = Velmora::Bench::Allocations() - before - restartAllocations - growth;
    if (state.iterations() > 60 && moved <= 0) state.SkipWithError("the run stood still");
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["pool_growth_frames"] = growthFrames;
    state.counters["restarts"] = run.restarts;
    state.counters["units/frame"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

void BM_RunFrameActing(benchmark::State& state) {
    Run run;
    if (!run.ok) return state.SkipWithError("the run scene did not load");
    auto* look = run.player->GetComponent<Velmora::Player::PlayerAnimation>();
    Velmora::Player::CameraController* camera = Velmora::Player::CameraController::instance;
    if (!look || !camera || !run.game->GetChaseController())
        return state.SkipWithError("the run has no vehicle look, follow camera or chaser");
    long long frame = 0;
    for (; frame < 3600; ++frame) {
        run.ActingFrame(frame);
        run.KeepRunning();
    }
    long long before = Velmora::Bench::Allocations();
    long long restartAllocations = 0;
    long long shown = 0, following = 0;
    for (auto _ : state) {
        run.ActingFrame(frame++);
        shown += run.game->GetChaseController()->IsShown();
        following += camera->enabled() && camera->IsInGameTransform();
        if (!run.game->IsGameActive()) {
            state.PauseTiming();
            long long atRestart = Velmora::Bench::Allocations();
            run.KeepRunning();
            restartAllocations += Velmora::Bench::Allocations() - atRestart;
            state.ResumeTiming();
        }
    }
    long long allocations = Velmora::Bench::Allocations() - before - restartAllocations;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["restarts"] = run.restarts;
    // Shares of the frames with the chaser in view and the camera following in its chase pose.
    state.counters["chaser shown"] =
        benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
    state.counters["camera following"] =
        benchmark::Counter(static_cast<double>(following), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrameActing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
