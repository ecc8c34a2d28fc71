/*
 * Ties a transform, a list of owned components and the active and layer settings into one scene
 * object, and answers component queries over it and its relatives. Queries go through components
 * in attach order and through the tree by way of the transforms. Whether an object counts as
 * active is cached, so reading it is cheap, but the cache must be refreshed for the whole subtree
 * when a flag above it changes. Component's own query templates are defined at the end, where
 * GameObject is a complete type.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class Scene;

// A node of the scene. The scene owns it; keep a Ref<GameObject> to hold on to one across frames.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    // A new object in the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        // Keeps the low five bits, so the result is between 0 and 31: 33 becomes 1 and -1 becomes
        // 31.
        layer_ = layer & 31;
        Component::NoteFieldChange();
    }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsTemplate() const;
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <typename T> T* AddComponent() {
        auto c = std::make_unique<T>();
        // Taken before ownership moves into the list. It stays valid as the list grows, because
        // only the owning pointers move, not the component.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(const ComponentType& type);
    // The cast also matches base classes, so asking for a base type returns the first attached
    // component derived from it.
    template <typename T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Appends to out without clearing it, which lets GetComponentsInChildren gather a whole tree
    // in one vector.
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Starts at this object itself and then climbs; inactive objects are searched too.
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups in the active scene, over active objects only.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's value: a child with activeSelf_ true under an
    // inactive parent has false here.
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
};

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search of its whole branch, since its descendants count as
    // inactive too.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_->children())
        if (auto* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children())
        child->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <typename T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

} // namespace Velmora::Platform
