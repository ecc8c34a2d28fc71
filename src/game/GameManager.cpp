/*
 * Takes the game from menu to run to ending and back, passing each change on to player, camera,
 * chaser, music and GUI. StartGame makes a run active; GameOver ends it in two passes and then a
 * revive is offered or the end panel shown. A run that is over for good goes through BankRun,
 * which stores it once and sets runToClear, so that its counts are cleared before the next run
 * begins. The store methods check ownership and price here and leave the records to DataManager.
 */
#include "game/GameManager.h"

#include "game/AudioManager.h"
#include "game/DataManager.h"
#include "game/MissionManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/PowerUpManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/replay/PlaySession.h"
#include "platform/services/Application.h"
#include "platform/widgets/UiActions.h"
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/InputController.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"
#include "shell/TopTen.h"
#include "ui/GUIManager.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(GameManager)
// What the run's buttons call.
VELMORA_UI_ACTION(GameManager, StartGame)
VELMORA_UI_ACTION(GameManager, PauseGame)
VELMORA_UI_ACTION(GameManager, TryRevive)
VELMORA_UI_ACTION(GameManager, DeclineRevive)
VELMORA_UI_ACTION(GameManager, RestartGame)
VELMORA_UI_ACTION(GameManager, BackToMainMenu)
VELMORA_UI_ACTION(GameManager, ToggleTutorial)

using Platform::GameObject;
using Platform::Log;
using Platform::Ref;
using Platform::Vector3;

namespace {

// Each try takes one frame, so a revive looks for ground for at most five frames.
constexpr int ReviveRayAttempts = 5;
// Height above the player at which the downward ray starts, so that it can also meet ground higher
// than the player.
constexpr float ReviveRayHeight = 10000;
// Puts the capsule's bottom a little above the platform so the player lands rather than sticks.
constexpr float ReviveClearance = 0.5f;
constexpr float RevivePanelDelay = 2;

// Revive adds this to the ground height to place the player; without a capsule it adds nothing.
float CapsuleCentreHeight(const Player::PlayerController& player) {
    auto* capsule = player.GetComponentInChildren<Platform::CapsuleCollider>(true);
    return capsule ? capsule->center().y : 0.0f;
}

} // namespace

void GameManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("enableAllPowerUps", &GameManager::enableAllPowerUps)
        .Field("showTutorial", &GameManager::showTutorial);
    t.Field("runInBackground", &GameManager::runInBackground)
        .Field("allowRevives", &GameManager::allowRevives);
    t.Field("infiniteObjectGenerator", &GameManager::infiniteObjectGenerator);
    t.Field("powerUpManager", &GameManager::powerUpManager);
    t.Field("inputController", &GameManager::inputController);
    t.Field("cameraController", &GameManager::cameraController);
}

void GameManager::OnCreate() {
    instance = this;
}

void GameManager::OnStart() {
    // Reports an unset field and lets the start go on, which is why later uses of these references
    // test them first.
    auto missing = [this](bool set, const char* field) {
        if (!set) Log::Error("GameManager '" + gameObject().name + "': " + field + " is not set");
    };
    missing(bool(infiniteObjectGenerator), "infiniteObjectGenerator");
    missing(bool(powerUpManager), "powerUpManager");
    missing(bool(inputController), "inputController");
    missing(bool(cameraController), "cameraController");

    SetListenerVolume(1);
    Platform::Time::SetTimeScale(1);
    dataManager = DataManager::instance;
    if (!dataManager) Log::Error("GameManager '" + gameObject().name + "': the scene has no DataManager");
    Platform::Application::SetRunInBackground(runInBackground);
    // GetSelectedCharacter does not return a negative number, so -1 matches no selection and
    // SpawnCharacter cannot take its early return.
    activeCharacter = -1;
    // This raises OnPlayerSpawn before the GUI, audio and mission references below are set.
    SpawnCharacter();
    guiManager = GUIManager::instance;
    audioManager = AudioManager::instance;
    missionManager = MissionManager::instance;
    SpawnChaseObject();
}

void GameManager::OnApplicationPause(bool paused) {
    // Once this has paused the run, gamePaused blocks the matching return event, so the run stays
    // paused until PauseGame(false) is called. The same holds for focus below.
    if (!gamePaused && gameActive) PauseGame(paused);
}

void GameManager::OnApplicationFocus(bool focused) {
    if (!gamePaused && gameActive) PauseGame(!focused);
}

// ---- spawning -------------------------------------------------------------------------------------

