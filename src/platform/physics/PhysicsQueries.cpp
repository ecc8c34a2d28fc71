// Ray queries.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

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
        btScalar t = 1;
        return Enters(proxy.m_aabbMin, proxy.m_aabbMax, t, before);
    }
    // Whether it enters the box before that fraction, and where (below 0 when it starts inside).
    bool Enters(const btVector3& lo, const btVector3& hi, btScalar& at, btScalar before = 1) const {
        const btVector3 bounds[2] = {lo, hi};
        return btRayAabb2(from, invDir, signs, bounds, at, 0, before);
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

    // What a hit leaves behind, kept while other boxes are tried.
    struct Hit {
        btScalar fraction;
        const btCollisionObject* object;
        btVector3 normal, point;
        int child;
    };
    Hit Kept() const {
        return {m_closestHitFraction, m_collisionObject, m_hitNormalWorld, m_hitPointWorld, child};
    }
    void Restore(const Hit& h) {
        m_closestHitFraction = h.fraction;
        m_collisionObject = h.object;
        m_hitNormalWorld = h.normal;
        m_hitPointWorld = h.point;
        child = h.child;
    }
    void Forget() { Restore({1, nullptr, {0, 0, 0}, {0, 0, 0}, -1}); }
};

namespace {
// How far before its object's own box a hit may lie: Bullet's ray test stops within a
// centimetre of the surface, and the box bounds the surface. The broadphase pads its boxes by as
// much, so the search skips about the boxes a visit in order skips.
constexpr btScalar Slack = 0.02f;
constexpr btScalar LongRay = 10;
} // namespace

// ---- the broadphase's rays -----------------------------------------------------------------

RaySweep::RaySweep(const btVector3& worldMin, const btVector3& worldMax, unsigned maxHandles)
    : bt32BitAxisSweep3(worldMin, worldMax, maxHandles, nullptr, true) {
    crossed_.reserve(64);
    order_.reserve(64);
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

RaySweep::Group& RaySweep::GroupOf(unsigned edge) {
    Handle* h = getHandle(m_pEdges[0][edge].m_handle);
    auto bits = static_cast<unsigned>(h->m_collisionFilterGroup);
    // A box's object keeps its trigger flag as long as the box lives: a collider that turns into a
    // trigger or back goes out of the broadphase and comes in again.
    const ObjectTag* tag = PhysicsWorld::TagOf(static_cast<const btCollisionObject*>(h->m_clientObject));
    bool trigger = tag && tag->trigger;
    for (Group& g : groups_)
        if (g.bits == bits && g.trigger == trigger) return g;
    return groups_.emplace_back(Group{bits, trigger, 0, 0});
}

// A full visit hands every box over in the order of the boxes' upper ends along the first axis;
// the few this ray can hit go in that same order.
void RaySweep::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                       const btVector3& aabbMin, const btVector3& aabbMax) {
    // A swept shape widens the ray by its box, which the test below does not know.
    if (everyBox || !aabbMin.isZero() || !aabbMax.isZero())
        return bt32BitAxisSweep3::rayTest(from, to, callback, aabbMin, aabbMax);
    if (stale_) {
        // A counting sort: how many boxes each set has, where its range starts, then the boxes.
        for (Group& g : groups_) g.begin = g.end = 0;
        unsigned last = m_numHandles * 2u + 1;
        for (unsigned i = 1; i < last; ++i)
            if (m_pEdges[0][i].IsMax()) ++GroupOf(i).end;
        std::size_t start = 0;
        for (Group& g : groups_) {
            g.begin = start;
            start += g.end;
            g.end = g.begin;
        }
        boxes_.resize(start);
        for (unsigned i = 1; i < last; ++i)
            if (m_pEdges[0][i].IsMax()) boxes_[GroupOf(i).end++] = getHandle(m_pEdges[0][i].m_handle);
        stale_ = false;
    }
    Segment segment(from, to);
    crossed_.clear();
    // Triggers a query passes over are not looked at (its filter would refuse each one).
    bool skipTriggers = nearest && !nearest->triggers;
    for (const Group& g : groups_)
        if ((g.bits & rayMask) && !(g.trigger && skipTriggers))
            for (std::size_t i = g.begin; i < g.end; ++i)
                if (segment.Crosses(*boxes_[i], 1)) crossed_.push_back(boxes_[i]);
    // Insertion sort: a ray crosses a handful of boxes.
    for (std::size_t i = 1; i < crossed_.size(); ++i)
        for (std::size_t j = i; j > 0 && crossed_[j]->m_maxEdges[0] < crossed_[j - 1]->m_maxEdges[0]; --j)
            std::swap(crossed_[j], crossed_[j - 1]);
    // A short ray (a wheel's) crosses a few boxes close together, which a visit in order handles as
    // well; a long one may cross a lane of cars.
    if (nearest && nearestFirst && crossed_.size() > 1 && (to - from).length2() > LongRay * LongRay)
        return VisitNearestFirst(callback);
    for (Handle* h : crossed_) callback.process(h);
}

