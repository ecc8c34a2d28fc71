#include "player/ChaseController.h"

#include "game/GameManager.h"
#include "platform/core/Transform.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(ChaseController)

using Game::GameManager;

void ChaseController::OnCreate() {
    instance = this;
}

void ChaseController::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Platform::Vector3::Up() * amount);
}

void ChaseController::OnStart() {
    if (GameManager* game = GameManager::instance) game->OnStartGame.Add(this, &ChaseController::StartGame);
}

void ChaseController::OnDestroy() {
    if (GameManager* game = GameManager::instance)
        game->OnStartGame.Remove(this, &ChaseController::StartGame);
}

void ChaseController::StartGame() {
    chasing = true;
}

void ChaseController::GameOver(Game::GameOverType /*gameOverType*/) {
    chasing = false;
}

void ChaseController::Reset(bool /*revive*/) {
    chasing = false;
}

} // namespace Velmora::Player