void GameManager::SpawnCharacter() {
    if (!dataManager) return;
    int selected = dataManager->GetSelectedCharacter();
    // The selected character is already in the scene, so it is neither rebuilt nor announced
    // again.
    if (activeCharacter == selected) return;
    GameObject* prefab = dataManager->GetCharacterPrefab(selected);
    if (!prefab) {
        Log::Error("GameManager: character " + std::to_string(selected) + " has no template to spawn");
        return;
    }
    // The old character goes only after the new template is known to exist, so a missing template
    // leaves the scene as it was.
    if (character) Platform::Destroy(character.Get());
    activeCharacter = selected;
    character =
        Platform::Instantiate(*prefab, prefab->transform().position(), prefab->transform().rotation());
    // The copy's player registered itself while it was made.
    playerController = Player::PlayerController::instance;
    // The instance could still be the player of another object. Comparing its root with the new
    // copy makes sure the controller belongs to the character just made.
    if (!playerController ||
        &playerController->gameObject().transform().root()->gameObject() != character.Get()) {
        Log::Error("GameManager: the template of character " + std::to_string(selected) + " ('" +
                   prefab->name + "') has no PlayerController");
        playerController = nullptr;
    }
    // Raised even when the copy has no controller, so listeners must be ready for an unset
    // playerController.
    OnPlayerSpawn.Raise();
}

void GameManager::SpawnChaseObject() {
    if (!dataManager) return;
    GameObject* prefab = dataManager->GetChaseObjectPrefab();
    // A scene without a chaser is allowed, so this is no error; chaseController stays unset and
    // its users test for that.
    if (!prefab) return;
    GameObject* copy =
        Platform::Instantiate(*prefab, prefab->transform().position(), prefab->transform().rotation());
    chaseController = copy->GetComponentInChildren<Player::ChaseController>(true);
    if (!chaseController)
        Log::Error("GameManager: the chase object template '" + prefab->name + "' has no ChaseController");
}

Player::PlayerAnimation* GameManager::PlayerLook() const {
    return playerController ? playerController->GetComponent<Player::PlayerAnimation>() : nullptr;
}

Player::ChaseController* GameManager::GetChaseController() const {
    return chaseController.Get();
}

// ---- the run --------------------------------------------------------------------------------------

void GameManager::StartGame(bool fromRestart) {
    // A game-over routine still waiting would otherwise open its revive or end panel over the new
    // run.
    EndPendingGameOver();
    Platform::Time::SetTimeScale(1);
    SetListenerVolume(1);
    hideadmob();
    // A run started from the menu after one that was banked begins at nothing, not where that one stopped.
    if (runToClear) ClearRun();
    // A revived run goes on with its log, keeping start time, power-ups and revive count; any
    // other start gets a new one.
    if (!reviving || !runLog_.started) {
        runLog_ = RunLog{};
        runLog_.started = true;
        runLog_.startTime = Platform::Time::time();
        runLog_.missionsBefore = missionManager ? missionManager->Completed() : 0;
    }
    runLog_.over = false;
    reviving = false;
    gameActive = true;
    // Also set for a revived run, so that its later ending is banked. DataManager adds just the
    // difference, so coins already banked are not added twice.
    runUnbanked = true;
    runBanked = false;
    if (inputController) inputController->StartGame();
    if (guiManager) guiManager->ShowGUI(GUIState::InGame);
    PlayMusic(true);
    if (playerController) playerController->StartGame();
    if (cameraController) cameraController->StartGame(fromRestart);
    // Raised last, so listeners find input, player and camera already started.
    OnStartGame.Raise();
}

void GameManager::hideadmob() {
    Log::Info("Went in here.");
}

void GameManager::PauseGame(bool pause) {
    if (guiManager) guiManager->ShowGUI(pause ? GUIState::Pause : GUIState::InGame);
    if (audioManager) audioManager->PlayBackgroundMusic(!pause);
    OnPauseGame.Raise(pause);
    if (inputController) inputController->SetEnabled(!pause);
    // Set after the event, so a listener that reads gamePaused during OnPauseGame still sees the
    // state before the change.
    gamePaused = pause;
}

