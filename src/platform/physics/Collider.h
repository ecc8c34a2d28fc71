#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"
#include "platform/media/Bounds.h"
#include "platform/physics/Physics.h"

namespace Velmora::Platform {

class Rigidbody;

// A solid or trigger volume following its object's transform. Its layer is the object's layer.
class Collider : public Behaviour {
    VELMORA_COMPONENT(Collider)
public:
    bool isTrigger = false;
    Vector3 center;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    }

    // The rigid body on this object or an ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the volume.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics-world bookkeeping; not for game code. Set while the collider is in the world, and
    // while it is switched off with its Bullet objects kept for when it comes back.
    PhysicsHandle physicsHandle;
    PhysicsHandle physicsCache;
};

class BoxCollider : public Collider {
    VELMORA_COMPONENT(BoxCollider)
public:
    Vector3 size = Vector3::One();
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("size", &BoxCollider::size);
    }
};

class SphereCollider : public Collider {
    VELMORA_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("radius", &SphereCollider::radius);
    }
};

class CapsuleCollider : public Collider {
    VELMORA_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1; // 0 x, 1 y, 2 z
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
        t.Field("direction", &CapsuleCollider::direction);
    }
};

} // namespace Velmora::Platform
