// Ray queries.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

namespace {

// A ray's segment, for box tests in fractions of its length.
struct Segment {
    btVector3 from, invDir;
    unsigned signs[3];
    Segment(const btVector3& a, const btVector3& b) : from(a) {
        btVector3 d = b - a;
        for (int k = 0; k < 3; ++k) invDir[k] = d[k] == 0 ? BT_LARGE_FLOAT : 1 / d[k];
        for (int k = 0; k < 3; ++k) signs[k] = invDir[k] < 0;
    }
    // Whether it enters the proxy's box before that fraction of its length.
    bool Crosses(const btBroadphaseProxy& proxy, btScalar before) const {
        const btVector3 bounds[2] = {proxy.m_aabbMin, proxy.m_aabbMax};
        btScalar t = 1;
        return btRayAabb2(from, invDir, signs, bounds, t, 0, before);
    }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    unsigned mask;
    bool triggers;
    const btCollisionObject* ignore;
    int child = -1;
    Segment segment;
    RayCallback(const btVector3& from, const btVector3& to, unsigned m, bool t, const btCollisionObject* i)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t), ignore(i), segment(from, to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The cheap tests on the proxy itself come first, and only boxes the ray crosses before
        // the nearest hit so far get the exact test.
        if (!(static_cast<unsigned>(proxy->m_collisionFilterGroup) & mask)) return false;
        if (!segment.Crosses(*proxy, m_closestHitFraction)) return false;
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

// ---- the broadphase's rays -----------------------------------------------------------------

RaySweep::RaySweep(const btVector3& worldMin, const btVector3& worldMax, unsigned maxHandles)
    : bt32BitAxisSweep3(worldMin, worldMax, maxHandles, nullptr, true) {
    crossed_.reserve(64);
}

btBroadphaseProxy* RaySweep::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                         void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    stale_ = true;
    return bt32BitAxisSweep3::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
}

void RaySweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    stale_ = true;
    bt32BitAxisSweep3::destroyProxy(proxy, dispatcher);
}

// A full visit hands every box over in the order of the boxes' upper ends along the first axis;
// the few this ray can hit go in that same order.
void RaySweep::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                       const btVector3& aabbMin, const btVector3& aabbMax) {
    // A swept shape widens the ray by its box, which the test below does not know.
    if (!aabbMin.isZero() || !aabbMax.isZero())
        return bt32BitAxisSweep3::rayTest(from, to, callback, aabbMin, aabbMax);
    if (stale_) {
        entries_.clear();
        for (unsigned i = 1; i < m_numHandles * 2u + 1; ++i)
            if (m_pEdges[0][i].IsMax()) {
                Handle* h = getHandle(m_pEdges[0][i].m_handle);
                entries_.push_back({static_cast<unsigned>(h->m_collisionFilterGroup), h});
            }
        stale_ = false;
    }
    Segment segment(from, to);
    crossed_.clear();
    for (const Entry& e : entries_)
        if ((e.group & rayMask) && segment.Crosses(*e.handle, 1)) crossed_.push_back(e.handle);
    // Insertion sort: a ray crosses a handful of boxes.
    for (std::size_t i = 1; i < crossed_.size(); ++i)
        for (std::size_t j = i; j > 0 && crossed_[j]->m_maxEdges[0] < crossed_[j - 1]->m_maxEdges[0]; --j)
            std::swap(crossed_[j], crossed_[j - 1]);
    for (Handle* h : crossed_) callback.process(h);
}

const btCollisionObject* PhysicsWorld::RayQuery(const btVector3& from, const btVector3& to,
                                                unsigned layerMask, bool hitTriggers,
                                                const btCollisionObject* ignore, btVector3& point,
                                                btVector3& normal, float& fraction, int& child) const {
    RayCallback cb(from, to, layerMask, hitTriggers, ignore);
    broadphase_->rayMask = layerMask;
    world_->rayTest(from, to, cb);
    broadphase_->rayMask = ~0u;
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
