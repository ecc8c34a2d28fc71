#pragma once

// Builds a run scene in code: the managers, the generator, input, camera and character templates,
// with collaborators that write what the game manager asks of them into one journal.

#include "game/AudioManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "game/StaticData.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/PowerUpManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/widgets/Material.h"
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/InputController.h"
#include "player/PlayerController.h"
#include "ui/GUIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Testing {

using namespace Velmora::Platform;
using namespace Velmora::Game;

std::vector<std::string>& Journal();
std::string Name(GameOverType t);
std::string Name(GUIState s);
// Entries of the journal that start with the prefix.
int CountOf(const std::string& prefix);

class RecordingPlayer : public Player::PlayerController {
    VELMORA_COMPONENT(RecordingPlayer)
public:
    // The double skips the vehicle's set-up, which would switch it off until a run starts, so
    // every call the game manager makes reaches the journal.
    void Init() override {}
    void StartGame() override { Journal().push_back("player.StartGame"); }
    void GameOver(GameOverType t) override { Journal().push_back("player.GameOver(" + Name(t) + ")"); }
    void ResetValues(bool revive) override {
        Journal().push_back(std::string("player.ResetValues(") + (revive ? "true" : "false") + ")");
    }
    void UpdateForwardVector(Vector3 f) override {
        Journal().push_back("player.UpdateForwardVector");
        PlayerController::UpdateForwardVector(f);
    }
    void ActivatePowerUp(PowerUpTypes type, bool activate) override {
        Journal().push_back(std::string("player.ActivatePowerUp(") + (activate ? "true" : "false") + ")");
        powerUpCalls.push_back({type, activate});
    }
    void CoinCollected(bool primaryCoin) override {
        Journal().push_back(std::string("player.CoinCollected(") + (primaryCoin ? "primary" : "secondary") +
                            ")");
    }
    // Every power-up switched on or off, in order.
    std::vector<std::pair<PowerUpTypes, bool>> powerUpCalls;
};

class RecordingGenerator : public InfiniteGenerator::InfiniteObjectGenerator {
    VELMORA_COMPONENT(RecordingGenerator)
public:
    bool startupObjectsShown = false;
    // Called on each PrepareForRevive, so a test can lay a platform after some attempts.
    std::function<void(int)> onPrepare;
    int prepares = 0;
    void StartGame() override { Journal().push_back("generator.StartGame"); }
    void PrepareForRevive(bool again) override {
        Journal().push_back(std::string("generator.PrepareForRevive(") + (again ? "true" : "false") + ")");
        if (onPrepare) onPrepare(prepares);
        ++prepares;
    }
    void ResetValues() override { Journal().push_back("generator.ResetValues"); }
    bool ShowStartupObjects(bool tutorial) override {
        Journal().push_back(std::string("generator.ShowStartupObjects(") + (tutorial ? "true" : "false") +
                            ")");
        return startupObjectsShown;
    }
    void SpawnObjectRun(bool) override { Journal().push_back("generator.SpawnObjectRun"); }
    void ReadyFromReset() override { Journal().push_back("generator.ReadyFromReset"); }
};

class RecordingChase : public Player::ChaseController {
    VELMORA_COMPONENT(RecordingChase)
public:
    void StartGame() override {
        Journal().push_back("chase.StartGame");
        ChaseController::StartGame();
    }
    void GameOver(GameOverType t) override {
        Journal().push_back("chase.GameOver(" + Name(t) + ")");
        ChaseController::GameOver(t);
    }
    void Reset(bool revive) override {
        Journal().push_back(std::string("chase.Reset(") + (revive ? "true" : "false") + ")");
        ChaseController::Reset(revive);
    }
};

class RecordingInput : public Player::InputController {
    VELMORA_COMPONENT(RecordingInput)
public:
    void StartGame() override {
        Journal().push_back("input.StartGame");
        InputController::StartGame();
    }
    void GameOver() override {
        Journal().push_back("input.GameOver");
        InputController::GameOver();
    }
};

// Keeps what the game asked the HUD to show, since the fixture's GUI has no labels.
class RecordingGUI : public GUIManager {
    VELMORA_COMPONENT(RecordingGUI)
public:
    void ShowGUI(GUIState s) override {
        Journal().push_back("gui." + Name(s));
        GUIManager::ShowGUI(s);
    }
    void ShowInGameMissionCompletePanel(const std::string& text) override {
        Journal().push_back("gui.MissionComplete(" + text + ")");
        missionCompleteText = text;
        GUIManager::ShowInGameMissionCompletePanel(text);
    }
    void SetInGameScore(int score) override {
        inGameScore = score;
        GUIManager::SetInGameScore(score);
    }
    void SetInGameCoinCount(int coins, bool primaryCoin) override {
        (primaryCoin ? inGameCoins : inGameSecondaryCoins) = coins;
        GUIManager::SetInGameCoinCount(coins, primaryCoin);
    }
    int GetInGameScore() const { return inGameScore; }
    int GetInGameCoinCount(bool primaryCoin) const {
        return primaryCoin ? inGameCoins : inGameSecondaryCoins;
    }
    const std::string& GetMissionCompleteText() const { return missionCompleteText; }

private:
    int inGameScore = 0;
    int inGameCoins = 0;
    int inGameSecondaryCoins = 0;
    std::string missionCompleteText;
};

// Runs a function from inside the frame's update, as a trigger or a button would.
class FrameHook : public Behaviour {
    VELMORA_COMPONENT(FrameHook)
public:
    std::function<void()> action;
    void OnUpdate() override {
        if (auto a = std::move(action)) {
            action = nullptr;
            a();
        }
    }
};

struct RunSetup {
    int reviveCost = 5;
    int characters = 2;
    bool chase = true;
    bool allowRevives = true;
    bool enableAllPowerUps = false;
    bool instantGUINotification = true;
    float scoreMultiplierIncrement = 0.5f;
    float musicVolume = 0.8f;
    // Goals by MissionType; large goals keep missions out of tests that are not about them.
    std::vector<int> missionGoals = std::vector<int>(12, 1000000);
};

class RunFixture : public ::testing::Test {
protected:
    static constexpr float Frame = 0.02f;

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    StaticData* staticData = nullptr;
    DataManager* data = nullptr;
    MissionManager* missions = nullptr;
    RecordingGUI* gui = nullptr;
    AudioManager* audio = nullptr;
    PowerUpManager* powerUps = nullptr;
    RecordingGenerator* generator = nullptr;
    RecordingInput* input = nullptr;
    Player::CameraController* camera = nullptr;
    AudioSource* music = nullptr;
    AudioSource* buySound = nullptr;
    GameManager* game = nullptr;
    FrameHook* hook = nullptr;
    std::vector<GameObject*> characterTemplates;

    void SetUp() override;
    void TearDown() override;
    // A new empty engine and preference store, for the next case of a table.
    void Fresh();

    // Creates the scene objects (hooks of creation run now, start-up in the first Step).
    void Build(const RunSetup& setup = {});
    // Build and run the first frame.
    void Load(const RunSetup& setup = {}) {
        Build(setup);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Frame);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Frame + 0.5f)); }
    // Runs the action inside the next frame's update, then finishes that frame.
    void InFrame(std::function<void()> action) {
        hook->action = std::move(action);
        Step();
    }
    // A game over by a pit, through its end of frame and the panel delay.
    void EndRun() {
        InFrame([this] { game->GameOver(GameOverType::Pit, true); });
        StepSeconds(2.1f);
    }
    Player::PlayerController* Player() const { return Player::PlayerController::instance; }
};

} // namespace Velmora::Testing
