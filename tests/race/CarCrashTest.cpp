/*
 * Checks how a contact with traffic ends the race: the car is constrained and its points are
 * banked at once, the follow camera and controls stop about a second later, and the menu scene
 * loads five seconds after the first contact. The fixture tests assemble the objects by hand,
 * while the others load the Dravik2 scene. Contacts are made by calling OnTriggerEnter directly,
 * so that timing starts at a known frame, except in the last test, which drives until the
 * simulation produces one.
 */
#include "race/CarCrash.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarCamera.h"
#include "platform/physics/car/CarController.h"
#include "race/kocsidestroy1.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

constexpr float Dt = 0.02f;

// The player's car with its crash handling, the race manager and the follow camera, on flat ground.
struct Crash : ::testing::Test {
    Engine engine;
    GameObject* car = nullptr;
    CarCrash* crash = nullptr;
    CarController* control = nullptr;
    CarCamera* follow = nullptr;
    Manager_Game* manager = nullptr;

    void SetUp() override {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        SaveManager::bestScore = 0;
        manager = GameObject::Create("Manager_Game")->AddComponent<Manager_Game>();
        auto* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        follow = cam->AddComponent<CarCamera>();
        car = GameObject::Create("PlayerCar");
        // This tag marks the player's car. Traffic is told apart by a layer of the same name,
        // while the player's car sits on the Player layer.
        car->tag = "kocsi";
        car->SetLayer(Layers::NameToLayer("Player"));
        car->AddComponent<Rigidbody>();
        control = car->AddComponent<CarController>();
        crash = car->AddComponent<CarCrash>();
        // One frame lets the components run their start code, which fills crash->camera1 before a
        // test reads it.
        engine.Step(Dt);
    }
    Collider* Other(const char* layer) {
        auto* go = GameObject::Create(std::string("other-") + layer);
        go->SetLayer(Layers::NameToLayer(layer));
        return go->AddComponent<BoxCollider>();
    }
    void Run(float seconds) {
        // The slack absorbs rounding in the summed float, so that Run(0.9f) takes 45 steps and not
        // a 46th.
        for (float t = 0; t < seconds - 1e-4f; t += Dt) engine.Step(Dt);
    }
};

TEST_F(Crash, RemembersTheMainCameraAtStart) {
    EXPECT_EQ(crash->camera1.Get(), &follow->gameObject());
}

TEST_F(Crash, ContactsOnOtherLayersDoNotEndTheRace) {
    // The kocsi layer is missing from the list because it is the one that ends the race.
    for (const char* layer : {"Default", "Floor", "Trigger", "Wall", "Player", "bab"})
        crash->OnTriggerEnter(*Other(layer));
    // Six seconds outlasts both the one-second and the five-second stage, so a delayed reaction
    // would show too.
    Run(6);
    EXPECT_FALSE(manager->crashed());
    EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(), 0);
    EXPECT_TRUE(control->canControl);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(Preferences::HasKey("coin"));
}

TEST_F(Crash, TrafficEndsTheRaceInStages) {
    manager->AddOnePoint();
    control->throttleInput = 1;
    crash->OnTriggerEnter(*Other("kocsi"));
    EXPECT_TRUE(manager->crashed());
    EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(),
              int(RigidbodyConstraints::FreezePositionY) | int(RigidbodyConstraints::FreezeRotationX));
    EXPECT_EQ(Preferences::GetInt("coin"), 10);
    // 0.9 s and then 1.1 s after the contact lie on either side of the one-second mark.
    Run(0.9f);
    EXPECT_TRUE(follow->enabled()) << "the view stays live for a second";
    EXPECT_TRUE(control->canControl);
    Run(0.2f);
    EXPECT_FALSE(follow->enabled());
    EXPECT_FALSE(control->canControl);
    EXPECT_EQ(control->throttleInput, 0);
}

TEST(CrashInARace, TwoContactsBankTwiceButTheMenuComesFiveSecondsAfterTheFirst) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    SaveManager::bestScore = 0;
    Engine engine;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravik2"));
    engine.Step(Dt);
    GameObject* car = GameObject::FindWithTag("kocsi");
    ASSERT_TRUE(car);
    auto* crash = car->GetComponent<CarCrash>();
    ASSERT_TRUE(crash);
    auto* traffic = GameObject::Create("traffic");
    traffic->SetLayer(Layers::NameToLayer("kocsi"));
    Collider* other = traffic->AddComponent<BoxCollider>();
    Manager_Game::instance->AddOnePoint();
    double first = engine.time;
    crash->OnTriggerEnter(*other);
    // 15 steps put the second contact 0.3 s after the first, while the car is still under control.
    for (int i = 0; i < 15; ++i) engine.Step(Dt);
    crash->OnTriggerEnter(*other);
    // The total is stored and not added to the old value: adding would leave 20.
    EXPECT_EQ(Preferences::GetInt("coin"), 10) << "within the first second the same total is written";
    while (engine.time < first + 4.9) engine.Step(Dt);
    // If the second contact restarted the countdown, the menu would come at about 5.3 s and the
    // check at 5.05 s would fail.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravik2");
    while (engine.time < first + 5.05) engine.Step(Dt);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravikmenu");
    EXPECT_FALSE(Manager_Game::instance) << "the race's manager went with its scene";
}

