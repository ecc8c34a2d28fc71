/*
 * Builds the small scenes the physics tests share and records what their objects feel. The
 * builders make boxes without a body and kinematic balls, Steps advances the engine, and
 * ContactJournal turns contact callbacks into text lines that a test compares whole. All journals
 * write to one static list, which outlives any engine, so a test declares a PhysicsTestGuard
 * before its Engine: the guard then clears the list and resets the layer table and gravity both
 * before the engine exists and after it is gone.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace Velmora::Tests {

using namespace Velmora::Platform;

// Writes every contact its object hears as "<self>+<other>" (enter), "<self>-<other>" (leave)
// and "<self>*<other>" (solid contact).
class ContactJournal : public Behaviour {
    VELMORA_COMPONENT(ContactJournal)
public:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    void OnTriggerEnter(Collider& other) override { lines().push_back(name() + "+" + other.name()); }
    void OnTriggerExit(Collider& other) override { lines().push_back(name() + "-" + other.name()); }
    void OnCollisionEnter(const Collision& c) override {
        lines().push_back(name() + "*" + c.collider->name());
        // Holds the latest solid contact only; triggers leave it untouched.
        lastNormal = c.normal;
    }
    Vector3 lastNormal;
};

inline GameObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
                           int layer = 0, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    // Set after parenting and in world space, so a child's local position is whatever brings it
    // here.
    go->transform().SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

// A small kinematic ball, the usual probe of these tests.
inline GameObject* MakeProbe(const std::string& name, Vector3 position, int layer = 0, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    return go;
}

// At the default `dt`, 50 steps make one second.
inline void Steps(Engine& engine, int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
}

// Restores the global tables these tests change.
struct PhysicsTestGuard {
    PhysicsTestGuard() {
        Physics::ResetLayerCollisions();
        Physics::SetGravity({0, -9.81f, 0});
        ContactJournal::lines().clear();
    }
    ~PhysicsTestGuard() {
        Physics::ResetLayerCollisions();
        Physics::SetGravity({0, -9.81f, 0});
        ContactJournal::lines().clear();
    }
};

} // namespace Velmora::Tests
