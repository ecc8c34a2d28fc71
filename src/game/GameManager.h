#pragma once

#include "game/Enumerations.h"
#include "game/Events.h"
#include "game/StartOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

namespace Velmora::InfiniteGenerator {
class InfiniteObjectGenerator;
}
namespace Velmora::InfiniteObjects {
class ObstacleObject;
}
namespace Velmora::Player {
class CameraController;
class ChaseController;
class InputController;
class PlayerAnimation;
class PlayerController;
} // namespace Velmora::Player

namespace Velmora::Game {

class AudioManager;
class DataManager;
class GUIManager;
class MissionManager;
class PowerUpManager;

// The spine of a run: spawns the character and the chase object, starts, pauses, ends, revives and
// restarts the run, and owns the events the rest of the run listens to. The scene's buttons call
// the run operations.
class GameManager : public Platform::Behaviour, public Platform::Singleton<GameManager> {
    VELMORA_COMPONENT(GameManager)
public:
    GenericHandler OnPlayerSpawn;
    GenericHandler OnStartGame;
    PauseHandler OnPauseGame;
    // Raised on every reported obstacle hit, for what decides a hit's cost to the run (stumble,
    // the chaser, the end of the run); the game manager itself leaves the run unchanged.
    ObstacleCollisionHandler OnObstacleCollision;
    // For the run's feedback (sounds): a coin landed, a pick-up started its power-up, the run ended
    // by a cause other than quitting.
    CoinCollectedHandler OnCoinCollected;
    PowerUpHandler OnPowerUpActivated;
    GameOverHandler OnGameOver;
    // The menu is back after a run that has ended: what the run left on the track is put away.
    GenericHandler OnBackToMenu;

    // Starts or stops a component's hearing of the pause event of the run's game manager, if there
    // is one; starting twice still calls the handler once a pause.
    template <typename T> static void ListenToPause(T* listener, void (T::*handler)(bool), bool listen) {
        GameManager* game = instance.Get();
        if (!game) return;
        if (!listen)
            game->OnPauseGame.Remove(listener, handler);
        else if (!game->OnPauseGame.Contains(listener, handler))
            game->OnPauseGame.Add(listener, handler);
    }

    bool enableAllPowerUps = false;
    bool showTutorial = false;
    bool runInBackground = false;
    bool allowRevives = true;
    Platform::Ref<InfiniteGenerator::InfiniteObjectGenerator> infiniteObjectGenerator;
    Platform::Ref<PowerUpManager> powerUpManager;
    Platform::Ref<Player::InputController> inputController;
    Platform::Ref<Player::CameraController> cameraController;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    int StartPriority() const override { return StartOrder::Lifecycle; }
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    void SpawnCharacter();
    void SpawnChaseObject();
    void StartGame(bool fromRestart);
    bool IsGameActive() const { return gameActive; }
    bool IsGamePaused() const { return gamePaused; }
    void PauseGame(bool pause);
    void GameOver(GameOverType gameOverType, bool waitForFrame);
    void TryRevive();
    void RestartGame(bool start);
    void BackToMainMenu(bool restart);
    // The revive panel's "no": the run is over, banked, and its end panel shows.
    void DeclineRevive();
    void ToggleTutorial();

    // The store. Each spends "Coins" once, and only when there are enough.
    void SelectCharacter(int character);
    void PurchaseCharacter(int character);
    void UpgradePowerUp(PowerUpTypes powerUpType);

    // The value a coin takes at the moment it is collected.
    int CoinCollected() const;
    void CoinCollected(int coinValue, bool primaryCoin);
    void ActivatePowerUp(PowerUpTypes powerUpType, bool activate);
    // Hitting an obstacle neither ends the run nor counts here; listeners of OnObstacleCollision hear it.
    void ObstacleCollision(InfiniteObjects::ObstacleObject* obstacle, Platform::Vector3 position);

    // What the current run has done so far, for the report and the balance tool. A revive carries
    // the run on; a start from the menu or a restart begins a new one.
    struct RunLog {
        bool started = false;
        bool over = false; // ended; a revive may still follow
        GameOverType cause = GameOverType::Quit;
        double startTime = 0, endTime = 0; // game time
        int revives = 0;
        int powerUps = 0;
        int missionsBefore = 0; // missions completed in this scene before the run
    };
    const RunLog& runLog() const { return runLog_; }

    int GetActiveCharacter() const { return activeCharacter; }
    // Where the last run that ended went in its character's top 10 (0 the top, -1 not in it), and
    // the character's name there.
    int TopTenPlace() const { return topTenPlace; }
    const std::string& TopTenCharacter() const { return topTenCharacter; }
    Platform::GameObject* GetCharacter() const { return character.Get(); }
    Player::ChaseController* GetChaseController() const;

    // The mode of the run's top 10 ("top10/run", "top10/run/<character>").
    static constexpr const char* TopTenMode = "run";

    // Names of the timed routines, for whoever needs to know whether one runs.
    static constexpr const char* WaitForFrameGameOverRoutine = "WaitForFrameGameOver";
    static constexpr const char* ReviveRoutine = "Revive";

private:
    Platform::Routine WaitForFrameGameOver(GameOverType gameOverType);
    Platform::Routine Revive();
    void hideadmob();
    // Ends a game-over routine still waiting to show its panel: a new run must not get it.
    void EndPendingGameOver();
    void ShowEndPanel();
    bool ValidCharacter(int character) const;
    void PlayMusic(bool play);
    void SetListenerVolume(float volume);
    void BankRun();
    void EnterTopTen();
    // Zeroes the run's score and coins and resets the player, for a new run.
    void ClearRun();
    Player::PlayerAnimation* PlayerLook() const;

    RunLog runLog_;
    bool reviving = false;
    int activeCharacter = -1;
    Platform::Ref<Platform::GameObject> character;
    bool gameActive = false;
    bool gamePaused = false;
    // A run was started and its coins, score and play are not yet in the stored totals.
    bool runUnbanked = false;
    // The run's totals were banked since it started: a coin still landing is banked on its own.
    bool runBanked = false;
    // A banked run's score, coins and player state are still there for its end panel.
    bool runToClear = false;
    int topTenPlace = -1;
    std::string topTenCharacter;
    // The first run of a scene played as the day's challenge is the day's run; runs after it are not.
    bool firstRunEnded = false;
    Platform::Ref<DataManager> dataManager;
    Platform::Ref<GUIManager> guiManager;
    Platform::Ref<AudioManager> audioManager;
    Platform::Ref<MissionManager> missionManager;
    Platform::Ref<Player::PlayerController> playerController;
    Platform::Ref<Player::ChaseController> chaseController;
};

} // namespace Velmora::Game
