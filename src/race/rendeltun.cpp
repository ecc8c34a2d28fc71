/*
 * When the player's collider leaves the trigger, destroys this object and adds a point if a
 * manager exists.
 */
#include "race/rendeltun.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "race/RacePool.h"
#include "shell/Manager_Game.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(rendeltun)

void rendeltun::OnTriggerExit(Collider& other) {
    if (!RacePool::IsPlayer(other.gameObject())) return;
    Destroy(&gameObject());
    // Scoring uses no member of this object, so it can follow the destroy call.
    if (Manager_Game::instance) Manager_Game::instance->AddOnePoint();
}

} // namespace Velmora::Game
