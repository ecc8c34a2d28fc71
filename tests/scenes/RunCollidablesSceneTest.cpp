// The shipped run scene's collidables and the runner's contact route, loaded from the data files
// and played headless.

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "player/ProjectileManager.h"
#include "player/ProjectileObject.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

class RunCollidablesScene : public ::testing::Test {
protected:
    void SetUp() override {
        DataPaths::SetDataDirectory(DataPaths::DataDirectory());
        SceneManager::ForgetCache();
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Random::Seed(14);
        Log::SetEcho(false);
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        Step();
        game = GameManager::instance;
        ASSERT_TRUE(game);
        player = Velmora::Player::PlayerController::instance;
        ASSERT_TRUE(player);
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }

    Engine engine;
    GameManager* game = nullptr;
    Velmora::Player::PlayerController* player = nullptr;
};

TEST_F(RunCollidablesScene, EveryCharacterCarriesAKinematicBodyAndAGun) {
    for (const char* name : {"Rookie", "Drifter", "Nitro"}) {
        SCOPED_TRACE(name);
        GameObject* prefab = engine.Templates().Find(name, true);
        ASSERT_NE(prefab, nullptr);
        auto* body = prefab->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(body->useGravity);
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
    Step(static_cast<int>((gun->fireDelay + 0.1f) * 60));
    ASSERT_EQ(gun->Pool().size(), 1u);
    Velmora::Player::ProjectileObject* shot = gun->Pool()[0].Get();
    ASSERT_TRUE(shot->IsActive());
    float z = shot->transform().position().z;
    Step(10);
    EXPECT_GT(shot->transform().position().z, z);
    Step(static_cast<int>(shot->destroyDistance / shot->speed * 60) + 5);
    EXPECT_FALSE(shot->IsActive());
    EXPECT_EQ(shot->transform().parent(), &player->transform());
}

} // namespace
