#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"
#include "platform/widgets/Input.h"
#include "race/Autopilot.h"
#include "race/LaneChanges.h"
#include "race/Spawn_platform.h"
#include "race/TrafficDensity.h"
#include "race/TrafficLane.h"
#include "race/dragon.h"
#include "race/kocsidestroy1.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

constexpr int Fps = 30; // physics keeps its own 0.02 s step
constexpr float Dt = 1.0f / Fps;

struct Counts {
    int activeRoad = 0, allRoad = 0, activeCars = 0, allCars = 0;
};

Counts CountPooled() {
    Counts c;
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        if (go->GetComponent<Spawn_platform>()) {
            ++c.allRoad;
            c.activeRoad += go->activeInHierarchy();
        }
        if (go->GetComponent<kocsidestroy1>()) {
            ++c.allCars;
            c.activeCars += go->activeInHierarchy();
        }
    }
    return c;
}

// The nearest traffic car ahead of the player's car, or null.
GameObject* NearestTrafficAhead(const GameObject& car) {
    GameObject* best = nullptr;
    float z = car.transform().position().z, bestDz = 1e9f;
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        if (!go->activeInHierarchy() || !go->GetComponent<kocsidestroy1>()) continue;
        float dz = go->transform().position().z - z;
        if (dz > 3 && dz < bestDz) {
            bestDz = dz;
            best = go.get();
        }
    }
    return best;
}

// Two traffic cars whose solid bodies overlap on the road, as "name/name", or empty.
std::string OverlappingTraffic() {
    const auto& road = TrafficLane::OnTheRoad();
    for (std::size_t i = 0; i < road.size(); ++i)
        for (std::size_t j = i + 1; j < road.size(); ++j) {
            const TrafficLane &a = *road[i], &b = *road[j];
            Vector3 d = a.transform().position() - b.transform().position();
            if (std::fabs(d.x) < a.halfWidth() + b.halfWidth() &&
                std::fabs(d.z) < a.halfLength() + b.halfLength())
                return a.gameObject().name + "/" + b.gameObject().name;
        }
    return {};
}

// Every drawn part of a traffic car is on the car's layer, so the race camera's view distance for traffic
// takes a car away whole.
TEST(RaceScene, EveryDrawnPartOfATrafficCarIsOnTheTrafficLayer) {
    Preferences::OpenInMemory();
    Random::Seed(5);
    Engine engine;
    SceneManager::LoadScene("Dravik2");
    engine.Step(0);
    for (int f = 0; f < Fps; ++f) engine.Step(Dt);
    const int traffic = Layers::NameToLayer("kocsi");
    Camera* view = Camera::main();
    ASSERT_TRUE(view);
    EXPECT_GT(view->layerCullDistances[std::size_t(traffic)], 0);
    int cars = 0, parts = 0;
    std::vector<const Transform*> open;
    for (const auto& go : engine.ActiveScene().objects()) {
        if (!go->activeInHierarchy() || !go->GetComponent<kocsidestroy1>()) continue;
        ++cars;
        open.assign(1, &go->transform());
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            if (t->GetComponent<MeshRenderer>()) {
                ++parts;
                EXPECT_EQ(t->gameObject().layer(), traffic) << go->name << "/" << t->gameObject().name;
            }
            open.insert(open.end(), t->children().begin(), t->children().end());
        }
    }
    EXPECT_GT(cars, 3);
    EXPECT_GT(parts, cars * 3);
}

