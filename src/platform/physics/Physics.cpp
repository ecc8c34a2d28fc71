/*
 * Holds gravity and the table of which layers meet, and passes ray queries on to the current
 * engine's physics world. The settings are fetched through EngineLocal on every call instead of
 * being kept in a plain global. Each change to the table raises a version number, so code that
 * keeps results derived from it can tell when they are out of date.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <array>

namespace Velmora::Platform {

namespace {
struct Settings {
    // Bit b of `meets[a]` says whether layers a and b meet. Both halves are always written
    // together, so the table stays symmetric.
    std::array<unsigned, 32> meets;
    unsigned version = 1;
    Vector3 gravity{0, -9.81f, 0};
    Settings() { meets.fill(~0u); }
};
Settings& settings() {
    return EngineLocal<Settings>();
}
} // namespace

unsigned LayerTableVersion() {
    return settings().version;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

GameObject* Collision::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* world = PhysicsWorld::Find(Engine::Current());
    // Without a world nothing is hit, and `hit` keeps its old contents.
    if (!world) return false;
    return world->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

Vector3 Physics::gravity() {
    return settings().gravity;
}

void Physics::SetGravity(Vector3 g) {
    settings().gravity = g;
}

bool Physics::GetLayerCollision(int a, int b) {
    // Layer numbers wrap at 32, so 33 reads as layer 1 and no index leaves the table.
    return (settings().meets[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1u;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    auto& m = settings().meets;
    unsigned ia = static_cast<unsigned>(a & 31), ib = static_cast<unsigned>(b & 31);
    unsigned before = m[ia];
    if (collide) {
        m[ia] |= 1u << ib;
        m[ib] |= 1u << ia;
    } else {
        m[ia] &= ~(1u << ib);
        m[ib] &= ~(1u << ia);
    }
    // Looking at one row is enough because the other mirrors it. Setting a pair to what it already
    // was leaves the version alone.
    if (m[ia] != before) ++settings().version;
}

unsigned Physics::LayerCollisionMask(int layer) {
    return settings().meets[static_cast<std::size_t>(layer & 31)];
}

void Physics::ResetLayerCollisions() {
    settings().meets.fill(~0u);
    // Raised even if the table was already full.
    ++settings().version;
}

} // namespace Velmora::Platform
