#pragma once

#include "game/CoroutineData.h"
#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::Game {

class DataManager;
class GameManager;

// Runs the one power-up that may be active at a time and ends it when its time is up. The timer
// stops while the run is paused and goes on with what was left when it resumes.
class PowerUpManager : public Platform::Behaviour, public Platform::Singleton<PowerUpManager> {
    VELMORA_COMPONENT(PowerUpManager)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void ActivatePowerUp(PowerUpTypes powerUpType);
    void DeactivatePowerUp();
    // True for None while nothing runs: the question is "is this what runs now".
    bool IsPowerUpActive(PowerUpTypes powerUpType) const { return powerUpType == activePowerUp; }
    PowerUpTypes GetActivePowerUp() const { return activePowerUp; }
    void ResetValues();
    void GamePaused(bool paused);

    static constexpr const char* TimerRoutine = "PowerUpTimer";

private:
    Platform::Routine RunPowerUpTimer();
    void StartTimer();

    PowerUpTypes activePowerUp = PowerUpTypes::None;
    CoroutineData activePowerUpData;
    bool paused_ = false;
    Platform::Ref<GameManager> gameManager;
    Platform::Ref<DataManager> dataManager;
};

} // namespace Velmora::Game