void GameManager::GameOver(GameOverType gameOverType, bool waitForFrame) {
    // A second crash after the run has ended is ignored. The direct pass must still get through,
    // because the waiting pass has already cleared gameActive.
    if (!gameActive && waitForFrame) return;
    // The first ending is the one logged: a Quit that follows a crash changes neither the cause
    // nor the end time.
    if (gameActive) {
        runLog_.over = true;
        runLog_.cause = gameOverType;
        runLog_.endTime = Platform::Time::time();
    }
    gameActive = false;
    if (waitForFrame) {
        // The waiting pass raises the event and tells the player at once; the rest follows at the
        // end of the frame. Quitting uses the direct pass alone, so it does not raise OnGameOver.
        OnGameOver.Raise(gameOverType);
        if (playerController) playerController->GameOver(gameOverType);
        StartRoutine(WaitForFrameGameOverRoutine, WaitForFrameGameOver(gameOverType));
        return;
    }
    if (inputController) inputController->GameOver();
    if (missionManager) missionManager->GameOver();
    // The player may have been told in the waiting pass already, so the direct pass tells it only
    // while its component is still enabled.
    if (playerController && playerController->enabled()) playerController->GameOver(gameOverType);
    if (chaseController) chaseController->GameOver(gameOverType);
    if (cameraController) cameraController->GameOver(gameOverType);
    // The vehicle has stopped, so a state machine's run gives way to the crash.
    if (Player::PlayerAnimation* look = PlayerLook()) {
        look->SetRunSpeed(0, 0);
        look->GameOver(gameOverType);
    }
    PlayMusic(false);
}

Platform::Routine GameManager::WaitForFrameGameOver(GameOverType gameOverType) {
    co_await Platform::EndOfFrame();
    GameOver(gameOverType, false);
    co_await Platform::WaitSeconds(RevivePanelDelay);
    // Asked after the delay, so the offer rests on the coins held at that moment.
    if (allowRevives && dataManager && dataManager->CanPurchaseRevive()) {
        if (guiManager) guiManager->ShowGUI(GUIState::Revive);
    } else {
        ShowEndPanel();
    }
}

// No revive can follow, so the run is over: bank it before the end panel shows the totals.
void GameManager::ShowEndPanel() {
    BankRun();
    if (guiManager) guiManager->ShowGUI(GUIState::EndGame);
}

void GameManager::DeclineRevive() {
    // Banking is refused while a run is active or a revive is under way, since that run is still
    // to go on.
    if (gameActive || IsRoutineRunning(ReviveRoutine)) return;
    EndPendingGameOver();
    ShowEndPanel();
}

void GameManager::EndPendingGameOver() {
    // Stopped before the frame ends, the routine also loses its direct GameOver pass; stopped
    // later, it loses just the panel.
    StopRoutine(WaitForFrameGameOverRoutine);
}

void GameManager::TryRevive() {
    // A second press while the revive is under way must not pay again.
    if (IsRoutineRunning(ReviveRoutine)) return;
    if (dataManager && dataManager->CanPurchaseRevive()) {
        EndPendingGameOver();
        StartRoutine(ReviveRoutine, Revive());
    }
}

// Pays, resets the player, then searches for platform below it, one ray per frame, and starts the
// run again. PrepareForRevive(true) is called after each miss. If no try finds ground, the player
// is placed at the position it had after its reset.
Platform::Routine GameManager::Revive() {
    if (dataManager) dataManager->Revive();
    if (infiniteObjectGenerator) infiniteObjectGenerator->PrepareForRevive(false);
    if (cameraController) cameraController->SetEnabled(false);
    // The routine waits between frames, during which the player can be destroyed, so this
    // reference is tested again after each wait.
    Ref<Player::PlayerController> player = playerController;
    if (!player) {
        Log::Error("GameManager: there is no player to revive");
        co_return;
    }
    player->ResetValues(true);
    Ref<Platform::Transform> node = &player->transform();
    int attempts = 0;
    if (infiniteObjectGenerator) {
        Vector3 direction = infiniteObjectGenerator->GetMoveDirection();
        // The small tolerance skips the turn when the player already faces along the track apart
        // from rounding.
        if (!Vector3::Approximately(node->forward(), direction, 1e-5f))
            player->UpdateForwardVector(direction);
    }
    Vector3 target = node->position();
    const unsigned platformMask = Platform::Layers::Mask({"Platform"});
    // Ground the vehicle cannot stand on without the run ending (the deep ground under the start, below
    // its fall limit) is not the track: the revive looks on, as where the ray finds nothing.
    float lowest = -INFINITY;
    // Without a RunDriver the limit stays at minus infinity, so ground at any height is accepted.
    if (const auto* driver = player->GetComponent<Player::RunDriver>()) lowest = driver->FallHeight(*player);
    while (attempts < ReviveRayAttempts) {
        // Waiting first keeps each ray out of the frame step in which PrepareForRevive was called.
        co_await Platform::EndOfFrame();
        if (!player || !node) co_return;
        Platform::RaycastHit hit;
        if (Platform::Physics::Raycast(target + Vector3::Up() * ReviveRayHeight, Vector3::Down(), hit,
                                       INFINITY, platformMask)) {
            if (hit.point.y > lowest) {
                // Ground at 2 with a capsule centre at 1 gives 2 + 1 + 0.5 = 3.5. Only the height
                // changes; x and z stay as they were.
                target.y = hit.point.y + CapsuleCentreHeight(*player) + ReviveClearance;
                break;
            }
        }
        if (infiniteObjectGenerator) infiniteObjectGenerator->PrepareForRevive(true);
        attempts += 1;
    }
    if (powerUpManager) powerUpManager->ResetValues();
    if (chaseController) chaseController->Reset(true);
    if (cameraController) cameraController->SetEnabled(true);
    node->SetPosition(target);
    // Done after the chaser's reset, so it ends up facing the same way as the player.
    if (chaseController) chaseController->transform().SetForward(node->forward());
    runLog_.revives += 1;
    // Must be set before StartGame, which reads it to keep the run's log and then clears it.
    reviving = true;
    StartGame(false);
}

