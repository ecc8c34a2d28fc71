/*
 * Times the active power-up with a named routine and reports its end to the game manager. Pausing
 * stops the routine and shortens the stored duration; resuming starts a fresh routine with the
 * remainder.
 */
#include "objects/PowerUpManager.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(PowerUpManager)

void PowerUpManager::OnCreate() {
    instance = this;
}

void PowerUpManager::OnStart() {
    gameManager = GameManager::instance;
    dataManager = DataManager::instance;
    GameManager::ListenToPause(this, &PowerUpManager::GamePaused, true);
    activePowerUp = PowerUpTypes::None;
    activePowerUpData = CoroutineData();
}

void PowerUpManager::OnDestroy() {
    GameManager::ListenToPause(this, &PowerUpManager::GamePaused, false);
}

void PowerUpManager::ActivatePowerUp(PowerUpTypes powerUpType) {
    activePowerUp = powerUpType;
    activePowerUpData.duration = dataManager ? dataManager->GetPowerUpLength(powerUpType) : 0;
    // Picked up while paused (a test, a tool): the timer waits for the resume like any other.
    if (!paused_) StartTimer();
}

void PowerUpManager::StartTimer() {
    // Stopping the old timer first keeps an earlier power-up's timer from ending the new one
    // early.
    StopRoutine(TimerRoutine);
    StartRoutine(TimerRoutine, RunPowerUpTimer());
}

Platform::Routine PowerUpManager::RunPowerUpTimer() {
    activePowerUpData.startTime = Platform::Time::time();
    co_await Platform::WaitSeconds(activePowerUpData.duration);
    DeactivatePowerUp();
}

void PowerUpManager::DeactivatePowerUp() {
    // Makes a repeated call harmless, so the game manager is not told twice of the same end.
    if (activePowerUp == PowerUpTypes::None) return;
    StopRoutine(TimerRoutine);
    // Must come before the reset below, which erases the type being reported.
    if (gameManager) gameManager->ActivatePowerUp(activePowerUp, false);
    activePowerUp = PowerUpTypes::None;
    activePowerUpData.duration = 0;
}

void PowerUpManager::GamePaused(bool paused) {
    // A second pause report in a row must not take the paused time off twice.
    bool wasPaused = paused_;
    // Recorded even when nothing is active, because ActivatePowerUp reads it to decide whether the
    // timer may start.
    paused_ = paused;
    if (activePowerUp == PowerUpTypes::None || paused == wasPaused) return;
    if (paused) {
        StopRoutine(TimerRoutine);
        // The restarted timer waits for the whole stored duration, so it must hold what is left:
        // 10 seconds paused after 4 resume with 6.
        activePowerUpData.CalcuateNewDuration();
    } else {
        StartTimer();
    }
}

void PowerUpManager::ResetValues() {
    if (activePowerUp == PowerUpTypes::None) return;
    StopRoutine(TimerRoutine);
    DeactivatePowerUp();
}

} // namespace Velmora::Game
