/*
 * When the player leaves the car's trigger, adds a point, spawns a random traffic car ahead and
 * hands this one back to the pool.
 */
#include "race/kocsidestroy1.h"

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "race/RacePool.h"
#include "shell/Manager_Game.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(kocsidestroy1)

void kocsidestroy1::OnStart() {
    Manager = RacePool::FindHolder();
}

void kocsidestroy1::OnTriggerExit(Collider& other) {
    if (!RacePool::IsPlayer(other.gameObject())) return;
    if (Manager_Game::instance) Manager_Game::instance->AddOnePoint();
    float r = Random::Value();
    // The new car is placed from this one's position and parent, so it comes before the despawn; r
    // = 0.5 puts it 636.5 ahead.
    RacePool::SpawnRandom(Manager, RacePool::TrafficList,
                          transform().position() + Vector3{0, 0, Ahead + Spread * r}, transform().parent());
    RacePool::Despawn(Manager, gameObject());
}

} // namespace Velmora::Game
