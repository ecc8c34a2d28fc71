// The shipped run scene's collidables and the runner's contact route, loaded from the data files
// and played headless.

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectManager.h"
#include "objects/CoinObject.h"
#include "objects/MovingObstacleObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PlatformObject.h"
#include "objects/PowerUpObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneManager.h"
#include "platform/media/Animation.h"
#include "platform/media/AnimationState.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "player/ProjectileManager.h"
#include "player/ProjectileObject.h"

#include "ShippedScene.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;
using namespace Velmora::InfiniteObjects;

namespace {

// Plays shipped obstacles, coins and the player's gun against the real run scene, one fixed frame
// at a time. SetUp loads the scene and picks up the game and player singletons; a test then starts
// the run, puts a template copy on a platform of its own with PlaceOnNewPlatform, and brings that
// platform to the runner with Drive. Outcomes are read from the game's collision event, the
// level's coin count and the objects' own state. Drive moves whatever platform was placed last, so
// a placement has to come before it.
class RunCollidablesScene : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora::Testing::BeginShippedScene(14);
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        // The singletons are read only after a first frame has run. A failed assertion in SetUp
        // keeps the test body from running, so tests use game and player unchecked.
        Step();
        game = GameManager::instance;
        ASSERT_TRUE(game);
        player = Velmora::Player::PlayerController::instance;
        ASSERT_TRUE(player);
    }
    void TearDown() override { Velmora::Testing::EndShippedScene(); }
    // Frames last 1/60 s, so Step(30) is half a second and Step(180) three seconds, however fast
    // the test itself runs.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }

    // A platform of three lanes starting `z` ahead, with the shipped template `name` placed on it
    // `along` units in, centre lane, as the generator places it.
    template <typename T> T* PlaceOnNewPlatform(const char* name, float z, float along) {
        GameObject* go = GameObject::Create("Test Platform");
        go->SetLayer(Layers::NameToLayer("Platform"));
        go->transform().SetPosition({0, 0, z});
        auto* ground = go->AddComponent<BoxCollider>();
        ground->SetSize({6, 1, 20});
        // The box reaches from the platform's origin to 20 units ahead of it, and its top lies at
        // y = 0, the height objects are placed at.
        ground->SetCenter({0, -0.5f, 10});
        platform = go->AddComponent<PlatformObject>();
        GameObject* tmpl = engine.Templates().Find(name, true);
        // An expectation rather than an assertion, because gtest's fatal assertions need a
        // function returning void. Callers therefore check for null themselves.
        EXPECT_NE(tmpl, nullptr) << name;
        if (!tmpl) return nullptr;
        T* placed = Instantiate(*tmpl)->GetComponent<T>();
        placed->SetParent(nullptr);
        Vector3 lane = placed->GetSpawnSlot({2, 0, 0}, 2);
        // The position is in world space: a platform at z = 2 with along = 10 puts the object at z
        // = 12, plus its lane offset.
        placed->Orient(platform, Vector3{0, 0, z + along} + lane, Quaternion::Identity());
        placed->Activate();
        return placed;
    }
    // The track towards the runner, as the run driver moves it.
    void Drive(float seconds, float speed = 10) {
        // At the default speed each frame covers 1/6 unit, so Drive(2.5f) is 150 frames and 25
        // units. The platform moves before the step, so every frame plays with the new position.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            platform->transform().SetPosition(platform->transform().position() - Vector3{0, 0, speed / 60});
            Step();
        }
    }

    // gtest builds a new fixture for each test, so no engine state carries over through this
    // member. It outlives TearDown, which still needs the engine.
    Engine engine;
    PlatformObject* platform = nullptr;
    GameManager* game = nullptr;
    Velmora::Player::PlayerController* player = nullptr;
};