TEST(CrashInARace, TheFirstContactThrowsSparksAndTheCarBrakesToAStop) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Engine engine;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravik2"));
    engine.Step(Dt);
    GameObject* car = GameObject::FindWithTag("kocsi");
    ASSERT_TRUE(car);
    auto* crash = car->GetComponent<CarCrash>();
    auto* control = car->GetComponent<CarController>();
    ASSERT_TRUE(crash && control && crash->sparks);
    EXPECT_FALSE(crash->sparks->isPlaying());
    for (int i = 0; i < 150; ++i) {
        control->throttleInput = 1;
        engine.Step(Dt);
    }
    ASSERT_GT(control->speed(), 60);
    auto* traffic = GameObject::Create("traffic");
    traffic->SetLayer(Layers::NameToLayer("kocsi"));
    crash->OnTriggerEnter(*traffic->AddComponent<BoxCollider>());
    EXPECT_TRUE(crash->sparks->isPlaying());
    ASSERT_TRUE(car->GetComponent<AudioSource>());
    EXPECT_FALSE(car->GetComponent<AudioSource>()->oneShots().empty()) << "the crash is heard";
    // Four seconds stay short of the five-second scene change, after which car and control would
    // be dangling.
    for (int i = 0; i < 200; ++i) engine.Step(Dt);
    EXPECT_LT(control->speed(), 5) << "the crashed car does not coast on into more traffic";
}

// Held on the throttle into the car ahead: the two cars touch and do not go into each other.
TEST(CrashInARace, TheCarsTouchAndDoNotGoIntoEachOther) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    // A fixed seed repeats the same random draws, so the drive meets the same traffic in every
    // run.
    Random::Seed(11);
    Engine engine;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravik2"));
    engine.Step(0);
    GameObject* car = GameObject::FindWithTag("kocsi");
    ASSERT_TRUE(car);
    auto* control = car->GetComponent<CarController>();
    auto* chassis = car->GetComponent<BoxCollider>();
    ASSERT_TRUE(control && chassis && !chassis->isTrigger());
    // The traffic car nearest ahead and its solid body.
    auto nearestAhead = [&]() -> const Collider* {
        const Collider* best = nullptr;
        float z = car->transform().position().z, bestDz = 1e9f;
        for (const auto& go : engine.ActiveScene().objects()) {
            if (!go->activeInHierarchy() || !go->GetComponent<kocsidestroy1>()) continue;
            float dz = go->transform().position().z - z;
            // The 3 m margin skips cars that are level with the player or already passed.
            if (dz > 3 && dz < bestDz) {
                bestDz = dz;
                best = go->transform().children()[0]->gameObject().GetComponent<BoxCollider>();
            }
        }
        return best;
    };
    const Collider* target = nullptr;
    double crashAt = -1;
    float deepest = 0;
    // At most 2400 frames, or 40 s, are driven. After a crash the loop goes on for one more second
    // to catch the cars sinking into each other late.
    for (int f = 0; f < 40 * 60 && (crashAt < 0 || engine.time < crashAt + 1); ++f) {
        if (crashAt < 0) target = nearestAhead();
        if (target) {
            float dx = target->transform().position().x - car->transform().position().x;
            // Steering grows with the sideways offset and saturates at 2.5 m: 1 m gives 0.4, and 3
            // m gives 1.2, clamped to 1.
            control->steerInput = std::clamp(0.4f * dx, -1.0f, 1.0f);
        }
        control->throttleInput = 1;
        engine.Step(1.0f / 60);
        if (crashAt < 0 && Manager_Game::instance->crashed()) crashAt = engine.time;
        if (crashAt >= 0 && target && target->gameObject().activeInHierarchy()) {
            Bounds a = chassis->bounds(), b = target->bounds();
            // The overlap on an axis is the smaller far edge minus the larger near edge: spans 0
            // to 4 and 3.9 to 8 share 0.1, and a gap comes out negative.
            float alongRoad = std::min(a.max().z, b.max().z) - std::max(a.min().z, b.min().z);
            float across = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
            // Boxes intersect only if both axes overlap, so the smaller value is the depth.
            // Starting from 0, deepest ignores the negative values of cars that are apart.
            deepest = std::max(deepest, std::min(alongRoad, across));
        }
    }
    ASSERT_GE(crashAt, 0) << "driving into the car ahead ends the race";
    EXPECT_LT(deepest, 0.05f) << "metres the car went into the one it hit";
}

} // namespace
