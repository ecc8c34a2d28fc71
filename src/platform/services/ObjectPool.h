#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/services/TemplateList.h"

#include <string_view>
#include <vector>

namespace Velmora::Platform {

class Transform;

// Keeps instances of templates for reuse. Spawn hands out an idle instance of the template when it
// has one (the one despawned longest ago first) and makes a new copy otherwise; Despawn deactivates
// an instance and makes it available again. A new copy runs its creation and first-frame hooks
// like any new object; a reused one is only enabled again, so its first-frame hook does not repeat.
// The holder also carries the scene's template lists, found by name.
class ObjectPool : public Behaviour {
    VELMORA_COMPONENT(ObjectPool)
public:
    std::vector<TemplateList> lists;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("lists", &ObjectPool::lists);
    }

    // The pool on the active object of that name; null, with an error line, when there is none.
    static ObjectPool* Find(std::string_view holderName);

    // The templates of a list; null, with an error line naming holder and list, when it is missing.
    const std::vector<Ref<GameObject>>* List(std::string_view name) const;

    // An active instance of the template at that world pose, as a child of `parent` (or a root).
    GameObject* Spawn(const GameObject& original, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr);
    // False, with a warning, for an object this pool did not hand out or one already despawned.
    bool Despawn(GameObject& instance);

    int IdleCount(const GameObject& original) const;
    int SpawnedCount(const GameObject& original) const;

private:
    struct Instance {
        Ref<GameObject> object;
        const GameObject* original;
        bool idle = false;
        long idleSince = 0;
    };
    Instance* Track(const GameObject& go);
    void Prune();

    std::vector<Instance> instances_;
    long despawns_ = 0;
};

} // namespace Velmora::Platform
