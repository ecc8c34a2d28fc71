// One race frame: the road, the traffic, the player's car on the autopilot, physics and every race
// component, as the shipped "Dravik2" scene builds them. Only race frames are timed: a crash ends
// the race (and would load the menu), so a crashed race is started again outside the timing. Reports
// microseconds per frame, the live traffic, the restarts and the heap allocations of a warmed-up frame,
// apart and all told for the frames where the pool had to make a new copy.

#include "bench/CountingAllocator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "race/Autopilot.h"
#include "race/RacePool.h"
#include "race/kocsidestroy1.h"
#include "shell/Manager_Game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>
#include <vector>

using namespace Velmora;
using namespace Velmora::Platform;

namespace {

constexpr float Dt = 1.0f / 60;
constexpr std::string_view RaceScene = "Dravik2";

std::vector<GameObject*> ActiveTraffic() {
    std::vector<GameObject*> cars;
    for (const auto& go : Engine::Current()->ActiveScene().objects())
        if (go->activeInHierarchy() && go->GetComponent<Game::kocsidestroy1>()) cars.push_back(go.get());
    return cars;
}

// The scene's starters lay a fixed number of cars, and every car passed comes back ahead: the
// furthest go back to the pool, or more are laid ahead in the lanes the starters chose.
void SetTraffic(std::size_t wanted) {
    std::vector<GameObject*> cars = ActiveTraffic();
    std::sort(cars.begin(), cars.end(), [](GameObject* a, GameObject* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    GameObject* holder = Game::RacePool::FindHolder();
    for (std::size_t i = wanted; i < cars.size(); ++i) Game::RacePool::Despawn(holder, *cars[i]);
    if (cars.empty()) return;
    float ahead = cars.back()->transform().position().z;
    for (std::size_t i = cars.size(); i < wanted; ++i) {
        const Transform& lane = cars[i % cars.size()]->transform();
        Vector3 at{lane.position().x, lane.position().y, ahead + 25.0f * float(i - cars.size() + 1)};
        Game::RacePool::SpawnRandom(holder, Game::RacePool::TrafficList, at, lane.parent());
    }
}

// Loads the race and lets it settle: the starters have run, the pool has made its instances.
void StartRace(Engine& engine, std::size_t traffic) {
    Log::SetEcho(false);
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Random::Seed(7);
    SceneManager::LoadScene(RaceScene);
    engine.Step(0);
    GameObject* car = GameObject::FindWithTag("kocsi");
    if (!car) return;
    if (auto* pilot = car->GetComponent<Game::Autopilot>()) {
        // Quick to react to the traffic's lane changes: races last, and the frames timed are those of a road
        // at its full traffic rather than of races started again and again.
        pilot->reactionTime = 0.5f;
        pilot->SetEnabled(true);
    }
    for (int i = 0; i < 60; ++i) engine.Step(Dt);
    SetTraffic(traffic);
    for (int i = 0; i < 600; ++i) engine.Step(Dt);
}

bool Racing() {
    const Game::Manager_Game* m = Game::Manager_Game::instance;
    return m && !m->crashed() && SceneManager::ActiveSceneName() == RaceScene;
}

void TimeRaceFrames(benchmark::State& state) {
    const auto traffic = static_cast<std::size_t>(state.range(0));
    Engine engine;
    StartRace(engine, traffic);
    long long frames = 0, allocs = 0, allocating = 0, restarts = 0, samples = 0, growing = 0, reuseAllocs = 0;
    double liveTraffic = 0;
    for (auto _ : state) {
        // Checked every frame, so no frame after a crash is timed.
        if (!Racing() || frames % 256 == 0) {
            state.PauseTiming();
            if (!Racing()) {
                ++restarts;
                StartRace(engine, traffic);
            }
            liveTraffic += double(ActiveTraffic().size());
            ++samples;
            state.ResumeTiming();
        }
        std::size_t objects = engine.ActiveScene().objects().size();
        long long before = Velmora::Bench::Allocations();
        engine.Step(Dt);
        long long made = Velmora::Bench::Allocations() - before;
        bool grew = engine.ActiveScene().objects().size() != objects;
        allocs += made;
        allocating += made > 0;
        growing += grew;
        if (!grew) reuseAllocs += made;
        ++frames;
    }
    // Only frames where the pool had to make a new copy (it held none of the template drawn)
    // allocate; a car or road piece coming back from the pool allocates nothing.
    double n = double(frames ? frames : 1);
    state.counters["allocating frames"] = benchmark::Counter(double(allocating) / n);
    state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / n);
    state.counters["new-copy frames"] = benchmark::Counter(double(growing) / n);
    state.counters["allocs in other frames"] = double(reuseAllocs);
    state.counters["traffic"] = liveTraffic / double(samples ? samples : 1);
    state.counters["restarts"] = double(restarts);
    state.counters["objects"] = double(engine.ActiveScene().objects().size());
}
// The race as shipped keeps 20 cars.
void BM_RaceFrame(benchmark::State& state) {
    TimeRaceFrames(state);
}
BENCHMARK(BM_RaceFrame)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What each car costs.
void BM_RaceFrame_TrafficSweep(benchmark::State& state) {
    TimeRaceFrames(state);
}
BENCHMARK(BM_RaceFrame_TrafficSweep)
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
