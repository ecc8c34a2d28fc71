/*
 * Finds the pool holder once at the start, then spawns a random road piece when the player enters
 * and returns its own piece to the pool when the player leaves.
 */
#include "race/Spawn_platform.h"

#include "platform/physics/Collider.h"
#include "race/RacePool.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(Spawn_platform)

void Spawn_platform::OnStart() {
    Manager = RacePool::FindHolder();
}

void Spawn_platform::OnTriggerEnter(Collider& other) {
    if (!RacePool::IsPlayer(other.gameObject())) return;
    // Sharing this piece's parent keeps the new one beside it in the hierarchy.
    RacePool::SpawnRandom(Manager, RacePool::RoadList, transform().position() + Vector3{0, 0, Ahead},
                          transform().parent());
}

void Spawn_platform::OnTriggerExit(Collider& other) {
    if (!RacePool::IsPlayer(other.gameObject())) return;
    RacePool::Despawn(Manager, gameObject());
}

} // namespace Velmora::Game