TEST_F(RunCollidablesScene, EveryCharacterCarriesAKinematicBodyAndAGun) {
    for (const char* name : {"Rookie", "Drifter", "Nitro"}) {
        SCOPED_TRACE(name);
        // The templates are checked rather than the scene's player, so each character is covered
        // whichever one the scene runs with.
        GameObject* prefab = engine.Templates().Find(name, true);
        ASSERT_NE(prefab, nullptr);
        auto* body = prefab->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->useGravity());
        auto* gun = prefab->GetComponent<Velmora::Player::ProjectileManager>();
        ASSERT_NE(gun, nullptr);
        EXPECT_TRUE(gun->projectilePrefab);
    }
}

TEST_F(RunCollidablesScene, TheRunnersShotFliesDownTheTrackAndComesBack) {
    auto* gun = player->GetComponent<Velmora::Player::ProjectileManager>();
    ASSERT_NE(gun, nullptr);
    game->StartGame(false);
    Step();
    gun->Fire();
    // The shot appears only after the gun's delay; the extra 0.1 s is six frames of margin.
    Step(static_cast<int>((gun->fireDelay + 0.1f) * 60));
    ASSERT_EQ(gun->Pool().size(), 1u);
    Velmora::Player::ProjectileObject* shot = gun->Pool()[0].Get();
    ASSERT_TRUE(shot->IsActive());
    float z = shot->transform().position().z;
    Step(10);
    EXPECT_GT(shot->transform().position().z, z);
    // Distance over speed is the flight time in seconds, times 60 for frames. The five extra
    // frames make up for the truncated fraction.
    Step(static_cast<int>(shot->destroyDistance / shot->speed * 60) + 5);
    EXPECT_FALSE(shot->IsActive());
    // A spent shot must be the player's child again, or the next one would not start out from the
    // vehicle.
    EXPECT_EQ(shot->transform().parent(), &player->transform());
}

TEST_F(RunCollidablesScene, TheShippedCoinRowIsCollectedCoinByCoinAndIsWholeAgainNextTime) {
    game->StartGame(false);
    auto* row = PlaceOnNewPlatform<CoinObject>("Coin Row", 2, 0);
    ASSERT_NE(row, nullptr);
    std::vector<CoinObject*> coins;
    row->gameObject().GetComponentsInChildren(coins);
    ASSERT_EQ(coins.size(), 6u); // the root and five
    // The platform goes from z = 2 to about -23, which takes its whole 20 units past the runner.
    Drive(2.5f);
    EXPECT_EQ(DataManager::instance->GetLevelCoins(true), 5);
    platform->Deactivate();
    EXPECT_FALSE(row->IsActive());
    platform->Activate();
    row->Orient(platform, platform->transform().position(), Quaternion::Identity());
    row->Activate();
    // Index 0 is the row's own component, which is not its own child, so the check starts at 1.
    for (std::size_t i = 1; i < coins.size(); ++i) {
        EXPECT_TRUE(coins[i]->gameObject().activeInHierarchy()) << i;
        EXPECT_EQ(coins[i]->transform().parent(), &row->transform()) << i;
    }
}

TEST_F(RunCollidablesScene, AShotBarrierFallsApartAndIsWholeAgainAfterItsRelease) {
    auto* gun = player->GetComponent<Velmora::Player::ProjectileManager>();
    game->StartGame(false);
    auto* barrier = PlaceOnNewPlatform<ObstacleObject>("Barrier", 2, 10);
    ASSERT_NE(barrier, nullptr);
    ASSERT_TRUE(barrier->isDestructible);
    Step();
    gun->Fire();
    Step(45); // the delay, the flight and the destruction's own delay
    EXPECT_FALSE(barrier->CollidesWithPlayer());
    Animation* clip = barrier->destructionAnimation.Get();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPlaying("Destruction"));
    EXPECT_TRUE(barrier->destructionParticles->isPlaying());
    Transform* left = barrier->transform().Find("Left");
    ASSERT_NE(left, nullptr);
    Step(20);
    EXPECT_LT(left->localPosition().x, -0.9f); // falling apart

    int hits = 0;
    // Only this barrier counts, since the event reports other obstacles too.
    game->OnObstacleCollision.Add([&](ObstacleObject* o, Vector3) { hits += o == barrier; });
    // Twenty units take the barrier from z = 12 to -8, right through the runner's place, so a
    // barrier that still collided would be reported.
    Drive(2);
    EXPECT_EQ(hits, 0);

    // Releasing the platform releases the barrier on it, which must undo the destruction: the left
    // half returns from beyond -0.9 to its rest at -0.5.
    platform->Deactivate();
    EXPECT_TRUE(barrier->CollidesWithPlayer());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_NEAR(left->localPosition().x, -0.5f, 1e-3f);
}

