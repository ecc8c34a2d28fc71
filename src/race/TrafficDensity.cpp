/*
 * Measures the distance driven from the car's z at the start and adds pooled traffic as it grows,
 * until the limit or a crash.
 */
#include "race/TrafficDensity.h"

#include "race/RacePool.h"
#include "shell/Manager_Game.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(TrafficDensity)

void TrafficDensity::OnStart() {
    holder_ = RacePool::FindHolder();
    car_ = GameObject::FindWithTag("kocsi");
    if (car_) startZ_ = car_->transform().position().z;
}

void TrafficDensity::OnFixedUpdate() {
    GameObject* car = car_;
    if (!car || everyMetres <= 0 || added_ >= maxExtraCars) return;
    // The race is over at the crash: nothing more comes.
    if (Manager_Game::instance && Manager_Game::instance->crashed()) return;
    float z = car->transform().position().z;
    // With 400 metres per car, the first is due at 400 and the second at 800, at most one per
    // step.
    if (z - startZ_ < float(added_ + 1) * everyMetres) return;
    ++added_;
    RacePool::SpawnRandom(holder_, RacePool::TrafficList, {0, 0, z + ahead}, nullptr);
}

} // namespace Velmora::Game