// A car takes any lane, so its pass volume reaches the far outer lane from either outer one: a pass from the
// other side of the road scores and sends the car on ahead.
TEST(RaceScene, PassingACarFromTheFarSideOfTheRoadScores) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        Preferences::OpenInMemory();
        Random::Seed(11);
        Engine engine;
        SceneManager::LoadScene("Dravik2");
        engine.Step(0);
        for (int f = 0; f < Fps; ++f) engine.Step(Dt);
        GameObject* player = GameObject::FindWithTag("kocsi");
        ASSERT_TRUE(player);
        GameObject* target = NearestTrafficAhead(*player);
        ASSERT_TRUE(target);
        // Only the one car on the road, keeping its lane.
        for (const auto& go : engine.ActiveScene().objects())
            if (go.get() != target && go->GetComponent<kocsidestroy1>()) go->SetActive(false);
        GameObject::Find("LaneChanges")->SetActive(false);
        const std::vector<float>& lanes = target->GetComponent<TrafficLane>()->lanes;
        float carX = side ? lanes.back() : lanes.front(), playerX = side ? lanes.front() : lanes.back();
        Vector3 at = target->transform().position();
        target->transform().SetPosition({carX, at.y, at.z});
        // Slow, so that the player's car is past it soon whatever lane it came in.
        target->GetComponent<dragon>()->speed = 10;
        Vector3 p = player->transform().position();
        player->transform().SetPosition({playerX, p.y, at.z - 15});
        player->GetComponent<Rigidbody>()->SetVelocity({0, 0, 35});
        auto* control = player->GetComponent<CarController>();
        const int before = Manager_Game::instance->passes();
        for (int f = 0; f < 3 * Fps && target->activeInHierarchy(); ++f) {
            control->throttleInput = 1;
            control->steerInput = 0;
            engine.Step(Dt);
        }
        EXPECT_EQ(Manager_Game::instance->passes(), before + 1);
        EXPECT_FALSE(target->activeInHierarchy()) << "the passed car went back to the pool";
        EXPECT_FALSE(Manager_Game::instance->crashed());
    }
}

