#include "player/ChaseController.h"

#include "game/GameManager.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(ChaseController)

using Game::GameManager;

void ChaseController::OnCreate() {
    instance = this;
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
