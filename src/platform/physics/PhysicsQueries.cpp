// Ray queries.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

namespace {

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    unsigned mask;
    bool triggers;
    const btCollisionObject* ignore;
    int child = -1;
    btVector3 invDir;
    unsigned signs[3];
    RayCallback(const btVector3& from, const btVector3& to, unsigned m, bool t, const btCollisionObject* i)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t), ignore(i) {
        btVector3 d = to - from;
        for (int k = 0; k < 3; ++k) invDir[k] = d[k] == 0 ? BT_LARGE_FLOAT : 1 / d[k];
        for (int k = 0; k < 3; ++k) signs[k] = invDir[k] < 0;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The broadphase hands over every box; the cheap tests on the proxy itself come first,
        // and only boxes the ray crosses get the exact test.
        if (!(static_cast<unsigned>(proxy->m_collisionFilterGroup) & mask)) return false;
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar t = 1;
        if (!btRayAabb2(m_rayFromWorld, invDir, signs, bounds, t, 0, m_closestHitFraction)) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* tag = PhysicsWorld::TagOf(obj);
        if (!tag || obj == ignore) return false;
        return !tag->trigger || triggers;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ObjectTag* tag = PhysicsWorld::TagOf(r.m_collisionObject);
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (tag && !tag->owner) {
            // A body's compound: each piece keeps its own layer.
            Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, index);
            if (!c || !((1u << (c->gameObject().layer() & 31)) & mask)) return m_closestHitFraction;
        }
        child = index;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

} // namespace

const btCollisionObject* PhysicsWorld::RayQuery(const btVector3& from, const btVector3& to,
                                                unsigned layerMask, bool hitTriggers,
                                                const btCollisionObject* ignore, btVector3& point,
                                                btVector3& normal, float& fraction, int& child) const {
    RayCallback cb(from, to, layerMask, hitTriggers, ignore);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    point = cb.m_hitPointWorld;
    normal = cb.m_hitNormalWorld;
    fraction = cb.m_closestHitFraction;
    child = cb.child;
    return cb.m_collisionObject;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           unsigned layerMask, bool hitTriggers, const btCollisionObject* ignore) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    // Bullet needs an end point; past this nothing in a scene is reachable anyway.
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    if (dispatchDepth_ == 0) SyncTransforms();
    btVector3 point, normal;
    float fraction = 0;
    int child = -1;
    const btCollisionObject* obj = RayQuery(ToBt(origin), ToBt(origin + dir * length), layerMask, hitTriggers,
                                            ignore, point, normal, fraction, child);
    if (!obj) return false;
    float distance = fraction * length;
    if (length > 100) {
        // A long ray places its hit only to within a few millimetres; a short one round the hit
        // places it exactly.
        float from = std::max(0.0f, distance - 1);
        btVector3 p2, n2;
        float f2 = 0;
        int c2 = -1;
        if (const btCollisionObject* o2 =
                RayQuery(ToBt(origin + dir * from), ToBt(origin + dir * (distance + 1)), layerMask,
                         hitTriggers, ignore, p2, n2, f2, c2)) {
            obj = o2;
            point = p2;
            normal = n2;
            child = c2;
            distance = from + f2 * (distance + 1 - from);
        }
    }
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = distance;
    hit.collider = ColliderOf(obj, child);
    return hit.collider != nullptr;
}

} // namespace Velmora::Platform
