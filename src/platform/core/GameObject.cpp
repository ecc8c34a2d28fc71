/*
 * Creates scene objects, attaches components to them and keeps their active state, passing work on
 * to the current engine. Adding a component or switching activity changes the object's own data
 * first and then notifies the engine, but only when the object's scene is the active one. The
 * static functions work on the active scene and need a current engine, whereas the template check
 * also copes with having none.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace Velmora::Platform {

GameObject::GameObject(Scene& scene, std::string name_) : name(std::move(name_)), scene_(&scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current()->ActiveScene().CreateObject(std::move(name), parent);
}

bool GameObject::IsTemplate() const {
    Engine* e = Engine::Current();
    return e && scene_ == &e->Templates();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list entry are in place before the engine hears of the component, so whatever it
    // runs can already reach the object.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (scene_->IsActive()) Engine::Current()->OnComponentAttached(raw);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_->parent();
    // An inactive parent overrides the object's own flag. Children are refreshed afterwards
    // because each one reads its parent's new value.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    if (scene_->IsActive()) Engine::Current()->RefreshActivation(*this);
}

GameObject* GameObject::Find(std::string_view name) {
    return Engine::Current()->ActiveScene().Find(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& go : Engine::Current()->ActiveScene().objects())
        if (go->activeInHierarchy_ && !go->destroyRequested_ && go->tag == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (const auto& go : Engine::Current()->ActiveScene().objects())
        if (go->activeInHierarchy_ && !go->destroyRequested_ && go->tag == tag) found.push_back(go.get());
    return found;
}

} // namespace Velmora::Platform