// Visited in order, the boxes give the nearest hit, of equal ones the first visited, except that a
// box is skipped when it starts past the nearest hit so far. The same hit is found here by trying
// the boxes nearest first, each on its own, until the next starts past the nearest hit: the exact
// test of the cars behind the first one in a lane is spared. Where the hit lies before its own
// broadphase box (within the slack), the skipping could have left it out, and the boxes are
// visited in order after all.
void RaySweep::VisitNearestFirst(btBroadphaseRayCallback& callback) {
    RayCallback& ray = *nearest;
    const btVector3 slack(Slack, Slack, Slack);
    order_.clear();
    for (std::size_t i = 0; i < crossed_.size(); ++i) {
        auto* obj = static_cast<const btCollisionObject*>(crossed_[i]->m_clientObject);
        btVector3 lo, hi;
        // The shape where it is now, which the exact test uses, rather than its broadphase box.
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
        btScalar at = 1;
        if (ray.segment.Enters(lo - slack, hi + slack, at)) order_.emplace_back(at, i);
    }
    for (std::size_t i = 1; i < order_.size(); ++i)
        for (std::size_t j = i; j > 0 && order_[j] < order_[j - 1]; --j) std::swap(order_[j], order_[j - 1]);
    RayCallback::Hit best{};
    std::size_t bestIndex = crossed_.size();
    for (const auto& [at, i] : order_) {
        if (bestIndex < crossed_.size() && at > best.fraction) break;
        ray.Forget();
        callback.process(crossed_[i]);
        if (!ray.hasHit()) continue;
        if (bestIndex == crossed_.size() || ray.m_closestHitFraction < best.fraction ||
            (ray.m_closestHitFraction == best.fraction && i < bestIndex)) {
            best = ray.Kept();
            bestIndex = i;
        }
    }
    ray.Forget();
    if (bestIndex == crossed_.size()) return;
    btScalar start = 1;
    ray.segment.Enters(crossed_[bestIndex]->m_aabbMin, crossed_[bestIndex]->m_aabbMax, start);
    if (start <= best.fraction) return ray.Restore(best);
    for (Handle* h : crossed_) callback.process(h);
}

const btCollisionObject* PhysicsWorld::RayQuery(const btVector3& from, const btVector3& to,
                                                unsigned layerMask, bool hitTriggers,
                                                const btCollisionObject* ignore, btVector3& point,
                                                btVector3& normal, float& fraction, int& child) const {
    RayCallback cb(from, to, layerMask, hitTriggers, ignore);
    broadphase_->rayMask = layerMask;
    broadphase_->nearest = &cb;
    world_->rayTest(from, to, cb);
    broadphase_->rayMask = ~0u;
    broadphase_->nearest = nullptr;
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
