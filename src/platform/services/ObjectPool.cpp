/*
 * Reuses game objects by template. Spawn takes an idle instance of the template or instantiates
 * and records a new one; Despawn looks the instance up, marks it idle and deactivates it. Both
 * work on `instances_`, which holds spawned and idle instances alike. Templates are matched by
 * address, so an equal copy of a template counts as a different one.
 */
#include "platform/services/ObjectPool.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(ObjectPool)

ObjectPool* ObjectPool::Find(std::string_view holderName) {
    GameObject* holder = GameObject::Find(holderName);
    ObjectPool* pool = holder ? holder->GetComponent<ObjectPool>() : nullptr;
    if (!pool)
        Log::Error("Object pool: no active object \"" + std::string(holderName) + "\" with an ObjectPool");
    return pool;
}

const std::vector<Ref<GameObject>>* ObjectPool::List(std::string_view name) const {
    for (const auto& l : lists)
        if (l.name == name) return &l.templates;
    Log::Error("Object pool \"" + gameObject().name + "\" has no template list \"" + std::string(name) +
               "\"");
    return nullptr;
}

void ObjectPool::Prune() {
    // Instances destroyed by their owners (a parent going away) are forgotten.
    std::erase_if(instances_, [](const Instance& i) { return !i.object; });
}

// The pointer leads into `instances_`, so it must not be kept across a Spawn, which may erase or
// append records.
ObjectPool::Instance* ObjectPool::Track(const GameObject& go) {
    for (auto& i : instances_)
        if (i.object.Get() == &go) return &i;
    return nullptr;
}

GameObject* ObjectPool::Spawn(const GameObject& original, Vector3 position, Quaternion rotation,
                              Transform* parent) {
    // Has to run before the search, which dereferences each matching idle object without a null
    // check.
    Prune();
    Instance* reuse = nullptr;
    // The lowest `idleSince` wins: of instances despawned as numbers 3 and 5, number 3 is reused.
    // One already marked for destruction is passed over.
    for (auto& i : instances_)
        if (i.idle && i.original == &original && !i.object->IsDestroyRequested() &&
            (!reuse || i.idleSince < reuse->idleSince))
            reuse = &i;
    if (reuse) {
        GameObject* go = reuse->object.Get();
        // Marked as in use before activation, so a Spawn called from code that activation runs
        // cannot pick the same instance.
        reuse->idle = false;
        go->transform().SetParent(parent, false);
        // Set after the parent, so the pose is not altered by the move to a new parent.
        go->transform().SetPositionAndRotation(position, rotation);
        go->SetActive(true);
        return go;
    }
    GameObject* go = Engine::Current()->Instantiate(original, position, rotation, parent);
    if (!go) return nullptr;
    instances_.push_back({go, &original});
    if (!go->activeSelf()) go->SetActive(true);
    return go;
}

bool ObjectPool::Despawn(GameObject& instance) {
    Instance* i = Track(instance);
    if (!i) {
        Log::Warning("Object pool \"" + gameObject().name + "\": \"" + instance.name +
                     "\" was not spawned by this pool");
        return false;
    }
    if (i->idle) {
        Log::Warning("Object pool \"" + gameObject().name + "\": \"" + instance.name +
                     "\" is already despawned");
        return false;
    }
    i->idle = true;
    // A counter instead of a time, so instances despawned within one frame still have an order.
    i->idleSince = ++despawns_;
    instance.SetActive(false);
    return true;
}

int ObjectPool::IdleCount(const GameObject& original) const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(), [&](const Instance& i) {
        // Counting is const and cannot prune, so records of destroyed objects are skipped here.
        return i.object && i.idle && i.original == &original;
    }));
}

int ObjectPool::SpawnedCount(const GameObject& original) const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(), [&](const Instance& i) {
        return i.object && !i.idle && i.original == &original;
    }));
}

} // namespace Velmora::Platform