TEST_F(RunCollidablesScene, TheOncomingCarWaitsThenDrivesAtTheRunnerAndIsReported) {
    game->StartGame(false);
    auto* car = PlaceOnNewPlatform<MovingObstacleObject>("Oncoming Car", 40, 15);
    ASSERT_NE(car, nullptr);
    std::vector<Vector3> hits;
    game->OnObstacleCollision.Add([&](ObstacleObject* o, Vector3 p) {
        if (o == car) hits.push_back(p);
    });
    // The car stands at z = 55 here, too far off to set out.
    Step(30);
    EXPECT_FALSE(car->IsMoving());
    Drive(3.1f); // 30 units off now
    EXPECT_TRUE(car->IsMoving());
    // The test no longer moves the platform, so the car has to cover the remaining distance by
    // itself.
    Step(180);
    // Exactly one report: overlapping the runner for several frames must not count as several
    // hits.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(car->transform().position().z, 0.0f); // through and past
}

TEST_F(RunCollidablesScene, TheCatalogueTakesTheShippedCollidablesAndItsCopiesKeepTheirCoinsHome) {
    auto* catalogue =
        GameObject::Create("Catalogue")->AddComponent<Velmora::InfiniteGenerator::InfiniteObjectManager>();
    auto find = [&](const char* name) {
        return engine.Templates().Find(name, true)->GetComponent<InfiniteObject>();
    };
    catalogue->obstacles = {find("Barrier"), find("Low Crate"), find("Oncoming Car")};
    catalogue->coins = {find("Coin Row"), find("Coin"), find("Gem")};
    catalogue->powerUps = {find("Double Coins Pickup"), find("Magnet Pickup"), find("Shield Pickup"),
                           find("Boost Pickup")};
    // The capture has to exist before Init, or errors logged there would be missed.
    LogCapture log;
    catalogue->Init();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Lines().front().text;
    // 7 is 1 + 2 + 4, so three slot bits are set.
    EXPECT_EQ(find("Barrier")->GetSlotPositionsMask(), 7);
    EXPECT_EQ(find("Magnet Pickup")->GetPowerUpType(), PowerUpTypes::CoinMagnet);

    game->StartGame(false);
    // Index 0 is the first entry of the coins list, the row. The cast relies on that list holding
    // coin objects.
    auto* row = static_cast<CoinObject*>(catalogue->ObjectFromPool(0, ObjectType::Coin));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsActive());
    std::vector<CoinObject*> coins;
    // The pooled copy is still inactive, so inactive children have to be asked for.
    row->gameObject().GetComponentsInChildren(coins, true);
    ASSERT_EQ(coins.size(), 6u);
    // Home must be the copy's root; a link left pointing into the template would send collected
    // coins there.
    for (std::size_t i = 1; i < coins.size(); ++i)
        EXPECT_EQ(coins[i]->GetStartParent(), &row->transform()) << i;

    PlaceOnNewPlatform<CoinObject>("Coin", 2, 18); // just for the platform
    row->Orient(platform, platform->transform().position(), Quaternion::Identity());
    row->Activate();
    Drive(2.5f);
    // Five from the row and one from the single coin, which starts at z = 20 and also passes the
    // runner within the 25 units.
    EXPECT_EQ(DataManager::instance->GetLevelCoins(true), 6);
    platform->Deactivate();
    // The copy is idle again and the catalogue hands out the same one, whole.
    EXPECT_EQ(catalogue->ObjectFromPool(0, ObjectType::Coin), row);
    for (std::size_t i = 1; i < coins.size(); ++i)
        EXPECT_EQ(coins[i]->transform().parent(), &row->transform()) << i;
}

} // namespace
