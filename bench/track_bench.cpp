// The track: the weighted choice over 200 templates with their rules, one MoveObjects advance of a
// frame's distance on the shipped track, and a junction turn. Heap allocations per iteration are
// reported beside the times.

#include "bench/CountingAllocator.h"
#include "generator/InfiniteObjectGenerator.h"
#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "generator/TrackTour.h"
#include "objects/AppearanceProbability.h"
#include "objects/AppearanceRules.h"
#include "objects/InfiniteObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <benchmark/benchmark.h>

namespace Velmora::Bench {

// An obstacle template standing in for the collidables.
class BenchObstacle : public InfiniteObjects::InfiniteObject {
    VELMORA_COMPONENT(BenchObstacle)
public:
    BenchObstacle() : InfiniteObject(Game::ObjectType::Obstacle) {}
    static void Describe(Platform::TypeBuilder& t) { InfiniteObject::Describe(t); }
};
VELMORA_REGISTER_COMPONENT(BenchObstacle)

} // namespace Velmora::Bench

namespace {

using namespace Velmora;
using namespace Velmora::Platform;
using InfiniteObjects::DistanceValue;
using InfiniteObjects::ObjectRuleMap;
using InfiniteObjects::ScoreObjectCountRule;

void BM_WeightedChoice200(benchmark::State& state) {
    Engine engine;
    Random::Seed(5);
    GameObject* track = GameObject::Create("Track");
    auto* history = track->AddComponent<InfiniteGenerator::InfiniteObjectHistory>();
    auto* manager = track->AddComponent<InfiniteGenerator::InfiniteObjectManager>();
    std::vector<Bench::BenchObstacle*> pieces;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = engine.Templates().CreateObject("o" + std::to_string(i));
        pieces.push_back(go->AddComponent<Bench::BenchObstacle>());
        go->AddComponent<InfiniteObjects::AppearanceProbability>()->occurProbabilities.values = {
            DistanceValue(0, 1, 500, 3, true), DistanceValue(500, 3, 0, 0, false)};
        manager->obstacles.emplace_back(pieces.back());
    }
    // Every template keeps apart from the one before it and is favoured after the one after it.
    for (int i = 0; i < 200; ++i) {
        auto* rules = pieces[static_cast<std::size_t>(i)]
                          ->gameObject()
                          .AddComponent<InfiniteObjects::AppearanceRules>();
        rules->avoidObjectRuleMaps = {
            ObjectRuleMap(pieces[static_cast<std::size_t>((i + 199) % 200)],
                          ScoreObjectCountRule(5, true, 1, DistanceValue(), false))};
        rules->probabilityAdjustmentMaps = {
            ObjectRuleMap(pieces[static_cast<std::size_t>((i + 1) % 200)],
                          ScoreObjectCountRule(20, false, 3, DistanceValue(0, 2, 0, 0, false), false))};
    }
    manager->Init();
    history->Init(manager->GetTotalObjectCount());
    InfiniteGenerator::ObjectSpawnData data;
    data.slotPositions = 7;
    auto choose = [&] {
        int n = manager->GetNextObjectIndex(Game::ObjectType::Obstacle, data);
        // Scenery keeps up with the track, so the platform-end queue stays short as in a run.
        history->AddTotalDistance(3, Game::ObjectLocation::Center, false, 0);
        history->AddTotalDistance(3, Game::ObjectLocation::Center, true, 0);
        if (n >= 0)
            history->ObjectSpawned(n, 0, Game::ObjectLocation::Center, 0, Game::ObjectType::Obstacle,
                                   nullptr);
        return n;
    };
    for (int i = 0; i < 1000; ++i) choose(); // warm-up
    long long before = Bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(choose());
    state.counters["allocs/choice"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(BM_WeightedChoice200);

// The shipped run scene with its track; a frame's distance at 30 units a second is 0.5.
struct RunTrackScene {
    Engine engine;
    InfiniteGenerator::InfiniteObjectGenerator* generator = nullptr;
    RunTrackScene() {
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Random::Seed(20261223);
        if (!SceneManager::LoadSceneNow("RunScene")) return;
        engine.Step(1.0f / 60);
        generator = InfiniteGenerator::InfiniteObjectGenerator::instance;
    }
    ~RunTrackScene() { Log::SetEcho(true); }
};

void BM_MoveObjectsFrame(benchmark::State& state) {
    RunTrackScene scene;
    if (!scene.generator) return state.SkipWithError("RunScene did not load");
    InfiniteGenerator::TrackTour tour(*scene.generator);
    tour.Advance(3000); // pools warm, several junctions behind
    long long before = Bench::Allocations();
    for (auto _ : state) tour.Advance(0.5f);
    state.counters["allocs/call"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(BM_MoveObjectsFrame);

// One junction taken: the turn itself and the first advance after it (the untaken branch starts
// to go, the new branches start to grow).
void BM_JunctionTurn(benchmark::State& state) {
    RunTrackScene scene;
    if (!scene.generator) return state.SkipWithError("RunScene did not load");
    InfiniteGenerator::TrackTour tour(*scene.generator);
    auto* generator = scene.generator;
    tour.Advance(1000);
    for (auto _ : state) {
        state.PauseTiming();
        // Run up to the next junction's centre.
        while (
            !generator->GetTurnPlatform(Game::ObjectLocation::Center) ||
            Vector3::Dot(generator->GetTurnPlatform(Game::ObjectLocation::Center)->GetTransform()->position(),
                         generator->GetMoveDirection()) > 0.5f)
            tour.Advance(0.5f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tour.Advance(0.5f));
    }
}
BENCHMARK(BM_JunctionTurn)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
