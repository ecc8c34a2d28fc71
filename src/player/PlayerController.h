#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

namespace Velmora::Platform {
class ParticleSystem;
}

namespace Velmora::Player {

// The run's vehicle, on the character template. It registers itself at creation so the game
// manager finds the one it has just spawned. Movement, turns and power-up effects come with the
// player's own behaviour; the run lifecycle drives it through these calls, which are virtual so a
// variant (or a test double) can stand in.
class PlayerController : public Platform::Behaviour, public Platform::Singleton<PlayerController> {
    VELMORA_COMPONENT(PlayerController)
public:
    // The crash effect; a track piece destroyed while the effect plays inside it lets it go first.
    Platform::Ref<Platform::ParticleSystem> collisionParticleSystem;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;

    virtual void StartGame() {}
    virtual void GameOver(Game::GameOverType /*gameOverType*/) {}
    virtual void ResetValues(bool /*revive*/) {}
    // Turns the player to run along the given world direction.
    virtual void UpdateForwardVector(Platform::Vector3 forward);
    virtual void ActivatePowerUp(Game::PowerUpTypes /*powerUpType*/, bool /*activate*/) {}
    // The track was lowered by amount after a slope: the player goes down with it.
    virtual void TransitionHeight(float amount);
    // A coin reached the player: the pickup effect of its currency.
    virtual void CoinCollected(bool /*primaryCoin*/) {}
};

} // namespace Velmora::Player
