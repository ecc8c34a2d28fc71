/*
 * Static helpers between the race's spawners and the object pool. A spawner looks the holder up
 * once and passes it back with each call, and the pool component is fetched from it every time. A
 * missing pool is logged and ends the call without spawning or returning anything.
 */
#include "race/RacePool.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/ObjectPool.h"

#include <string>

namespace Velmora::Game {

using namespace Platform;

GameObject* RacePool::FindHolder() {
    return GameObject::Find(HolderName);
}

bool RacePool::IsPlayer(const GameObject& other) {
    return other.layer() == Layers::NameToLayer("Player");
}

namespace {
ObjectPool* PoolOf(GameObject* holder) {
    ObjectPool* pool = holder ? holder->GetComponent<ObjectPool>() : nullptr;
    if (!pool)
        Log::Error("race: no object pool on a scene object named \"" + std::string(RacePool::HolderName) +
                   "\"");
    return pool;
}
} // namespace

GameObject* RacePool::SpawnRandom(GameObject* holder, std::string_view list, Vector3 position,
                                  Transform* parent) {
    ObjectPool* pool = PoolOf(holder);
    if (!pool) return nullptr;
    const std::vector<Ref<GameObject>>* templates = pool->List(list);
    if (!templates) return nullptr;
    if (templates->empty()) {
        Log::Error("race: the template list \"" + std::string(list) + "\" of \"" + holder->name +
                   "\" is empty");
        return nullptr;
    }
    // The index relies on Range leaving out its upper bound: with three templates it must be 0, 1
    // or 2. The list is known not to be empty here, so there is always something to draw.
    const GameObject* chosen = (*templates)[std::size_t(Random::Range(0, int(templates->size())))];
    // A list entry is a reference that may be unset, so the drawn one is checked before it is
    // dereferenced.
    if (!chosen) {
        Log::Error("race: a template of the list \"" + std::string(list) + "\" of \"" + holder->name +
                   "\" is missing");
        return nullptr;
    }
    return pool->Spawn(*chosen, position, Quaternion::Identity(), parent);
}

void RacePool::Despawn(GameObject* holder, GameObject& instance) {
    if (ObjectPool* pool = PoolOf(holder)) pool->Despawn(instance);
}

} // namespace Velmora::Game
