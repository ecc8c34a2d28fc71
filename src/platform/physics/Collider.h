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
    // The fields have setters so that the physics world learns of a change without comparing
    // every collider's fields before every ray.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { Set(isTrigger_, trigger); }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c) { Set(center_, c); }

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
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

protected:
    template <typename T> static void Set(T& field, T value) {
        field = value;
        NoteFieldChange();
    }

private:
    bool isTrigger_ = false;
    Vector3 center_;
};

class BoxCollider : public Collider {
    VELMORA_COMPONENT(BoxCollider)
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s) { Set(size_, s); }
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("size", &BoxCollider::size_);
    }

private:
    Vector3 size_ = Vector3::One();
};

class SphereCollider : public Collider {
    VELMORA_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r) { Set(radius_, r); }
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    VELMORA_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r) { Set(radius_, r); }
    float height() const { return height_; }
    void SetHeight(float h) { Set(height_, h); }
    int direction() const { return direction_; } // 0 x, 1 y, 2 z
    void SetDirection(int axis) { Set(direction_, axis); }
    static void Describe(TypeBuilder& t) {
        Collider::Describe(t);
        t.Field("radius", &CapsuleCollider::radius_).Field("height", &CapsuleCollider::height_);
        t.Field("direction", &CapsuleCollider::direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace Velmora::Platform
