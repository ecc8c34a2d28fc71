/*
 * Keeps a scene's objects in one flat list in creation order, while the parent links live in their
 * transforms. Lookups walk that list from the front, so the oldest match wins. The scene owns the
 * objects: the pointers it hands out are borrowed and end with Remove or with the scene.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Velmora::Platform {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Children go before parents so no transform points at a freed parent while it dies.
    while (!objects_.empty()) objects_.pop_back();
}

bool Scene::IsActive() const {
    Engine* e = Engine::Current();
    // Without a current engine no scene is active.
    return e && &e->ActiveScene() == this;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* go = objects_.back().get();
    auto t = std::make_unique<Transform>();
    // The plain pointer is taken before Attach receives ownership, because t is empty after the
    // move.
    go->transform_ = t.get();
    go->Attach(std::move(t));
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform().parent()) roots.push_back(go.get());
    return roots;
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    // An object waiting to be destroyed is still in the list but is no longer found.
    for (const auto& go : objects_)
        if (go->name == name && !go->destroyRequested_ && (includeInactive || go->activeInHierarchy_))
            return go.get();
    return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        // "Canvas/Pause/Resume" splits into the root "Canvas" and the rest "Pause/Resume".
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (const auto& go : objects_) {
        if (go->transform().parent() || go->name != head) continue;
        if (rest.empty()) return go.get();
        // Several roots may share a name, so the search goes on when this one lacks the rest of
        // the path.
        if (Transform* t = go->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

void Scene::Remove(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](const auto& p) { return p.get() == go; });
    if (it != objects_.end()) objects_.erase(it);
}

} // namespace Velmora::Platform
