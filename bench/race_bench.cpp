// One race frame: the road, 20 traffic cars, the player's car on the autopilot, physics and every race
// component, as the shipped "Dravik2" scene builds them. Reports microseconds per frame and the heap
// allocations of a warmed-up frame.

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Velmora;
using namespace Velmora::Platform;

namespace {

constexpr float Dt = 1.0f / 60;
constexpr int TrafficCars = 20;

std::vector<GameObject*> ActiveTraffic() {
    std::vector<GameObject*> cars;
    for (const auto& go : Engine::Current()->ActiveScene().objects())
        if (go->activeInHierarchy() && go->GetComponent<Game::kocsidestroy1>()) cars.push_back(go.get());
    return cars;
}

// Loads the race and lets it settle: the starters have run, the pool has made its instances.
void StartRace(Engine& engine) {
    Log::SetEcho(false);
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Random::Seed(7);
    SceneManager::LoadScene("Dravik2");
    engine.Step(0);
    GameObject* car = GameObject::FindWithTag("kocsi");
    if (!car) return;
    if (auto* pilot = car->GetComponent<Game::Autopilot>()) pilot->SetEnabled(true);
    for (int i = 0; i < 60; ++i) engine.Step(Dt);
    // The scene's starters lay more traffic than the benchmark's twenty: the furthest ones go back.
    std::vector<GameObject*> cars = ActiveTraffic();
    std::sort(cars.begin(), cars.end(), [](GameObject* a, GameObject* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    GameObject* holder = Game::RacePool::FindHolder();
    for (std::size_t i = TrafficCars; i < cars.size(); ++i) Game::RacePool::Despawn(holder, *cars[i]);
    for (int i = 0; i < 600; ++i) engine.Step(Dt);
}

void BM_RaceFrame(benchmark::State& state) {
    Engine engine;
    StartRace(engine);
    long long frames = 0, allocs = 0, allocating = 0;
    for (auto _ : state) {
        long long before = Velmora::Bench::Allocations();
        engine.Step(Dt);
        long long made = Velmora::Bench::Allocations() - before;
        allocs += made;
        allocating += made > 0;
        ++frames;
    }
    // Most frames allocate nothing; the ones that do are where a car or road piece comes back from the pool.
    state.counters["allocating frames"] =
        benchmark::Counter(double(allocating) / double(frames ? frames : 1));
    state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / double(frames ? frames : 1));
    state.counters["traffic"] = double(ActiveTraffic().size());
    state.counters["objects"] = double(engine.ActiveScene().objects().size());
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
