/*
 * Ends the run as a pit death when a collider on the Player layer enters the volume, and does
 * nothing while there is no game manager instance.
 */
#include "player/DeathTrigger.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(DeathTrigger)

void DeathTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().layer() != Platform::Layers::NameToLayer("Player")) return;
    if (Game::GameManager* game = Game::GameManager::instance) game->GameOver(Game::GameOverType::Pit, true);
}

} // namespace Velmora::Player
