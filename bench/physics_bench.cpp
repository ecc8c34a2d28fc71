#include "bench/PhysicsScene.h"
#include "bench/RawBulletScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Velmora::Bench;

namespace {

// The timed frames, out of line so that a profiler can take them apart from building and warming
// up (`valgrind --tool=callgrind --toggle-collect='*TimedFrame*'`).
[[gnu::noinline]] void TimedFrame(const PhysicsScene& scene, Engine& engine) {
    scene.Advance();
    engine.Step(0.02f);
}
[[gnu::noinline]] int RawTimedFrame(RawBulletScene& scene) {
    return scene.Step();
}

// Every frame is one physics step (the engine's fixed step is 0.02 s), so the time per frame is
// the time per physics step plus the engine's small frame overhead.
void StepMovingTrack(benchmark::State& state, bool withCar) {
    Engine engine;
    PhysicsScene scene = BuildPhysicsScene(withCar);
    for (int i = 0; i < 100; ++i) {
        scene.Advance();
        engine.Step(0.02f);
    }
    for (auto _ : state) TimedFrame(scene, engine);
    Physics::ResetLayerCollisions();
}

void BM_PhysicsStep_MovingTrackAndCar(benchmark::State& state) {
    StepMovingTrack(state, true);
    state.SetLabel("300 moving colliders (60 triggers) + kinematic runner + car; one physics step per frame");
}
BENCHMARK(BM_PhysicsStep_MovingTrackAndCar)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_TrackOnly(benchmark::State& state) {
    StepMovingTrack(state, false);
}
BENCHMARK(BM_PhysicsStep_TrackOnly)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_CarOnly(benchmark::State& state) {
    Engine engine;
    CarBuilder::BuildRoad(-100, 2000);
    GameObject* car = CarBuilder::Build("Car", {0, 0.2f, 0});
    car->GetComponent<CarController>()->throttleInput = 1;
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    for (auto _ : state) {
        KeepOnRoad(car);
        engine.Step(0.02f);
    }
}
BENCHMARK(BM_PhysicsStep_CarOnly)->Unit(benchmark::kMicrosecond);

void BM_Raycast_DownOntoTheTrack(benchmark::State& state) {
    Engine engine;
    PhysicsScene scene = BuildPhysicsScene(false);
    engine.Step(0.02f);
    unsigned floor = 1u << Layers::NameToLayer("Platform");
    RaycastHit hit;
    for (auto _ : state) {
        scene.Advance();
        benchmark::DoNotOptimize(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit, 50, floor));
    }
    state.SetLabel("after the track moved: includes bringing 300 colliders up to date");
    Physics::ResetLayerCollisions();
}
BENCHMARK(BM_Raycast_DownOntoTheTrack)->Unit(benchmark::kMicrosecond);

// The autopilot's look ahead: rays along the lanes with nothing moved since the last one.
void BM_Raycast_StillScene(benchmark::State& state) {
    Engine engine;
    BuildPhysicsScene(false);
    engine.Step(0.02f);
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast({0, 1, -50}, {0, 0, 1}, hit, 100, Physics::AllLayers));
    state.SetLabel("300 colliders at rest");
    Physics::ResetLayerCollisions();
}
BENCHMARK(BM_Raycast_StillScene)->Unit(benchmark::kMicrosecond);

// The yardsticks: the same work straight on Bullet.
void BM_RawBullet_MovingTrackAndCar(benchmark::State& state) {
    RawBulletScene scene(true);
    for (int i = 0; i < 100; ++i) scene.Step();
    for (auto _ : state) benchmark::DoNotOptimize(RawTimedFrame(scene));
    state.SetLabel("yardstick of MovingTrackAndCar");
}
BENCHMARK(BM_RawBullet_MovingTrackAndCar)->Unit(benchmark::kMicrosecond);

void BM_RawBullet_TrackOnly(benchmark::State& state) {
    RawBulletScene scene(false);
    for (int i = 0; i < 100; ++i) scene.Step();
    for (auto _ : state) benchmark::DoNotOptimize(RawTimedFrame(scene));
    state.SetLabel("yardstick of TrackOnly");
}
BENCHMARK(BM_RawBullet_TrackOnly)->Unit(benchmark::kMicrosecond);

// Prints as usual, then our step over the yardstick measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // CPU time, which a shared machine disturbs least; the median where runs are repeated.
        for (const Run& r : runs) {
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || (r.run_type == Run::RT_Aggregate && !median)) continue;
            if (median || !times_.count(r.run_name.str())) times_[r.run_name.str()] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* cases[] = {"MovingTrackAndCar", "TrackOnly"};
        for (const char* c : cases) {
            auto ours = times_.find(std::string("BM_PhysicsStep_") + c);
            auto raw = times_.find(std::string("BM_RawBullet_") + c);
            if (ours != times_.end() && raw != times_.end() && raw->second > 0)
                std::printf("%s: our step %.1f us, raw Bullet %.1f us (CPU), ratio %.2f\n", c, ours->second,
                            raw->second, ours->second / raw->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
