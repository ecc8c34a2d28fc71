#pragma once

#include "platform/core/Vector3.h"

#include <cmath>

namespace Velmora::Platform {

class Collider;
class GameObject;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject() const;
};

// A solid contact, for OnCollisionEnter.
struct Collision {
    Collider* collider = nullptr; // the other object's collider
    Vector3 point;
    Vector3 normal;
    Vector3 relativeVelocity;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr unsigned AllLayers = 0xffffffffu;
    // The nearest hit of a ray on the layers of `layerMask`; triggers are ignored unless asked for.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        unsigned layerMask = AllLayers, bool hitTriggers = false);
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Whether objects on these two layers meet (touch or trigger each other).
    static bool GetLayerCollision(int a, int b);
    static void SetLayerCollision(int a, int b, bool collide);
};

} // namespace Velmora::Platform