TEST(RaceScene, AutopilotRaceThenACrashBanksTheScoreAndReturnsToTheMenu) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    SaveManager::bestScore = 0;
    Random::Seed(20261223);
    LogCapture log;
    Engine engine;
    SceneManager::LoadScene("Dravik2");
    engine.Step(0);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Dravik2");

    GameObject* car = GameObject::FindWithTag("kocsi");
    ASSERT_TRUE(car);
    auto* pilot = car->GetComponent<Autopilot>();
    ASSERT_TRUE(pilot) << "the race car carries the autopilot, switched off";
    EXPECT_FALSE(pilot->enabled());
    pilot->SetEnabled(true);
    // As alert as the lane changes allow for: it never has to crash.
    pilot->reactionTime = 0.5f;
    const float startZ = car->transform().position().z;
    GameObject* growth = GameObject::Find("TrafficDensity");
    ASSERT_TRUE(growth);
    auto* density = growth->GetComponent<TrafficDensity>();
    ASSERT_TRUE(density);

    auto* changes = GameObject::Find("LaneChanges")->GetComponent<LaneChanges>();
    ASSERT_TRUE(changes);
    const float firstRate = changes->rate();

    Counts at20, peak;
    int startCars = 0;
    int lastScore = 0;
    int signalling = 0, moving = 0;
    for (int f = 1; f <= 60 * Fps; ++f) {
        engine.Step(Dt);
        Manager_Game* m = Manager_Game::instance;
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->crashed()) << "the autopilot crashed after " << f * Dt << " s";
        ASSERT_EQ(m->score, 10 * m->passes()) << "every pass scores 10";
        // Two cars side by side (one just changed lanes) may be passed in one frame, never more.
        ASSERT_LE(m->score - lastScore, 20) << "a pass scores once";
        lastScore = m->score;
        // Cars change lanes without ever running into each other, and show it: the indicator on the side they
        // go blinks, then they move across.
        ASSERT_EQ(OverlappingTraffic(), "") << f * Dt << " s";
        for (const TrafficLane* c : TrafficLane::OnTheRoad()) {
            if (c->changingTo() < 0) continue;
            const bool left = c->lanes[std::size_t(c->changingTo())] < c->lanes[std::size_t(c->lane())];
            const MeshRenderer* lamp = left ? c->leftIndicator.Get() : c->rightIndicator.Get();
            ASSERT_TRUE(lamp);
            signalling += c->signalledFor() < c->signalTime && lamp->color == c->indicatorColor;
            moving += std::fabs(c->transform().position().x - c->lanes[std::size_t(c->lane())]) > 0.5f;
        }
        Counts c = CountPooled();
        peak.activeRoad = std::max(peak.activeRoad, c.activeRoad);
        peak.activeCars = std::max(peak.activeCars, c.activeCars);
        if (f == 20 * Fps) {
            at20 = c;
            startCars = c.activeCars - density->added();
        }
        if (f > 20 * Fps) {
            // Passing keeps the number of cars (only the growth with the distance adds some), and the pool
            // reuses what it has. A car or road piece is spawned ahead (of a template drawn at random) before
            // the one left behind goes back, so a template's spares are those gone back since it was last
            // drawn: a few each at most (8 car and 3 road templates), never a copy per pass.
            ASSERT_EQ(c.activeCars, startCars + density->added());
            ASSERT_LE(c.allCars - c.activeCars, 2 * 8);
            ASSERT_LE(c.allRoad - c.activeRoad, 3 * 3);
        }
    }
    Manager_Game* m = Manager_Game::instance;
    EXPECT_GE(m->passes(), 8) << "a minute of driving passes a good few cars";
    EXPECT_LE(peak.activeRoad, 6);
    float travelled = car->transform().position().z;
    EXPECT_GT(travelled, 1000);
    EXPECT_EQ(density->added(),
              std::min(density->maxExtraCars, int((travelled - startZ) / density->everyMetres)))
        << "the road fills up with the distance driven";
    EXPECT_GT(CountPooled().activeCars, at20.activeCars);
    EXPECT_GT(changes->started(), 3) << "cars change lanes";
    EXPECT_GT(changes->rate(), firstRate) << "ever more often with the distance driven";
    EXPECT_GT(signalling, 0);
    EXPECT_GT(moving, 0);

    // Now drive into the nearest car ahead.
    pilot->SetEnabled(false);
    auto* control = car->GetComponent<CarController>();
    double crashAt = -1;
    for (int f = 0; f < 40 * Fps && crashAt < 0; ++f) {
        if (GameObject* target = NearestTrafficAhead(*car)) {
            float dx = target->transform().position().x - car->transform().position().x;
            control->steerInput = std::clamp(0.4f * dx, -1.0f, 1.0f);
        }
        control->throttleInput = 1;
        engine.Step(Dt);
        if (Manager_Game::instance->crashed()) crashAt = Manager_Game::instance->crashTime();
    }
    ASSERT_GE(crashAt, 0) << "steering into traffic ends the race";
    int score = Manager_Game::instance->score;
    EXPECT_EQ(Preferences::GetInt("coin"), score) << "the coin total is written at the crash";
    while (engine.time < crashAt + 1.05) engine.Step(Dt);
    // The car coasts on after the contact and may pass more cars: they score nothing, so the results, the
    // coins banked and the best score are one number.
    EXPECT_EQ(Manager_Game::instance->score, score);
    EXPECT_EQ(Preferences::GetInt("coin"), score);
    EXPECT_EQ(Preferences::GetInt("Best Score"), score);
    EXPECT_EQ(SaveManager::GetBestScore(), score);
    // The results stay until the menu comes; the pause key cannot put the pause panel over them.
    GameObject* results = engine.ActiveScene().FindPath("Canvas/Leaderboard");
    ASSERT_TRUE(results);
    // Counted in frames: a pause would stop the game clock.
    for (int f = 0; engine.time < crashAt + 4.95; ++f) {
        ASSERT_TRUE(results->activeInHierarchy()) << engine.time - crashAt << " s after the crash";
        Input::InjectKey(Key::Escape, f == Fps);
        engine.Step(Dt);
        ASSERT_EQ(Time::timeScale(), 1) << "paused over the results";
        ASSERT_LT(f, 4 * Fps);
    }
    EXPECT_FALSE(engine.ActiveScene().FindPath("Canvas/PausePanel")->activeInHierarchy());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravik2");
    while (engine.time < crashAt + 5.1) engine.Step(Dt);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravikmenu");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

} // namespace
