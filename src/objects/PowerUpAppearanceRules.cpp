/*
 * Puts a purchase check in front of the collidable rules: a pickup whose power-up is at level 0 is
 * refused before distance or spawn data are looked at.
 */
#include "objects/PowerUpAppearanceRules.h"

#include "game/DataManager.h"
#include "objects/InfiniteObject.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(PowerUpAppearanceRules)

void PowerUpAppearanceRules::Init() {
    CollidableAppearanceRules::Init();
    dataManager = Game::DataManager::instance;
    // Without an object the type keeps its default None, which CanSpawnObject refuses.
    if (const InfiniteObject* self = thisInfiniteObject.Get()) powerUpType = self->GetPowerUpType();
}

bool PowerUpAppearanceRules::CanSpawnObject(float distance,
                                            const InfiniteGenerator::ObjectSpawnData& spawnData) {
    const Game::DataManager* data = dataManager.Get();
    if (!data || powerUpType == Game::PowerUpTypes::None || data->GetPowerUpLevel(powerUpType) == 0)
        return false;
    return CollidableAppearanceRules::CanSpawnObject(distance, spawnData);
}

} // namespace Velmora::InfiniteObjects
