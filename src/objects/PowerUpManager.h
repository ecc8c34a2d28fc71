#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::Game {

// Runs the one power-up that may be active at a time. Its timer comes with the power-up pickups;
// the game manager starts and ends power-ups and asks which one runs.
class PowerUpManager : public Platform::Behaviour, public Platform::Singleton<PowerUpManager> {
    VELMORA_COMPONENT(PowerUpManager)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;

    virtual void ActivatePowerUp(PowerUpTypes powerUpType) { activePowerUp = powerUpType; }
    virtual void DeactivatePowerUp() { activePowerUp = PowerUpTypes::None; }
    virtual bool IsPowerUpActive(PowerUpTypes powerUpType) const {
        return powerUpType != PowerUpTypes::None && activePowerUp == powerUpType;
    }
    virtual void ResetValues() { activePowerUp = PowerUpTypes::None; }
    PowerUpTypes GetActivePowerUp() const { return activePowerUp; }

protected:
    PowerUpTypes activePowerUp = PowerUpTypes::None;
};

} // namespace Velmora::Game
