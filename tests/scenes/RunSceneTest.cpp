// The shipped run scene, loaded from its file and played headless: start, coins and missions,
// focus loss, a death with a revive, a death without one, restart and the way back to the menu.

#include "game/AudioManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "game/StaticData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/DataPaths.h"
#include "platform/data/DataReport.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/widgets/Text.h"
#include "player/ChaseController.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"
#include "ui/GUIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

class RunScene : public ::testing::Test {
protected:
    void SetUp() override {
        // $VELMORA_DATA under ctest, else the source tree's data.
        DataPaths::SetDataDirectory(DataPaths::DataDirectory());
        SceneManager::ForgetCache();
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Random::Seed(6);
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }

    Engine engine;
};

TEST_F(RunScene, IsListedAndLoadsWithoutComplaint) {
    ASSERT_GE(SceneManager::List().IndexOf("RunScene"), 0);
    LogCapture log;
    DataReport report;
    ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene", &report)) << report.ToString();
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Lines().front().text;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Lines().front().text;
    ASSERT_TRUE(StaticData::instance);
    EXPECT_TRUE(StaticData::instance->Validate());
}

TEST_F(RunScene, PlaysARunFromStartToTheMenu) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
    Step();
    GameManager* game = GameManager::instance;
    DataManager* data = DataManager::instance;
    GUIManager* gui = GUIManager::instance;
    AudioManager* audio = AudioManager::instance;
    ASSERT_TRUE(game && data && gui && audio && MissionManager::instance);
    // The track stands still, so the score is what the calls below make; the driver's scene test
    // moves it.
    Velmora::Player::PlayerController::instance->GetComponent<Velmora::Player::RunDriver>()->SetEnabled(
        false);

    // Start-up: the first character and the chaser are out, the menu shows, the music waits.
    ASSERT_TRUE(game->GetCharacter());
    EXPECT_EQ(game->GetCharacter()->name, "Rookie");
    ASSERT_TRUE(game->GetChaseController());
    EXPECT_EQ(gui->GetGUIState(), GUIState::MainMenu);
    ASSERT_TRUE(audio->backgroundAudio);
    EXPECT_FALSE(audio->backgroundAudio->isPlaying());
    EXPECT_FLOAT_EQ(audio->backgroundAudio->volume, 0.7f);
    EXPECT_EQ(data->GetCharacterCost(1), 2500);
    EXPECT_EQ(data->GetPowerUpCost(PowerUpTypes::Invincibility), 400);
    EXPECT_EQ(data->GetPowerUpLength(PowerUpTypes::DoubleCoin), 10.0f);

    game->StartGame(false);
    EXPECT_EQ(gui->GetGUIState(), GUIState::InGame);
    EXPECT_TRUE(audio->backgroundAudio->isPlaying());
    EXPECT_TRUE(game->GetChaseController()->IsChasing());
    for (int i = 0; i < 60; ++i) game->CoinCollected(game->CoinCollected(), true);
    game->CoinCollected(2, false);
    data->AddToScore(300);
    Seconds(0.3f);
    GameObject* banner = engine.ActiveScene().FindPath("Game/Canvas/Banner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->transform().Find("Text")->gameObject().GetComponent<Text>()->text,
              "Mission complete: 50 coins!");
    EXPECT_EQ(MissionManager::instance->GetMission(1), MissionType::CompetentCoinCollector);

    // The phone rings: the run pauses and stays paused when the game comes back.
    engine.PostApplicationFocus(false);
    Step();
    EXPECT_EQ(gui->GetGUIState(), GUIState::Pause);
    engine.PostApplicationFocus(true);
    Step();
    EXPECT_TRUE(game->IsGamePaused());
    game->PauseGame(false);

    // A pit. Two run defibs and one stored one pay for the revive, which lands on the platform.
    data->AdjustTotalCoins(1, false);
    Step();
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    game->TryRevive();
    Step(2);
    ASSERT_TRUE(game->IsGameActive());
    {
        Vector3 revived = Velmora::Player::PlayerController::instance->transform().position();
        RaycastHit ground;
        ASSERT_TRUE(Physics::Raycast(revived + Vector3::Up() * 100, Vector3::Down(), ground, INFINITY,
                                     Layers::Mask({"Platform"})));
        // Capsule centre 1 above the feet, and half a unit clear.
        EXPECT_NEAR(revived.y, ground.point.y + 1 + 0.5f, 1e-3f);
    }
    EXPECT_EQ(data->GetTotalCoins(false), 0);

    // Another pit, nothing left to pay with: the run is over and banked.
    data->AddToScore(100);
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    ASSERT_EQ(gui->GetGUIState(), GUIState::EndGame);
    EXPECT_EQ(Preferences::GetInt("Coins"), 60);
    EXPECT_EQ(Preferences::GetInt("PlayCount"), 1);
    // 400 points, less the 20 the revive backed the track up, with one mission done: x1.25.
    EXPECT_EQ(Preferences::GetInt("HighScore"), 475);
    EXPECT_FALSE(audio->backgroundAudio->isPlaying());

    game->RestartGame(false);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(data->GetScore(), 0);
    game->PauseGame(true);
    game->BackToMainMenu(false);
    EXPECT_EQ(gui->GetGUIState(), GUIState::MainMenu);
    EXPECT_FALSE(game->IsGameActive());
    EXPECT_EQ(Preferences::GetInt("PlayCount"), 2);
    EXPECT_EQ(Preferences::GetInt("Coins"), 60);
}

TEST_F(RunScene, ALoadAgainSpawnsTheNewSelectionAndKeepsTheBankedCoins) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
    Step();
    GameManager* game = GameManager::instance;
    DataManager* data = DataManager::instance;
    game->StartGame(false);
    for (int i = 0; i < 40; ++i) game->CoinCollected(1, true);
    game->GameOver(GameOverType::Wall, true);
    Seconds(2.1f);
    ASSERT_EQ(GUIManager::instance->GetGUIState(), GUIState::EndGame);

    // The store: top the banked 40 up to the price, pay for the second car and pick it.
    data->AdjustTotalCoins(2500 - 40, true);
    data->AdjustTotalCoins(-data->GetCharacterCost(1), true);
    data->PurchaseCharacter(1);
    data->SetSelectedCharacter(1);
    EXPECT_EQ(game->GetCharacter()->name, "Rookie");

    SceneManager::LoadScene("RunScene");
    Step(2);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_NE(GameManager::instance.Get(), game);
    EXPECT_EQ(GameManager::instance->GetCharacter()->name, "Drifter");
    EXPECT_EQ(GameObject::Find("Rookie"), nullptr);
    EXPECT_EQ(DataManager::instance->GetTotalCoins(true), 0);
    EXPECT_EQ(DataManager::instance->GetPlayCount(), 1);
    EXPECT_EQ(DataManager::instance->GetCharacterCost(1), -1);
}

} // namespace
