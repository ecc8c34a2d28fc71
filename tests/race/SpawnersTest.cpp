/*
 * Checks how road and traffic are laid out and kept going through trigger contacts. Starters place
 * the first pieces or cars and then remove themselves; after that, entering a road piece lays
 * another ahead and leaving it returns it to the pool, while leaving a traffic car scores and
 * spawns a replacement. The fixture supplies the pool that these spawners draw from, and the tests
 * call the trigger handlers directly with a collider on a chosen layer. Spawn3 differs in making
 * plain copies outside the pool.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/physics/Collider.h"
#include "platform/services/ObjectPool.h"
#include "race/RacePool.h"
#include "race/Spawn3.h"
#include "race/Spawn_platform.h"
#include "race/kezdokicsik3.h"
#include "race/kezdoplatform.h"
#include "race/kocsidestroy1.h"
#include "race/rendeltun.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

constexpr float Dt = 0.02f;

// A race scene's bare bones: the pool holder with two road and three traffic templates, the manager,
// and a collider per layer to touch the volumes with.
struct Spawners : ::testing::Test {
    Engine engine;
    Manager_Game* manager = nullptr;
    GameObject* holder = nullptr;
    // Not owned here: the engine's template store made them, and Live and Made use them to
    // recognise pool instances.
    std::vector<GameObject*> roadTemplates, trafficTemplates;

    void SetUp() override {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        SaveManager::bestScore = 0;
        // A fixed seed makes the random picks and offsets repeat from run to run.
        Random::Seed(12345);
        for (int i = 0; i < 2; ++i) {
            GameObject* t = engine.Templates().CreateObject("Road" + std::to_string(i));
            t->AddComponent<Spawn_platform>();
            roadTemplates.push_back(t);
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* t = engine.Templates().CreateObject("Car" + std::to_string(i));
            t->AddComponent<kocsidestroy1>();
            trafficTemplates.push_back(t);
        }
        // The templates must exist by now, since the holder copies their pointers into its lists.
        // The holder in turn comes before any spawner, as a spawner looks for it when it starts.
        holder = MakePoolHolder();
        manager = GameObject::Create("Manager_Game")->AddComponent<Manager_Game>();
        engine.Step(Dt);
    }

    GameObject* MakePoolHolder() {
        // The name is the link: the tests never hand the pool to a spawner, so the holder must
        // carry RacePool::HolderName.
        auto* go = GameObject::Create(std::string(RacePool::HolderName));
        auto* pool = go->AddComponent<ObjectPool>();
        TemplateList road{"road", {}}, traffic{"traffic", {}};
        for (auto* t : roadTemplates) road.templates.push_back(t);
        for (auto* t : trafficTemplates) traffic.templates.push_back(t);
        pool->lists = {traffic, road};
        return go;
    }
    // Instances of one pool list that are active now, in the order they were first made.
    std::vector<GameObject*> Live(const std::vector<GameObject*>& templates) {
        std::vector<GameObject*> out;
        // Scene order stands for creation order, which the tests use to find the newest instance.
        // An instance is recognised by its template's name, so other test objects must not be
        // called Road0 or Car0.
        for (const auto& go : engine.ActiveScene().objects())
            for (auto* t : templates)
                if (go->activeSelf() && go->name == t->name && !go->IsTemplate()) out.push_back(go.get());
        return out;
    }
    // Every instance the pool has made for a list, active or not.
    std::size_t Made(const std::vector<GameObject*>& templates) const {
        auto* pool = holder->GetComponent<ObjectPool>();
        std::size_t n = 0;
        // A returned instance moves from spawned to idle, so the sum does not drop on a despawn
        // and grows only when a new one is made.
        for (auto* t : templates) n += std::size_t(pool->IdleCount(*t) + pool->SpawnedCount(*t));
        return n;
    }

    Collider* Toucher(const char* layer) {
        auto* go = GameObject::Create(std::string("toucher-") + layer);
        go->SetLayer(Layers::NameToLayer(layer));
        return go->AddComponent<BoxCollider>();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Dt) engine.Step(Dt);
    }
    static std::vector<float> Zs(const std::vector<GameObject*>& objects) {
        std::vector<float> z;
        for (auto* o : objects) z.push_back(o->transform().position().z);
        return z;
    }
};

TEST_F(Spawners, RoadStarterLaysFourPiecesAndLeaves) {
    auto* parent = GameObject::Create("Track");
    auto* starter = GameObject::Create("RoadStart", &parent->transform());
    starter->transform().SetPosition({2, 1, 100});
    // The Ref turns empty when the object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> starterRef = starter;
    starter->AddComponent<kezdoplatform>();
    engine.Step(Dt);
    auto live = Live(roadTemplates);
    ASSERT_EQ(live.size(), 4u);
    std::vector<float> z = Zs(live);
    // Pieces are 95.4 apart: 100 plus 95.4, 190.8 and 286.2, and the one at the starter itself is
    // laid last.
    const float expected[] = {195.4f, 290.8f, 386.2f, 100};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(z[std::size_t(i)], expected[i], 1e-3) << "spawn order " << i;
    for (auto* p : live) {
        EXPECT_FLOAT_EQ(p->transform().position().x, 2);
        EXPECT_FLOAT_EQ(p->transform().position().y, 1);
        EXPECT_EQ(p->transform().rotation(), Quaternion::Identity());
        // The pieces hang from the starter's parent and not from the starter, which is gone by
        // now.
        EXPECT_EQ(p->transform().parent(), &parent->transform());
    }
    EXPECT_FALSE(starterRef);
}

TEST_F(Spawners, TrafficStarterWaitsHalfASecondThenPlacesThreeCarsInIncreasingZ) {
    auto* starter = GameObject::Create("TrafficStart");
    starter->transform().SetPosition({1.75f, 0, 10});
    Ref<GameObject> starterRef = starter;
    starter->AddComponent<kezdokicsik3>();
    // 0.46 s and then 0.56 s lie on either side of the half-second wait.
    Run(0.46f);
    EXPECT_TRUE(Live(trafficTemplates).empty());
    Run(0.1f);
    auto live = Live(trafficTemplates);
    ASSERT_EQ(live.size(), 3u);
    std::vector<float> z = Zs(live);
    // Lower ends of the three ranges. A car may lie up to 35 further on, so the ranges cannot
    // overlap and z rises from car to car.
    const float lo[] = {300, 500, 700};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(z[std::size_t(i)], lo[i]);
        EXPECT_LE(z[std::size_t(i)], lo[i] + 35);
        EXPECT_FLOAT_EQ(live[std::size_t(i)]->transform().position().x, 1.75f);
    }
    // Each point has its own draw: the three offsets are not all the same.
    EXPECT_FALSE(z[1] - z[0] == 200 && z[2] - z[1] == 200);
    EXPECT_FALSE(starterRef);
}

TEST_F(Spawners, DrivingOntoAPieceLaysOneAheadAndLeavingReturnsIt) {
    auto* starter = GameObject::Create("RoadStart");
    starter->AddComponent<kezdoplatform>();
    engine.Step(Dt);
    GameObject* first = Live(roadTemplates).back(); // the piece at the starter
    auto* spawner = first->GetComponent<Spawn_platform>();
    ASSERT_TRUE(spawner);
    EXPECT_EQ(spawner->Manager.Get(), holder);
    Collider* car = Toucher("Player");
    spawner->OnTriggerEnter(*car);
    auto live = Live(roadTemplates);
    ASSERT_EQ(live.size(), 5u);
    // The new piece lies 381.3 ahead of the one entered, which is 95.1 beyond the farthest starter
    // piece at 286.2.
    EXPECT_NEAR(Zs(live).back(), 381.3f, 1e-3);
    spawner->OnTriggerEnter(*car); // re-entering lays another
    EXPECT_EQ(Live(roadTemplates).size(), 6u);
    // Leaving gives back just this piece, so six become five; it is switched off and not
    // destroyed, which lets the pool use it again.
    spawner->OnTriggerExit(*car);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Live(roadTemplates).size(), 5u);
}

TEST_F(Spawners, PassingATrafficCarScoresOnceAndKeepsTheCountOfCars) {
    auto* starter = GameObject::Create("TrafficStart");
    starter->AddComponent<kezdokicsik3>();
    Run(0.6f);
    auto live = Live(trafficTemplates);
    ASSERT_EQ(live.size(), 3u);
    GameObject* passed = live[0];
    float z = passed->transform().position().z;
    Collider* car = Toucher("Player");
    passed->GetComponent<kocsidestroy1>()->OnTriggerExit(*car);
    EXPECT_EQ(manager->score, 10);
    EXPECT_EQ(manager->passes(), 1);
    EXPECT_FALSE(passed->activeSelf());
    auto after = Live(trafficTemplates);
    ASSERT_EQ(after.size(), 3u);
    // The new car is spawned before the passed one is despawned, so it is another instance.
    GameObject* fresh = nullptr;
    // The replacement is the one live car that was not there before the pass.
    for (auto* o : after)
        if (std::find(live.begin(), live.end(), o) == live.end()) fresh = o;
    ASSERT_TRUE(fresh);
    float newest = fresh->transform().position().z;
    // The new car goes 620 to 653 beyond the passed one: for a car passed at z 310 that is 930 to
    // 963.
    EXPECT_GE(newest, z + 620);
    EXPECT_LE(newest, z + 653);
}

TEST_F(Spawners, CollidersOnOtherLayersAreIgnoredByEverySpawner) {
    GameObject* road = GameObject::Create("road");
    auto* platform = road->AddComponent<Spawn_platform>();
    GameObject* traffic = GameObject::Create("traffic");
    auto* destroy = traffic->AddComponent<kocsidestroy1>();
    GameObject* box = GameObject::Create("spawner");
    auto* spawn3 = box->AddComponent<Spawn3>();
    spawn3->spawnObjects.push_back(trafficTemplates[0]);
    GameObject* scorer = GameObject::Create("scorer");
    auto* score = scorer->AddComponent<rendeltun>();
    engine.Step(Dt);
    // The counts are taken after the starting frame, so a rise can come only from the contacts
    // below.
    std::size_t roadsBefore = Made(roadTemplates), carsBefore = Made(trafficTemplates);
    for (const char* layer : {"Default", "kocsi", "Trigger", "Floor", "bab", "Wall"}) {
        SCOPED_TRACE(layer);
        Collider* other = Toucher(layer);
        platform->OnTriggerEnter(*other);
        platform->OnTriggerExit(*other);
        destroy->OnTriggerEnter(*other);
        destroy->OnTriggerExit(*other);
        spawn3->OnTriggerEnter(*other);
        score->OnTriggerExit(*other);
        // Destruction takes effect in a later step, so a frame is run before looking.
        engine.Step(Dt);
        EXPECT_TRUE(road->activeSelf());
        EXPECT_TRUE(traffic->activeSelf());
        EXPECT_EQ(box->transform().childCount(), 0);
        EXPECT_FALSE(scorer->IsDestroyRequested());
        EXPECT_EQ(Made(roadTemplates), roadsBefore);
        EXPECT_EQ(Made(trafficTemplates), carsBefore);
        EXPECT_EQ(manager->score, 0);
    }
}

TEST_F(Spawners, Spawn3InstancesAccumulateAsItsChildren) {
    GameObject* volume = GameObject::Create("Spawn3");
    volume->transform().SetPosition({-3, 0, 250});
    auto* s = volume->AddComponent<Spawn3>();
    for (auto* t : trafficTemplates) s->spawnObjects.push_back(t);
    engine.Step(Dt);
    Collider* car = Toucher("Player");
    std::size_t madeBefore = Made(trafficTemplates);
    // The child count rises by one per entry because earlier copies are left in place.
    for (int i = 1; i <= 4; ++i) {
        s->OnTriggerEnter(*car);
        engine.Step(Dt);
        EXPECT_EQ(volume->transform().childCount(), i);
        EXPECT_EQ(s->spawnpont.Get(), volume);
        ASSERT_TRUE(s->obj);
        Vector3 p = s->obj->transform().position();
        EXPECT_FLOAT_EQ(p.x, -3);
        // A copy takes the volume's x and lies between 0 and 4 beyond its z.
        EXPECT_GE(p.z, 250);
        EXPECT_LE(p.z, 254);
        EXPECT_EQ(s->position, p);
    }
    EXPECT_EQ(Made(trafficTemplates), madeBefore) << "plain copies, not pool instances";
}

TEST_F(Spawners, AScoringVolumeScoresOnceAndGoesAtTheEndOfTheFrame) {
    Ref<GameObject> volume = GameObject::Create("rendeltun");
    auto* r = volume->AddComponent<rendeltun>();
    engine.Step(Dt);
    r->OnTriggerExit(*Toucher("Player"));
    EXPECT_EQ(manager->score, 10);
    // The handler only requests the destruction. The object lives until the next step, so it can
    // still be reached here.
    EXPECT_TRUE(volume);
    engine.Step(Dt);
    EXPECT_FALSE(volume);
}

} // namespace
