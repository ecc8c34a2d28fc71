#pragma once

#include "platform/core/Vector3.h"

#include <cmath>
#include <cstdint>

namespace Velmora::Platform {

class Collider;
class GameObject;
class PhysicsWorld;

// A collider's or body's place in the physics world that holds it: the world, a slot and the
// slot's generation. The world checks all three on every lookup, so a handle kept past the end of
// what it named reads as none instead of reaching freed memory.
struct PhysicsHandle {
    PhysicsWorld* world = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const PhysicsHandle&) const = default;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject() const;
};

// Contacts: trigger enter/leave and collision enter need a rigid body on at least one side of the
// pair (a collider without one is scenery, even when game code moves it) and layers that meet.
// Collision enter also needs a body that is not kinematic, since only those are pushed.

// A solid contact, for OnCollisionEnter.
struct Collision {
    Collider* collider = nullptr; // the other object's collider
    Vector3 point;
    Vector3 normal;           // from the other collider towards this object
    Vector3 relativeVelocity; // the other object's velocity minus this one's
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr unsigned AllLayers = 0xffffffffu;
    // What a ray sees when no mask is given: everything but the "Ignore Raycast" layer (layer 1).
    static constexpr unsigned DefaultRaycastLayers = ~(1u << 1);
    // The nearest hit of a ray on the layers of `layerMask`; triggers are ignored unless asked for.
    // A ray starting inside a collider does not hit that collider.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        unsigned layerMask = DefaultRaycastLayers, bool hitTriggers = false);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                        unsigned layerMask = DefaultRaycastLayers);
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Whether objects on these two layers meet (touch or trigger each other).
    static bool GetLayerCollision(int a, int b);
    static void SetLayerCollision(int a, int b, bool collide);
    // The layers that objects on `layer` meet, as a mask.
    static unsigned LayerCollisionMask(int layer);
    // Every layer meets every layer again.
    static void ResetLayerCollisions();
};

} // namespace Velmora::Platform
