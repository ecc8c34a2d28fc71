// A stretch of run track with 100 collidables standing on it, moved towards the runner as the run
// driver moves it: five platforms of three lanes with rows of spinning coins and two oncoming cars,
// the runner carrying the coin magnet. Platforms that fall behind are released with everything on
// them and laid again at the front, coins and cars placed anew. Reported per frame after a warm-up
// long enough for every platform to have come round: the time and the heap allocations, with the
// live collidables and the coins the magnet collected, so a run that stopped collecting shows.
//
// Run: build/release/bench/collide_bench

#include "bench/CountingAllocator.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "objects/CoinObject.h"
#include "objects/MovingObstacleObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Velmora::Platform;
using namespace Velmora::Game;
using namespace Velmora::InfiniteObjects;

constexpr float FrameTime = 1.0f / 60;
constexpr float Speed = 15;
constexpr float Length = 20;
constexpr int Platforms = 5;
constexpr int Rows = 7;
constexpr float Lane = 2;

struct Placed {
    CollidableObject* object;
    Vector3 local; // on its platform
};

struct Stretch {
    Engine engine;
    GameManager* game = nullptr;
    DataManager* data = nullptr;
    GameObject* pool = nullptr;
    std::vector<PlatformObject*> platforms;
    std::vector<std::vector<Placed>> standing;
    std::vector<MovingObstacleObject*> cars;
    bool ok = false;

    Stretch() {
        Log::SetEcho(false);
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        if (!SceneManager::LoadSceneNow("RunScene")) return;
        engine.Step(FrameTime);
        game = GameManager::instance;
        data = DataManager::instance;
        auto* player = Velmora::Player::PlayerController::instance.Get();
        GameObject* coin = engine.Templates().Find("Coin", true);
        GameObject* car = engine.Templates().Find("Oncoming Car", true);
        if (!game || !data || !player || !coin || !car) return;
        // The magnet's volume, three lanes wide, as the runner carries it while the magnet runs.
        GameObject* magnet = GameObject::Create("Coin Magnet", &player->transform());
        magnet->SetLayer(Layers::NameToLayer("CoinMagnet"));
        auto* reach = magnet->AddComponent<BoxCollider>();
        reach->SetTrigger(true);
        reach->SetSize({3 * Lane + 1, 3, 4});
        reach->SetCenter({0, 1.5f, 0});

        pool = GameObject::Create("Pool");
        for (int p = 0; p < Platforms; ++p) {
            GameObject* go = GameObject::Create("Platform");
            go->SetLayer(Layers::NameToLayer("Platform"));
            go->transform().SetPosition({0, 0, 10 + p * Length});
            auto* ground = go->AddComponent<BoxCollider>();
            ground->SetSize({3 * Lane, 1, Length});
            ground->SetCenter({0, -0.5f, Length / 2});
            auto* platform = go->AddComponent<PlatformObject>();
            platform->SetParent(&pool->transform());
            platforms.push_back(platform);
            standing.emplace_back();
            for (int row = 0; row < Rows; ++row)
                for (int lane = -1; lane <= 1; ++lane) {
                    bool carHere = (p == 1 || p == 3) && row == 3 && lane == 0;
                    if (row == Rows - 1 && lane == 1) continue; // 20 a platform
                    GameObject* copy = Instantiate(carHere ? *car : *coin);
                    auto* c = copy->GetComponent<CollidableObject>();
                    c->SetParent(&pool->transform());
                    standing.back().push_back({c, {lane * Lane, 0, 1.5f + row * 2.8f}});
                    if (carHere) cars.push_back(copy->GetComponent<MovingObstacleObject>());
                }
            Lay(p);
        }
        game->StartGame(false);
        game->ActivatePowerUp(PowerUpTypes::CoinMagnet, true);
        ok = cars.size() == 2 && Live() == 100;
    }
    ~Stretch() { Log::SetEcho(true); }

    void Lay(int p) {
        PlatformObject* platform = platforms[static_cast<std::size_t>(p)];
        Transform& node = platform->transform();
        for (const Placed& s : standing[static_cast<std::size_t>(p)]) {
            s.object->Orient(platform, node.position() + s.local, node.rotation());
            s.object->Activate();
        }
    }

    void Advance() {
        float frontZ = platforms.front()->transform().position().z;
        for (PlatformObject* p : platforms) frontZ = std::max(frontZ, p->transform().position().z);
        for (int p = 0; p < Platforms; ++p) {
            Transform& node = platforms[static_cast<std::size_t>(p)]->transform();
            node.SetPosition(node.position() - Vector3{0, 0, Speed * FrameTime});
            if (node.position().z > -Length - 5) continue;
            platforms[static_cast<std::size_t>(p)]->Deactivate();
            node.SetPosition({0, 0, frontZ + Length});
            platforms[static_cast<std::size_t>(p)]->Activate();
            Lay(p);
        }
        engine.Step(FrameTime);
    }

    int Live() const {
        int n = 0;
        for (const auto& list : standing)
            for (const Placed& s : list) n += s.object->IsActive();
        return n;
    }
};

void BM_CollidableStretchFrame(benchmark::State& state) {
    Stretch stretch;
    if (!stretch.ok) return state.SkipWithError("the stretch was not built from the shipped data");
    // A minute of frames: every platform comes round a dozen times and the physics' pair and pose
    // caches reach their size (with 15 s, a few growths a 20,000 frames were still left).
    for (int i = 0; i < 3600; ++i) stretch.Advance();
    int coinsBefore = stretch.data->GetLevelCoins(true);
    long long before = Velmora::Bench::Allocations();
    for (auto _ : state) stretch.Advance();
    long long allocations = Velmora::Bench::Allocations() - before;
    int collected = stretch.data->GetLevelCoins(true) - coinsBefore;
    // Every few seconds of frames a row of coins comes by.
    if (state.iterations() >= 300 && collected <= 0) state.SkipWithError("the magnet collected nothing");
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["coins/frame"] =
        benchmark::Counter(static_cast<double>(collected), benchmark::Counter::kAvgIterations);
    // Standing on the track at the end, of the 100 laid: the ones not yet reached.
    state.counters["live at end"] = stretch.Live();
}
BENCHMARK(BM_CollidableStretchFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
