#pragma once

#include "game/Enumerations.h"
#include "objects/CollidableAppearanceRules.h"

namespace Velmora::Game {
class DataManager;
}

namespace Velmora::InfiniteObjects {

// Power-up pickups: only for power-ups the player has bought a level of.
class PowerUpAppearanceRules : public CollidableAppearanceRules {
    VELMORA_COMPONENT(PowerUpAppearanceRules)
public:
    static void Describe(Platform::TypeBuilder& t) { CollidableAppearanceRules::Describe(t); }
    void Init() override;
    bool CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData) override;

private:
    Game::PowerUpTypes powerUpType = Game::PowerUpTypes::None;
    Platform::Ref<Game::DataManager> dataManager;
};

} // namespace Velmora::InfiniteObjects
