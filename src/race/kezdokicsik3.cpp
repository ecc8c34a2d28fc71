/*
 * On start, finds the pool holder and launches a coroutine that waits, spawns three random traffic
 * cars under this object's parent and destroys the object.
 */
#include "race/kezdokicsik3.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "race/RacePool.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(kezdokicsik3)

void kezdokicsik3::OnStart() {
    Manager2 = RacePool::FindHolder();
    StartRoutine(PlaceCars());
}

Routine kezdokicsik3::PlaceCars() {
    co_await WaitSeconds(Delay);
    float r1 = Random::Value(), r2 = Random::Value(), r3 = Random::Value();
    Vector3 p = transform().position();
    // The bands start 200 apart: with r1 = 0.5 the first car stands 290 + 17.5 = 307.5 ahead.
    for (float ahead : {290 + 35 * r1, 490 + 35 * r2, 690 + 35 * r3})
        RacePool::SpawnRandom(Manager2, RacePool::TrafficList, p + Vector3{0, 0, ahead},
                              transform().parent());
    Destroy(&gameObject());
}

} // namespace Velmora::Game
