// The race menu as the shipped "Dravikmenu" builds it: one idle menu frame (its stats, covers,
// button row, music slider, headset switch and pulsing loading text), and a start of a race from the
// menu through the race button, a pause, and the way back through the pause panel. Reports
// microseconds and heap allocations.

#include "bench/CountingAllocator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/widgets/Button.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Velmora::Platform;

namespace {

constexpr float Dt = 1.0f / 60;

void Settle(Engine& engine, float seconds) {
    for (float t = 0; t < seconds; t += Dt) engine.Step(Dt);
}

bool Press(Engine& engine, const std::string& path) {
    GameObject* go = engine.ActiveScene().FindPath(path);
    return go && go->GetComponent<Button>() && go->GetComponent<Button>()->Press();
}

void OpenMenu(Engine& engine) {
    Log::SetEcho(false);
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Random::Seed(7);
    SceneManager::LoadSceneNow("Dravikmenu");
    // Past the splash, so the frame is the menu the player uses.
    Settle(engine, 2.5f);
}

void BM_MenuFrame(benchmark::State& state) {
    Engine engine;
    OpenMenu(engine);
    long long frames = 0, allocs = 0;
    for (auto _ : state) {
        long long before = Velmora::Bench::Allocations();
        engine.Step(Dt);
        allocs += Velmora::Bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / double(frames ? frames : 1));
    state.counters["objects"] = double(engine.ActiveScene().objects().size());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Menu -> race -> pause -> garage: two scene builds and the pause routine, as a player does it.
void BM_RaceFromTheMenuAndBack(benchmark::State& state) {
    Engine engine;
    OpenMenu(engine);
    long long rounds = 0, failures = 0;
    for (auto _ : state) {
        failures += !Press(engine, "Canvas/Garage/Car1/Race");
        engine.Step(Dt);
        failures += !Press(engine, "Canvas/Pause");
        Settle(engine, 0.3f);
        failures += !Press(engine, "Canvas/PausePanel/Menu");
        engine.Step(Dt);
        ++rounds;
    }
    state.counters["failed presses"] = double(failures);
    state.counters["rounds"] = double(rounds);
}
BENCHMARK(BM_RaceFromTheMenuAndBack)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
