// The shipped run's follow camera: the menu view glides into the chase view when a run starts, the
// pause holds it and the menu brings the menu view back.

#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/InfiniteObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/services/Screen.h"
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/PlayerController.h"

#include "ShippedScene.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;
using Velmora::Player::CameraController;
using Velmora::Player::PlayerController;

namespace {

class RunCameraScene : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora::Testing::BeginShippedScene(7);
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        Step();
        game = GameManager::instance.Get();
        player = PlayerController::instance.Get();
        camera = CameraController::instance.Get();
        ASSERT_TRUE(game && player && camera);
        // A hit would shake the camera out of the view this test looks at.
        Velmora::Testing::WithoutCollidables(*Velmora::InfiniteGenerator::InfiniteObjectGenerator::instance);
    }
    void TearDown() override { Velmora::Testing::EndShippedScene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }
    // The camera as the vehicle sees it.
    Vector3 FromPlayer() const {
        return player->transform().InverseTransformPoint(camera->transform().position());
    }

    Engine engine;
    GameManager* game = nullptr;
    PlayerController* player = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(RunCameraScene, ARunGlidesFromTheMenuViewToBehindAndAboveTheVehicle) {
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    const Vector3 menu = camera->transform().position();
    Step(30);
    EXPECT_EQ(camera->transform().position(), menu) << "the menu view holds still";
    EXPECT_GT(FromPlayer().z, 0) << "the menu shows the car from the front";

    game->StartGame(false);
    ASSERT_TRUE(camera->IsTransitioning());
    float last = Vector3::Distance(FromPlayer(), camera->inGamePosition);
    int frames = 0, approaching = 0;
    while (camera->IsTransitioning() && frames < 600) {
        Step();
        ++frames;
        float now = Vector3::Distance(FromPlayer(), camera->inGamePosition);
        approaching += now < last;
        last = now;
    }
    EXPECT_FALSE(camera->IsTransitioning());
    EXPECT_GT(frames, 20) << "a glide a player can see, not a cut";
    EXPECT_GT(approaching, frames / 2);
    EXPECT_TRUE(camera->IsInGameTransform());
    Vector3 chase = FromPlayer();
    EXPECT_LT(chase.z, -3);
    EXPECT_GT(chase.y, 1.5f);
    // Looking the way the vehicle runs, and down at it.
    EXPECT_GT(Vector3::Dot(camera->transform().forward(), player->transform().forward()), 0.9f);
    EXPECT_LT(camera->transform().forward().y, -0.1f);

    // Following on: the run keeps the camera in the chase view.
    Step(120);
    EXPECT_LT(Vector3::Distance(FromPlayer(), camera->inGamePosition), 0.5f);

    game->PauseGame(true);
    EXPECT_FALSE(camera->enabled());
    game->PauseGame(false);
    EXPECT_TRUE(camera->enabled());

    // Leaving from the pause panel ends the run and puts the menu view back for the next glide.
    game->PauseGame(true);
    game->BackToMainMenu(false);
    Step(10);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->transform().position(), menu);
}

// After a run that ended away from the start (a lane over, round a junction), the menu shows what
// a fresh scene shows: the vehicle, the chaser and a new track at the start, in the menu's view.
TEST_F(RunCameraScene, BackAtTheMenuAfterARunTheViewIsOfTheStartAgain) {
    using Velmora::InfiniteGenerator::InfiniteObjectGenerator;
    using Velmora::Player::ChaseController;
    InfiniteObjectGenerator* generator = InfiniteObjectGenerator::instance.Get();
    ChaseController* chaser = ChaseController::instance.Get();
    ASSERT_TRUE(generator && chaser);
    auto firstPlatform = [&] {
        std::vector<InfiniteObjectGenerator::PlacedPiece> pieces;
        generator->GetPlacedPieces(pieces);
        for (const auto& piece : pieces)
            if (piece.type == ObjectType::Platform && piece.location == ObjectLocation::Center)
                return piece.object->transform().position();
        return Vector3(1e9f, 1e9f, 1e9f);
    };
    const Vector3 menu = camera->transform().position(), vehicle = player->transform().position();
    const Vector3 track = firstPlatform(), chaserAt = chaser->transform().position();

    game->StartGame(false);
    Step();
    player->ChangeSlots(true);
    Step(240);
    player->Turn(true, false); // off the track: the run ends there
    Step(180);
    ASSERT_FALSE(game->IsGameActive());
    ASSERT_NE(player->transform().position(), vehicle);
    game->DeclineRevive();
    game->BackToMainMenu(false);
    Step(10);

    EXPECT_EQ(camera->transform().position(), menu);
    EXPECT_TRUE(Vector3::Approximately(player->transform().position(), vehicle, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(player->transform().forward(), Vector3::Forward(), 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(chaser->transform().position(), chaserAt, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(firstPlatform(), track, 1e-3f)) << "a fresh track from the start";
    EXPECT_TRUE(Vector3::Approximately(generator->GetSpawnDirection(), Vector3::Forward(), 1e-4f));

    // The next run starts on that track, gliding from the menu view.
    game->StartGame(false);
    Step();
    EXPECT_TRUE(camera->IsTransitioning());
    EXPECT_TRUE(Vector3::Approximately(firstPlatform(), track, 0.5f));
    Step(60);
    EXPECT_TRUE(game->IsGameActive());
}

} // namespace
