/*
 * Times single steps of 1/60 s, first of the whole engine over a media scene, then of one particle
 * system alone, each after 200 untimed steps.
 */
#include "bench/MediaScene.h"

#include <benchmark/benchmark.h>

using namespace Velmora;

static void BM_MediaFrame(benchmark::State& state) {
    Platform::Engine engine;
    Bench::BuildMediaScene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i) engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.SetLabel("spinning coins, animator, ~400 particles, music with one-shots");
}
BENCHMARK(BM_MediaFrame)->Arg(0)->Arg(200)->Arg(1000);

static void BM_ParticleStep(benchmark::State& state) {
    Platform::Engine engine;
    auto* p = Platform::GameObject::Create("sparks")->AddComponent<Platform::ParticleSystem>();
    // Rate times the 2 s lifetime gives the live count: 1000 means 500 a second, so 1000 alive.
    p->rateOverTime = static_cast<float>(state.range(0)) / 2;
    p->startLifetime = 2;
    p->maxParticles = 100000;
    p->Play();
    // 200 steps cover 3.3 s, longer than one lifetime, so expiry has caught up with emission
    // before timing starts.
    for (int i = 0; i < 200; ++i) p->Simulate(1.0f / 60);
    for (auto _ : state) p->Simulate(1.0f / 60);
    state.SetLabel("live particles ~ arg");
}
BENCHMARK(BM_ParticleStep)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
