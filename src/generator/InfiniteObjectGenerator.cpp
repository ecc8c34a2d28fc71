#include "generator/InfiniteObjectGenerator.h"

#include "game/GameManager.h"

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(InfiniteObjectGenerator)

using Game::GameManager;

void InfiniteObjectGenerator::OnCreate() {
    instance = this;
}

void InfiniteObjectGenerator::OnStart() {
    if (GameManager* game = GameManager::instance)
        game->OnStartGame.Add(this, &InfiniteObjectGenerator::StartGame);
}

void InfiniteObjectGenerator::OnDestroy() {
    if (GameManager* game = GameManager::instance)
        game->OnStartGame.Remove(this, &InfiniteObjectGenerator::StartGame);
}

} // namespace Velmora::InfiniteGenerator
