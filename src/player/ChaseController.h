#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::Player {

// The object that chases the player, on the chase template. It joins each run through the game
// manager's start event; the game manager ends and resets it.
class ChaseController : public Platform::Behaviour, public Platform::Singleton<ChaseController> {
    VELMORA_COMPONENT(ChaseController)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    virtual void StartGame();
    virtual void GameOver(Game::GameOverType gameOverType);
    virtual void Reset(bool revive);
    bool IsChasing() const { return chasing; }
    // The track was lowered by amount after a slope.
    virtual void TransitionHeight(float amount);

private:
    bool chasing = false;
};

} // namespace Velmora::Player