void GameManager::RestartGame(bool /*start*/) {
    // A restart from the pause panel resumes first, so the pause listeners run again in the new run.
    if (gamePaused) {
        OnPauseGame.Raise(false);
        gamePaused = false;
    }
    EndPendingGameOver();
    // Stops player, chaser, camera and music. If the run had already ended, its logged cause
    // stays.
    GameOver(GameOverType::Quit, false);
    // Banking comes before clearing, because ClearRun throws away coins that are not banked yet.
    BankRun();
    ClearRun();
    StartGame(false);
}

void GameManager::ClearRun() {
    if (dataManager) dataManager->ResetValues();
    if (playerController) playerController->ResetValues(false);
    // Tells StartGame that the clearing is done, so a restart does not reset the player twice.
    runToClear = false;
}

void GameManager::BackToMainMenu(bool restart) {
    EndPendingGameOver();
    // Leaving from the pause panel first tells the listeners that the pause is over, then ends the
    // run, which lets the banking below take place.
    if (gamePaused) {
        OnPauseGame.Raise(false);
        gamePaused = false;
        GameOver(GameOverType::Quit, false);
    }
    // Leaving an ended run, or one waiting on its revive offer, ends it for good.
    if (!gameActive) BankRun();
    if (restart) RestartGame(false);
    // The menu is shown from the view the scene set, so the next run glides into the chase again,
    // with the vehicle idling.
    else {
        if (cameraController) cameraController->ResetValues();
        if (Player::PlayerAnimation* look = PlayerLook()) look->ResetValues();
        // The menu's view looks at the start, as in a fresh scene: the vehicle and the chaser back
        // there and a new track in front of them, not the place the run ended.
        if (runToClear) {
            if (chaseController) chaseController->Reset(false);
            // runToClear stays set, so score and coins are kept until the next StartGame clears
            // them.
            OnBackToMenu.Raise();
        }
    }
    if (guiManager) guiManager->ShowGUI(GUIState::MainMenu);
}

void GameManager::BankRun() {
    // Several paths can end the same run; the flag lets the first one through, so the run enters
    // the top 10 once. EnterTopTen relies on the dataManager test made here.
    if (!runUnbanked || !dataManager) return;
    dataManager->BankRun();
    EnterTopTen();
    runUnbanked = false;
    runBanked = true;
    runToClear = true;
}

// Every run that ends goes into the run mode's top 10 and its character's, unless it scored nothing.
void GameManager::EnterTopTen() {
    // Only the first run that ends can count as daily. The flag is set before the score test, so a
    // first run that scored nothing uses up that chance.
    bool daily = Platform::PlaySession::daily() && !firstRunEnded;
    firstRunEnded = true;
    topTenPlace = -1;
    int c = activeCharacter >= 0 ? activeCharacter : dataManager->GetSelectedCharacter();
    const std::string& title = dataManager->GetCharacterTitle(c);
    // The name also selects the character's own list, so an untitled character 2 becomes
    // "character2" rather than sharing a blank name.
    topTenCharacter = title.empty() ? "character" + std::to_string(c) : title;
    int score = dataManager->GetScore(true);
    // topTenPlace was set to -1 above and keeps that value for a run that is not entered.
    if (score <= 0) return;
    TopTen::Entry entry;
    entry.score = score;
    entry.date = Platform::PlaySession::date();
    entry.seed = Platform::PlaySession::sceneSeed();
    entry.daily = daily;
    entry.car = topTenCharacter;
    // Only the file name is kept, without its folder.
    entry.replay = std::filesystem::path(Platform::PlaySession::recording()).filename().string();
    topTenPlace = TopTen::Add(TopTenMode, topTenCharacter, entry);
}

