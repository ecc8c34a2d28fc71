// Scene file loading and preference writes.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace Velmora::Platform;

namespace {

// A track-like scene: a row of pieces, each with a child and a renderer.
std::string TrackScene(int pieces) {
    std::string s = "{\"objects\": [";
    for (int i = 0; i < pieces; ++i) {
        // The comma goes before each piece but the first, so the array has no trailing comma and
        // zero pieces still give valid JSON.
        if (i) s += ",";
        // Pieces sit 10 apart along z, the same as the box's depth, so they join end to end: piece
        // 3 is at z = 30.
        s += "{\"name\": \"Piece" + std::to_string(i) + "\", \"position\": [0, 0, " + std::to_string(i * 10) +
             "], \"layer\": \"Platform\", \"components\": {\"MeshRenderer\": {\"shape\": \"Box\", \"size\": "
             "[6, 1, "
             "10], \"color\": \"#808080\"}}, \"children\": [{\"name\": \"Lane\", \"position\": [2, 1, 0], "
             "\"components\": {\"MeshRenderer\": {\"shape\": \"Sphere\"}}}]}";
    }
    return s + "]}";
}

void LoadTrackScene(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    // Built once, outside the loop, so that putting the string together is not timed.
    std::string text = TrackScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DataReport report;
        // The handle goes out of scope on each pass, so releasing it counts towards the load time.
        auto scene = DataLoader::LoadSceneText(engine, "bench.json", text, "Bench", 0, nullptr, report);
        benchmark::DoNotOptimize(scene.get());
    }
    // Each piece brings its Lane child, hence the 2: 100 pieces count as 200 objects a pass.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(LoadTrackScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void WriteTrackScene(benchmark::State& state) {
    Engine engine;
    DataReport report;
    auto scene =
        DataLoader::LoadSceneText(engine, "bench.json", TrackScene(1000), "Bench", 0, nullptr, report);
    for (auto _ : state) benchmark::DoNotOptimize(SceneWriter::WriteScene(*scene));
}
BENCHMARK(WriteTrackScene)->Unit(benchmark::kMillisecond);

void PreferenceSet(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "velmora-prefs-bench";
    // A run that was cut short may have left files here; clearing them first gives each run the
    // same empty start.
    std::filesystem::remove_all(dir);
    Preferences::Open(dir.string());
    int i = 0;
    // The value goes 1, 2, 3 and so on, so no write repeats the one before it.
    for (auto _ : state) Preferences::SetInt("Coins", ++i);
    Preferences::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(PreferenceSet)->Unit(benchmark::kMicrosecond);

void PreferenceGet(benchmark::State& state) {
    Preferences::OpenInMemory();
    Preferences::SetInt("Coins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(Preferences::GetInt("Coins"));
    Preferences::Close();
}
BENCHMARK(PreferenceGet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
