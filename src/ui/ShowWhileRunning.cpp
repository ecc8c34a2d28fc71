/*
 * Matches the active flag of its objects to the state of the run; without a GameManager that
 * counts as not running.
 */
#include "ui/ShowWhileRunning.h"

#include "game/GameManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(ShowWhileRunning)

void ShowWhileRunning::Apply() {
    const GameManager* game = GameManager::instance.Get();
    bool running = game && game->IsGameActive() && !game->IsGamePaused();
    for (Platform::Ref<Platform::GameObject>& go : objects)
        if (go && go->activeSelf() != running) go->SetActive(running);
}

} // namespace Velmora::Game