// Flips the flag, then rebuilds the start of the track to match. With the tutorial off,
// SpawnObjectRun fills in when ShowStartupObjects returns false. ReadyFromReset comes last in both
// cases; without a generator the flag alone changes.
void GameManager::ToggleTutorial() {
    showTutorial = !showTutorial;
    auto* generator = infiniteObjectGenerator.Get();
    if (!generator) return;
    generator->ResetValues();
    if (showTutorial) {
        generator->ShowStartupObjects(true);
    } else if (!generator->ShowStartupObjects(false)) {
        generator->SpawnObjectRun(false);
    }
    generator->ReadyFromReset();
}

// ---- the store ------------------------------------------------------------------------------------

bool GameManager::ValidCharacter(int character) const {
    // A missing dataManager fails the test too, so callers can use it freely once this returns
    // true.
    if (dataManager && character >= 0 && character < dataManager->GetCharacterCount()) return true;
    Log::Error("GameManager: there is no character " + std::to_string(character) + " in the store");
    return false;
}

void GameManager::SelectCharacter(int character) {
    if (!ValidCharacter(character)) return;
    // A cost of -1 marks an owned character. This stores the choice and leaves the character in
    // the scene alone; SpawnCharacter makes the exchange.
    if (dataManager->GetCharacterCost(character) == -1 && character != dataManager->GetSelectedCharacter())
        dataManager->SetSelectedCharacter(character);
}

void GameManager::PurchaseCharacter(int character) {
    if (!ValidCharacter(character)) return;
    int price = dataManager->GetCharacterCost(character);
    // A price equal to the total is affordable: 100 coins buy at 100 and leave 0. The -1 test is
    // needed because an owned character would otherwise pass and add a coin to the total.
    if (price == -1 || dataManager->GetTotalCoins(true) < price) return;
    // Ownership is recorded first, because SetSelectedCharacter ignores a character that is not
    // owned.
    dataManager->PurchaseCharacter(character);
    dataManager->SetSelectedCharacter(character);
    dataManager->AdjustTotalCoins(-price, true);
}

void GameManager::UpgradePowerUp(PowerUpTypes powerUpType) {
    if (!dataManager) return;
    int price = dataManager->GetPowerUpCost(powerUpType);
    if (price == -1 || dataManager->GetTotalCoins(true) < price) return;
    // The price was read before this call; afterwards GetPowerUpCost would give the price of the
    // following level.
    dataManager->UpgradePowerUp(powerUpType);
    dataManager->AdjustTotalCoins(-price, true);
}

// ---- coins and power-ups --------------------------------------------------------------------------

int GameManager::CoinCollected() const {
    // The worth of one coin, for the caller to pass on; the overload below adds the value it is
    // given and does not double it.
    return powerUpManager && powerUpManager->IsPowerUpActive(PowerUpTypes::DoubleCoin) ? 2 : 1;
}

void GameManager::CoinCollected(int coinValue, bool primaryCoin) {
    if (!dataManager) return;
    dataManager->AddToCoins(coinValue, primaryCoin);
    OnCoinCollected.Raise(primaryCoin);
    // A coin touched just before the player quit lands after the banking; it still counts once.
    if (runBanked) dataManager->BankRun();
}

void GameManager::ActivatePowerUp(PowerUpTypes powerUpType, bool activate) {
    if (activate) runLog_.powerUps += 1;
    if (activate && powerUpManager) {
        // The current power-up is ended before the new one begins, so two do not overlap.
        // Switching off through this method reaches the player and the GUI but not powerUpManager.
        powerUpManager->DeactivatePowerUp();
        powerUpManager->ActivatePowerUp(powerUpType);
    }
    if (activate) OnPowerUpActivated.Raise(powerUpType);
    if (playerController) playerController->ActivatePowerUp(powerUpType, activate);
    if (guiManager && dataManager)
        guiManager->ActivatePowerUp(powerUpType, activate, dataManager->GetPowerUpLength(powerUpType));
}

void GameManager::ObstacleCollision(InfiniteObjects::ObstacleObject* obstacle, Vector3 position) {
    OnObstacleCollision.Raise(obstacle, position);
}

// ---- audio ----------------------------------------------------------------------------------------

void GameManager::PlayMusic(bool play) {
    // The source stays unset when AudioManager found no camera or AudioSource, and the run then
    // goes on without music.
    Platform::AudioSource* music = audioManager ? audioManager->backgroundAudio.Get() : nullptr;
    if (!music) return;
    if (play)
        music->Play();
    else
        music->Pause();
}

void GameManager::SetListenerVolume(float volume) {
    Platform::AudioListener::SetVolume(volume);
}

} // namespace Velmora::Game
