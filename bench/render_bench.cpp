// Whole frames drawn off-screen at 1280x720 on whatever GL the machine has (without a GPU that is
// Mesa's llvmpipe): the shipped race scene "Dravik2" with the autopilot driving (logic, physics and
// drawing, the UI included), a run under way, the code-built road scene (drawing only, also swept
// over the number of meshes), and the run's store with and without its 3D preview (the overlay
// camera's share of a frame). Reports frames per second and milliseconds per frame, with the draw
// calls and meshes of the last frame; and the memory of a long off-screen race that never waits for
// the GPU itself, which must stay flat.
#include "frontend/Frontend.h"
#include "frontend/ShowcaseScene.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "player/PlayerController.h"
#include "race/Autopilot.h"
#include "ui/GUIManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace Velmora;

namespace {

std::unique_ptr<Frontend::Frontend> OpenWindow(benchmark::State& state, Platform::Engine& engine) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Platform::Log::SetEcho(false);
    Frontend::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto frontend = Frontend::Frontend::Create(engine, o, &error);
    if (!frontend) state.SkipWithError(("no GL context: " + error).c_str());
    return frontend;
}

void Race(Platform::Engine& engine) {
    Platform::Preferences::OpenInMemory();
    Platform::Random::Seed(7);
    if (!Platform::SceneManager::LoadSceneNow("Dravik2")) return;
    engine.Step(0);
    if (auto* car = Platform::GameObject::FindWithTag("kocsi"))
        if (auto* pilot = car->GetComponent<Game::Autopilot>()) pilot->SetEnabled(true);
}

// CPU time of every thread of the process (the rasteriser's own threads included), in ms.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `measured`, when given, tells after the timed frames (the engine still alive) whether they showed
// the scene the benchmark names.
void Frames(benchmark::State& state, const std::function<void(Platform::Engine&)>& build,
            const std::function<bool()>& measured = {}) {
    Platform::Engine engine;
    auto frontend = OpenWindow(state, engine);
    if (!frontend) return;
    build(engine);
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    frontend->Finish();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        frontend->PumpEvents();
        engine.Step(1.0f / 60.0f);
        frontend->Finish();
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double cpuMs = ProcessCpuMs() - cpuStart;
    if (measured && !measured()) return state.SkipWithError("the frames did not show the scene named");
    double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames * 1000.0 / ms;
    state.counters["ms_per_frame"] = ms / frames;
    // All threads' CPU per frame: on a shared machine this moves less with the load than the wall time.
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["draw_calls"] = frontend->sceneStats().drawCalls + frontend->ui().drawCalls();
    state.counters["meshes"] = frontend->sceneStats().instances;
}

void BM_RaceScene720p(benchmark::State& state) {
    Frames(state, Race);
}
BENCHMARK(BM_RaceScene720p)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RoadScene720p(benchmark::State& state) {
    Frames(state, [](Platform::Engine& engine) { Frontend::ShowcaseScene::Build(engine); });
}
BENCHMARK(BM_RoadScene720p)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// The drawing's cost against the meshes in view: the road scene with fewer or more pieces and cars
// (the counter "meshes" says how many were drawn).
void BM_RoadScene720p_InstanceSweep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Frames(state, [n](Platform::Engine& engine) { Frontend::ShowcaseScene::Build(engine, n, n); });
}
BENCHMARK(BM_RoadScene720p_InstanceSweep)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The run scene's store panel, with its preview rig (the overlay camera and the turning item) or
// without it: the difference is what the preview costs.
void Store(Platform::Engine& engine, bool preview) {
    Platform::Preferences::OpenInMemory();
    Platform::Random::Seed(7);
    if (!Platform::SceneManager::LoadSceneNow("RunScene")) return;
    engine.Step(0);
    Platform::Scene& scene = engine.ActiveScene();
    scene.FindPath("Game/Canvas/MainMenu")->SetActive(false);
    scene.FindPath("Game/Canvas/Store")->SetActive(true);
    scene.FindPath("Game/StoreRig")->SetActive(preview);
    if (auto* gui = Game::GUIManager::instance.Get()) gui->ShowGUI(Game::GUIState::Store);
}

// A run under way, as the player sees it: the track, scenery, obstacles and coins coming at the
// vehicle, the chaser and the HUD. The vehicle turns at every junction by itself and passes through
// what it hits, so the run goes on for the whole measurement.
void Running(Platform::Engine& engine) {
    Platform::Preferences::OpenInMemory();
    Platform::Random::Seed(7);
    if (!Platform::SceneManager::LoadSceneNow("RunScene")) return;
    engine.Step(0);
    auto* game = Game::GameManager::instance.Get();
    auto* player = Player::PlayerController::instance.Get();
    if (!game || !player) return;
    engine.ActiveScene().FindPath("Game/Canvas/MainMenu")->SetActive(false);
    engine.ActiveScene().FindPath("Game/Canvas/HUD")->SetActive(true);
    game->StartGame(false);
    player->autoTurn = true;
    player->reviveTime = 0;
    player->reviveGracePeriod = 1e9f;
}

void BM_RunScene720p(benchmark::State& state) {
    Frames(state, Running, [] {
        const Game::GameManager* game = Game::GameManager::instance.Get();
        return game && game->IsGameActive();
    });
}
BENCHMARK(BM_RunScene720p)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RunStore720p(benchmark::State& state) {
    Frames(state, [&](Platform::Engine& engine) { Store(engine, state.range(0) != 0); });
}
BENCHMARK(BM_RunStore720p)->Arg(0)->Arg(1)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// 2,000 frames as `--frames N --screenshot` draws them: nothing but the front end itself waits for
// the GPU. The resident memory after 200 frames and after all of them should be the same.
void BM_RaceSceneOffscreenMemory(benchmark::State& state) {
    Platform::Engine engine;
    auto frontend = OpenWindow(state, engine);
    if (!frontend) return;
    Race(engine);
    double early = 0, late = 0;
    for (auto _ : state) {
        for (int frame = 1; frame <= 2000; ++frame) {
            frontend->PumpEvents();
            engine.Step(1.0f / 60.0f);
            if (frame == 200) early = ResidentMiB();
        }
        late = ResidentMiB();
    }
    state.counters["MiB_at_200"] = early;
    state.counters["MiB_at_2000"] = late;
    state.counters["growth_MiB"] = late - early;
}
BENCHMARK(BM_RaceSceneOffscreenMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
