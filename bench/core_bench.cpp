/*
 * Times Engine::Step at 1/60 s; ten steps run untimed first, enough to pass the routines' first
 * 0.05 s wait.
 */
#include "bench/CoreScene.h"

#include <benchmark/benchmark.h>

using namespace Velmora;

static void BM_CoreFrame(benchmark::State& state) {
    Platform::Engine engine;
    Bench::BuildCoreScene();
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.SetLabel("1000 behaviours, 100 routines");
}
BENCHMARK(BM_CoreFrame);

BENCHMARK_MAIN();
