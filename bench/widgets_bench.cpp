#include "bench/WidgetScene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Velmora;
using namespace Velmora::Platform;

namespace {

constexpr Vector2 Window{1920, 1080};

// The front end's per-frame read of the UI: every widget of every canvas with its rectangle.
void BM_LayoutAllCanvases(benchmark::State& state) {
    Engine engine;
    Bench::WidgetScene w;
    Bench::BuildWidgetScene(w, static_cast<int>(state.range(0)));
    std::vector<Canvas*> roots;
    std::vector<UiNode> nodes;
    for (auto _ : state) {
        nodes.clear();
        Canvas::Roots(roots);
        for (Canvas* c : roots) c->Layout(Window, nodes);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["widgets"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_LayoutAllCanvases)->Arg(1)->Arg(10);

// A tap: press and release routed to the topmost button.
void BM_ClickTest(benchmark::State& state) {
    Engine engine;
    Bench::WidgetScene w;
    Bench::BuildWidgetScene(w, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(w.events->Click({600, 300}, Window));
    state.counters["clicks"] = static_cast<double>(w.clicks);
}
BENCHMARK(BM_ClickTest)->Arg(1)->Arg(10);

// The race's road: one piece despawned and one reused each iteration.
void BM_PoolDespawnSpawn(benchmark::State& state) {
    Engine engine;
    Bench::WidgetScene w;
    Bench::BuildWidgetScene(w, 1);
    std::vector<GameObject*> live;
    for (int i = 0; i < 8; ++i)
        live.push_back(w.pool->Spawn(*w.road, {0, 0, 95.4f * float(i)}, Quaternion::Identity()));
    std::size_t oldest = 0;
    float z = 800;
    for (auto _ : state) {
        w.pool->Despawn(*live[oldest]);
        live[oldest] = w.pool->Spawn(*w.road, {0, 0, z += 95.4f}, Quaternion::Identity());
        oldest = (oldest + 1) % live.size();
    }
}
BENCHMARK(BM_PoolDespawnSpawn);

} // namespace

BENCHMARK_MAIN();
