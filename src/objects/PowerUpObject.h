#pragma once

#include "objects/CollidableObject.h"

namespace Velmora::InfiniteObjects {

// A spinning pickup that starts its power-up when the player touches it (the coin magnet does
// not pick it up).
class PowerUpObject : public CollidableObject {
    VELMORA_COMPONENT(PowerUpObject)
public:
    Game::PowerUpTypes powerUpType = Game::PowerUpTypes::DoubleCoin;

    PowerUpObject() : CollidableObject(Game::ObjectType::PowerUp) {}
    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void Init() override;
    void OnUpdate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    Game::PowerUpTypes GetPowerUpType() const override { return powerUpType; }

    // Degrees per second about its own up axis.
    static constexpr float SpinSpeed = 100;

private:
    int playerLayer = -1;
};

} // namespace Velmora::InfiniteObjects
