// The shipped run scene, loaded from its file and played headless: start, coins and missions,
// focus loss, a death with a revive, a death without one, restart and the way back to the menu; then
// the same through its own buttons and keys as a player taps them (game overs are raised through the
// game manager, as the track's pits would), with the stored keys after each step.

#include "game/AudioManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "game/RunSounds.h"
#include "game/StaticData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/data/DataReport.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/Text.h"
#include "player/ChaseController.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"
#include "ui/GUIManager.h"

#include "ShippedScene.h"
#include "TapWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

const std::string Ui = "Game/Canvas/";

class RunScene : public ::testing::Test {
protected:
    void SetUp() override { Velmora::Testing::BeginShippedScene(6); }
    void TearDown() override {
        Velmora::Testing::EndShippedScene();
        Screen::ResetToDefaults();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    // The run's scene with its managers, after its first frame.
    void Open() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        Step();
        game = GameManager::instance.Get();
        data = DataManager::instance.Get();
        gui = GUIManager::instance.Get();
        ASSERT_TRUE(game && data && gui);
        // The track stands still, so the counts are the ones the taps and calls make.
        Velmora::Player::PlayerController::instance->GetComponent<Velmora::Player::RunDriver>()->SetEnabled(
            false);
    }
    GameObject* At(const std::string& path) {
        GameObject* go = engine.ActiveScene().FindPath(Ui + path);
        EXPECT_TRUE(go) << path;
        return go;
    }
    bool Shown(const std::string& path) {
        GameObject* go = engine.ActiveScene().FindPath(Ui + path);
        return go && go->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        GameObject* go = At(path);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The panels shown, of the ones a player moves between.
    std::vector<std::string> Panels() {
        std::vector<std::string> out;
        for (const char* p : {"MainMenu", "HUD", "Pause", "Revive", "EndGame", "Stats", "Missions", "Store"})
            if (Shown(p)) out.push_back(p);
        return out;
    }
    // A tap on the widget, which must take it (nothing drawn over it), then a frame.
    void Tap(const std::string& path) {
        GameObject* target = At(path);
        ASSERT_TRUE(target);
        Selectable* hit = Velmora::Testing::TapWidget(*target);
        ASSERT_TRUE(hit) << path << " took no tap";
        EXPECT_EQ(&hit->gameObject(), target) << path << " is covered by " << hit->gameObject().name;
        Step();
    }
    void Key(Velmora::Platform::Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::InjectKey(k, false);
        Step();
    }
    static int Stored(const char* key) { return Preferences::GetInt(key, -1); }

    Engine engine;
    GameManager* game = nullptr;
    DataManager* data = nullptr;
    GUIManager* gui = nullptr;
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

    // A pit. Two run defibs and one stored one pay for the revive. The vehicle has come some way, as
    // any run that meets a pit has: its start again is a revive, not a restart's fresh track. So early
    // in a run no track lies behind it, and after its five looks for one the revive starts the vehicle
    // again where it stopped (the track finding itself under a revive is a run test's).
    data->AdjustTotalCoins(1, false);
    Velmora::Player::PlayerController::instance->totalMoveDistance = 40;
    Step();
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    const Vector3 stopped = Velmora::Player::PlayerController::instance->transform().position();
    game->TryRevive();
    Step(6); // one look a frame
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_EQ(Velmora::Player::PlayerController::instance->transform().position(), stopped);
    EXPECT_EQ(data->GetTotalCoins(false), 0);

    // Another pit, nothing left to pay with: the run is over and banked.
    data->AddToScore(100);
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    ASSERT_EQ(gui->GetGUIState(), GUIState::EndGame);
    EXPECT_EQ(Preferences::GetInt("Coins"), 60);
    EXPECT_EQ(Preferences::GetInt("PlayCount"), 1);
    // 400 points, less the 20 the revive backed the track up and plus the 10 its five looks on moved it
    // forward, with one mission done: x1.25.
    EXPECT_EQ(Preferences::GetInt("HighScore"), 488);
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

// ---- through the run's own buttons and keys, as a player plays it ------------------------------

using Names = std::vector<std::string>;

TEST_F(RunScene, AWholeRunThroughTheButtons) {
    Preferences::SetInt("Coins", 2480);
    Preferences::SetInt("SecondaryCoins", 3);
    Open();
    EXPECT_EQ(Panels(), (Names{"MainMenu"}));

    // Menu -> run.
    Tap("MainMenu/Play");
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_EQ(gui->GetGUIState(), GUIState::InGame);
    EXPECT_EQ(Panels(), (Names{"HUD"}));
    for (int i = 0; i < 12; ++i) game->CoinCollected(game->CoinCollected(), true);
    data->AddToScore(250);
    EXPECT_EQ(TextAt("HUD/Counts/Coins"), "12");
    EXPECT_EQ(TextAt("HUD/Counts/Score"), "250");
    EXPECT_EQ(Stored("Coins"), 2480);

    // Pause -> resume.
    Tap("HUD/Pause");
    EXPECT_TRUE(game->IsGamePaused());
    EXPECT_EQ(Panels(), (Names{"HUD", "Pause"}));
    EXPECT_EQ(TextAt("Pause/Coins"), "12");
    EXPECT_EQ(TextAt("Pause/Score"), "250");
    Tap("Pause/Resume");
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_EQ(Panels(), (Names{"HUD"}));

    // A pit: two seconds later the revive is offered for the stored defibs.
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    EXPECT_EQ(gui->GetGUIState(), GUIState::Revive);
    EXPECT_EQ(Panels(), (Names{"HUD", "Revive"}));
    EXPECT_EQ(TextAt("Revive/Question"), "Do you want to use 3 defib to revive?\n\nYou have 3 defibs.");
    EXPECT_EQ(TextAt("Revive/Cause"), "You fell into a gap.\nJump across: Up or a swipe up.");
    EXPECT_EQ(Stored("Coins"), 2480) << "nothing banked while a revive may follow";
    Tap("Revive/Yes");
    Step(6); // as many frames as the revive may look for the track
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_EQ(Stored("SecondaryCoins"), 0);
    EXPECT_EQ(Panels(), (Names{"HUD"}));

    // Another pit with nothing to pay with: the end of the run, banked.
    for (int i = 0; i < 8; ++i) game->CoinCollected(1, true);
    game->GameOver(GameOverType::Pit, true);
    Seconds(2.1f);
    EXPECT_EQ(gui->GetGUIState(), GUIState::EndGame);
    EXPECT_EQ(Panels(), (Names{"HUD", "EndGame"}));
    EXPECT_EQ(TextAt("EndGame/Coins"), "20");
    // The revive backed the track up 20 units and looked on 10, which the score gives back.
    EXPECT_EQ(TextAt("EndGame/Score"), "240");
    EXPECT_EQ(TextAt("EndGame/HighScore"), "240");
    EXPECT_EQ(Stored("Coins"), 2500);
    EXPECT_EQ(Stored("PlayCount"), 1);
    EXPECT_EQ(Stored("HighScore"), 240);

    // The store from the end panel: its way back leads to the end panel, not the menu.
    Tap("EndGame/Store");
    EXPECT_EQ(gui->GetGUIState(), GUIState::Store);
    EXPECT_EQ(Panels(), (Names{"Store"}));
    EXPECT_TRUE(Shown("Store/Back"));
    EXPECT_FALSE(Shown("Store/Menu"));
    EXPECT_EQ(TextAt("Store/Title"), "Rookie");
    EXPECT_EQ(TextAt("Store/Coins"), "Purchased\n  (2500 Coins Available)");
    EXPECT_FALSE(Shown("Store/Buy"));
    ASSERT_TRUE(gui->GetStoreItemPreview());
    EXPECT_EQ(gui->GetStoreItemPreview()->layer(), Layers::NameToLayer("UI"));
    Tap("Store/Next");
    EXPECT_EQ(TextAt("Store/Title"), "Drifter");
    EXPECT_EQ(TextAt("Store/Coins"), "Cost: 2500\n  (2500 Coins Available)");
    Tap("Store/Buy");
    EXPECT_EQ(Stored("Coins"), 0);
    EXPECT_EQ(Stored("CharacterPurchased1"), 1);
    EXPECT_EQ(Stored("SelectedCharacter"), 1);
    EXPECT_EQ(TextAt("Store/Coins"), "Purchased\n  (0 Coins Available)");
    EXPECT_FALSE(Shown("Store/Buy"));
    // Too few coins for the next one: a tap on its buy button changes nothing.
    Tap("Store/Next");
    Tap("Store/Buy");
    EXPECT_EQ(Stored("Coins"), 0);
    EXPECT_EQ(Stored("CharacterPurchased2"), -1);
    Tap("Store/Page");
    EXPECT_EQ(TextAt("Store/Title"), "Double Coins");
    EXPECT_EQ(TextAt("Store/Page/Label"), "Characters");
    EXPECT_EQ(TextAt("Store/Coins"), "Cost: 250\n  (0 Coins Available)");
    Tap("Store/Back");
    EXPECT_EQ(gui->GetStoreItemPreview(), nullptr);
    EXPECT_EQ(Panels(), (Names{"HUD", "EndGame"}));

    // Main menu, then the store from there has its way back to the menu.
    Tap("EndGame/Menu");
    EXPECT_EQ(gui->GetGUIState(), GUIState::MainMenu);
    EXPECT_EQ(Panels(), (Names{"MainMenu"}));
    EXPECT_EQ(Stored("Coins"), 0);
    EXPECT_EQ(Stored("PlayCount"), 1) << "banked once";
    Tap("MainMenu/Store");
    EXPECT_TRUE(Shown("Store/Menu"));
    EXPECT_FALSE(Shown("Store/Back"));
    EXPECT_EQ(TextAt("Store/Title"), "Drifter") << "opens on the selection";
    Tap("Store/Menu");
    EXPECT_EQ(Panels(), (Names{"MainMenu"}));

    // The next run starts fresh.
    Tap("MainMenu/Play");
    EXPECT_EQ(data->GetScore(), 0);
    EXPECT_EQ(TextAt("HUD/Counts/Coins"), "0");
    EXPECT_EQ(game->GetCharacter()->name, "Rookie") << "the new selection waits for the next load";
}

TEST_F(RunScene, PauseRestartAndMenuFromPause) {
    Open();
    Tap("MainMenu/Play");
    for (int i = 0; i < 5; ++i) game->CoinCollected(1, true);
    Tap("HUD/Pause");
    Tap("Pause/Restart");
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(Panels(), (Names{"HUD"}));
    EXPECT_EQ(TextAt("HUD/Counts/Coins"), "0");
    EXPECT_EQ(Stored("Coins"), 5);

    // Focus lost: the pause panel comes up by itself and resumes from there.
    engine.PostApplicationFocus(false);
    Step();
    EXPECT_EQ(Panels(), (Names{"HUD", "Pause"}));
    Tap("Pause/Resume");
    EXPECT_FALSE(game->IsGamePaused());

    Tap("HUD/Pause");
    Tap("Pause/Menu");
    EXPECT_EQ(Panels(), (Names{"MainMenu"}));
    EXPECT_FALSE(game->IsGameActive());
    EXPECT_EQ(Stored("PlayCount"), 2);
}

TEST_F(RunScene, DecliningTheReviveEndsTheRun) {
    Preferences::SetInt("SecondaryCoins", 5);
    Open();
    Tap("MainMenu/Play");
    game->CoinCollected(4, true);
    game->GameOver(GameOverType::Wall, true);
    Seconds(2.1f);
    EXPECT_EQ(TextAt("Revive/Cause").rfind("You ran into a wall.\n", 0), 0u) << TextAt("Revive/Cause");
    Tap("Revive/No");
    EXPECT_EQ(Panels(), (Names{"HUD", "EndGame"}));
    EXPECT_EQ(TextAt("EndGame/Cause"), TextAt("Revive/Cause"));
    EXPECT_EQ(Stored("Coins"), 4);
    EXPECT_EQ(Stored("SecondaryCoins"), 5);
    Tap("EndGame/PlayAgain");
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(Panels(), (Names{"HUD"}));
}

TEST_F(RunScene, StatsAndMissionsShowTheirNumbersAndLeadBack) {
    Preferences::SetInt("HighScore", 1234);
    Preferences::SetInt("PlayCount", 7);
    Preferences::SetInt("Mission1", 5);
    Open();
    Tap("MainMenu/Stats");
    EXPECT_EQ(Panels(), (Names{"Stats"}));
    EXPECT_EQ(TextAt("Stats/HighScore"), "1234");
    EXPECT_EQ(TextAt("Stats/PlayCount"), "7");
    Tap("Stats/Back");
    Tap("MainMenu/Missions");
    EXPECT_EQ(Panels(), (Names{"Missions"}));
    EXPECT_EQ(TextAt("Missions/Mission1"), "Score 500 points in one run");
    EXPECT_EQ(TextAt("Missions/Mission2"), "Collect 200 coins in one run");
    EXPECT_EQ(TextAt("Missions/Mission3"), "Play 3 games");
    EXPECT_EQ(TextAt("Missions/Multiplier"), "1.25x");
    Tap("Missions/Back");
    EXPECT_EQ(Panels(), (Names{"MainMenu"}));
}

// Each panel's key shortcuts, from the panel they belong to. A key that opens a panel must not also
// press a button of the panel it opens.
TEST_F(RunScene, KeyShortcutsMoveBetweenThePanels) {
    Preferences::SetInt("SecondaryCoins", 3);
    Open();
    using K = Velmora::Platform::Key;
    struct Press {
        K key;
        Names panels;
        bool dieFirst = false;
    };
    const Press presses[] = {
        {K::T, {"Stats"}},
        {K::Backspace, {"MainMenu"}},
        {K::M, {"Missions"}},
        {K::Backspace, {"MainMenu"}},
        {K::S, {"Store"}},
        {K::Backspace, {"MainMenu"}},
        {K::Return, {"HUD"}},
        {K::Escape, {"HUD", "Pause"}},
        {K::Return, {"HUD"}},
        {K::Escape, {"HUD", "Pause"}},
        {K::R, {"HUD"}},
        {K::Escape, {"HUD", "Pause"}},
        {K::Q, {"MainMenu"}},
        {K::Return, {"HUD"}},
        // A run that has ended has nothing to pause, while its revive is offered or at its end.
        {K::Escape, {"HUD", "Revive"}, true},
        // Revived for the 3 stored defibs, then the end of the run.
        {K::Y, {"HUD"}},
        {K::Escape, {"HUD", "EndGame"}, true},
        {K::S, {"Store"}},
        {K::Backspace, {"HUD", "EndGame"}},
        {K::Q, {"MainMenu"}},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(p.key));
        if (p.dieFirst) {
            game->GameOver(GameOverType::Pit, true);
            Seconds(2.1f);
        }
        Key(p.key);
        Step(6); // a revive may look for the track for five frames
        EXPECT_EQ(Panels(), p.panels);
    }
    EXPECT_EQ(Stored("SecondaryCoins"), 0);
    EXPECT_EQ(Stored("PlayCount"), 3);
}

// The run's sounds: the music at the menu's stored volume from the first run on, a chime per coin of
// either kind, the pick-up sound of a power-up, and one crash for a hit, for a pit, and for the hit
// that ends the run.
TEST_F(RunScene, TheRunsMusicCoinsPickupsAndCrashesAreHeard) {
    Preferences::SetFloat("Musicsave", 0.4f);
    Open();
    AudioSource* music = AudioManager::instance->backgroundAudio.Get();
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->isPlaying());
    GameObject* sounds = engine.ActiveScene().Find("Run Sounds");
    ASSERT_TRUE(sounds && sounds->GetComponent<RunSounds>());
    auto* source = sounds->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    auto heard = [&] {
        std::vector<std::string> clips;
        for (const AudioVoice& v : source->oneShots()) clips.push_back(v.clip ? v.clip->name() : "<none>");
        source->Stop();
        return clips;
    };
    Tap("MainMenu/Play");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_EQ(heard(), Names{});

    game->CoinCollected(1, true);
    game->CoinCollected(1, false);
    game->ActivatePowerUp(PowerUpTypes::CoinMagnet, true);
    EXPECT_EQ(heard(), (Names{"coin", "defib", "pickup"}));

    game->ObstacleCollision(nullptr, {});
    EXPECT_EQ(heard(), Names{"crash"});
    Step();
    game->GameOver(GameOverType::Pit, true);
    EXPECT_EQ(heard(), Names{"crash"});
    Seconds(2.1f);
    // Nothing is heard of hits once the run is over.
    game->ObstacleCollision(nullptr, {});
    EXPECT_EQ(heard(), Names{});

    Tap("EndGame/PlayAgain");
    ASSERT_TRUE(game->IsGameActive());
    game->ObstacleCollision(nullptr, {});
    game->GameOver(GameOverType::Wall, true);
    EXPECT_EQ(heard(), Names{"crash"}) << "the hit that ends a run crashes once";
}

} // namespace
