/*
 * Brings colliders into and out of the physics world as they are switched on, switched off or
 * destroyed, and works out the box each one fills. The box comes from the transform and the
 * collider's own fields rather than from the physics world, so it can be asked for while the
 * collider is not in it. The attached body, in contrast, depends on what the world holds.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Collider)
VELMORA_REGISTER_COMPONENT(BoxCollider)
VELMORA_REGISTER_COMPONENT(SphereCollider)
VELMORA_REGISTER_COMPONENT(CapsuleCollider)

void Collider::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Of(*e).AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Engine::Current())) w->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Engine::Current())) w->DestroyCollider(*this);
}

// While the collider has a proxy, the body recorded there is the answer, even if it is none.
// Otherwise the nearest body found through the parents counts only if it has a proxy itself.
Rigidbody* Collider::attachedRigidbody() const {
    if (ColliderProxy* p = PhysicsWorld::ProxyOf(*this)) return p->body ? p->body->rb : nullptr;
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    return rb && PhysicsWorld::ProxyOf(*rb) ? rb : nullptr;
}

namespace {
float AbsMax3(Vector3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
// The world box around a box of half-size `h` turned by `r`.
Vector3 RotatedExtents(Quaternion r, Vector3 h) {
    // Turns each half-edge and adds up their reach along each world axis. Half-size (1, 2, 3)
    // turned 90 degrees about z gives (2, 1, 3).
    Vector3 ax = r * Vector3(h.x, 0, 0), ay = r * Vector3(0, h.y, 0), az = r * Vector3(0, 0, h.z);
    return {std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
            std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
            std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
}
} // namespace

Bounds Collider::bounds() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    Quaternion r = t.rotation();
    Vector3 c = t.TransformPoint(center());
    if (const auto* box = dynamic_cast<const BoxCollider*>(this)) {
        Vector3 h = Vector3::Scale(box->size(), s) * 0.5f;
        // A mirroring (negative) scale must not give negative extents.
        h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
        return {c, RotatedExtents(r, h)};
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(this)) {
        // A sphere stays round under uneven scale and takes the largest: radius 0.5 at scale (1,
        // -3, 2) becomes 1.5.
        float rad = std::fabs(sphere->radius()) * AbsMax3(s);
        return {c, {rad, rad, rad}};
    }
    if (const auto* cap = dynamic_cast<const CapsuleCollider*>(this)) {
        // The direction is used as a vector index below, so it is forced into range.
        int axis = std::clamp(cap->direction(), 0, 2);
        Vector3 across = s;
        // Blanks the capsule's own axis so that only the two scales across it widen the radius.
        across[axis] = 0;
        float rad = std::fabs(cap->radius()) * AbsMax3(across);
        // Distance from the centre to the middle of either round end. Height 2 and radius 0.5 at
        // scale 1 give 0.5; a capsule shorter than its diameter gives 0 and is boxed as a sphere.
        float half = std::max(0.0f, std::fabs(cap->height() * s[axis]) * 0.5f - rad);
        Vector3 dir;
        dir[axis] = 1;
        Vector3 a = r * dir * half;
        return {c, {std::fabs(a.x) + rad, std::fabs(a.y) + rad, std::fabs(a.z) + rad}};
    }
    // Any other kind of collider gets a box without size at its centre.
    return {c, {}};
}

} // namespace Velmora::Platform
