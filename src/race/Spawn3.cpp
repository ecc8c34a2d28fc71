/*
 * When the player enters the volume, one template is drawn at random and copied a little further
 * along z, as a child of the volume.
 */
#include "race/Spawn3.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "race/RacePool.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(Spawn3)

void Spawn3::OnTriggerEnter(Collider& other) {
    if (!RacePool::IsPlayer(other.gameObject())) return;
    // Set on each entry, so the spot is measured from this volume whatever the field held before.
    spawnpont = &gameObject();
    if (spawnObjects.empty()) {
        Log::Error("Spawn3 on '" + gameObject().name + "': spawnObjects is empty");
        return;
    }
    const GameObject* chosen =
        spawnObjects[static_cast<std::size_t>(Random::Range(0, int(spawnObjects.size())))];
    float r = Random::Value();
    // Only z varies: a draw of 0.5 puts the object 2 units ahead.
    position = spawnpont->transform().position() + Vector3{0, 0, Spread * r};
    if (!chosen) {
        Log::Error("Spawn3 on '" + gameObject().name + "': a template of spawnObjects is missing");
        return;
    }
    obj = Instantiate(*chosen, position, Quaternion::Identity(), &transform());
}

} // namespace Velmora::Game
