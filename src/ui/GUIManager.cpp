#include "ui/GUIManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(GUIManager)

void GUIManager::OnCreate() {
    instance = this;
}

void GUIManager::SetInGameCoinCount(int coins, bool primaryCoin) {
    (primaryCoin ? inGameCoins : inGameSecondaryCoins) = coins;
}

void GUIManager::ActivatePowerUp(PowerUpTypes powerUpType, bool activate, float length) {
    if (activate) {
        activePowerUp = powerUpType;
        powerUpLength = length;
    } else if (activePowerUp == powerUpType) {
        activePowerUp = PowerUpTypes::None;
        powerUpLength = 0;
    }
}

} // namespace Velmora::Game
