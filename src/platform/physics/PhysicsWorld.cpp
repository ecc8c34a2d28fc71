#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace Velmora::Platform {

namespace {

ObjectTag* Tag(const btCollisionObject* o) {
    return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Decides which pairs the broadphase keeps: layers that meet, at least one body, never two
// pieces of one body, and solid pairs only where something can be pushed. Moving scenery
// therefore never pairs with other scenery however often game code moves it.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = Tag(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = Tag(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (!(a->group & b->meets) || !(b->group & a->meets)) return false;
        if (!a->body && !b->body) return false;
        if (a->body && a->body == b->body) return false;
        if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
        return true;
    }
};

std::array<float, 9> RotationMatrix(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 2 * (xy - wz),    1 - 2 * (xx + zz),
            2 * (yz + wx),     2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

WorldPose Compose(const WorldPose* parent, const Transform& t) {
    WorldPose local;
    Quaternion r = t.localRotation();
    Vector3 s = t.localScale();
    std::array<float, 9> m = RotationMatrix(r);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(c * 3 + row)] *= s[c];
    if (!parent) {
        local.linear = m;
        local.position = t.localPosition();
        local.rotation = r;
        local.scale = s;
        return local;
    }
    WorldPose out;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) {
            float v = 0;
            for (int k = 0; k < 3; ++k)
                v += parent->linear[static_cast<std::size_t>(k * 3 + row)] *
                     m[static_cast<std::size_t>(c * 3 + k)];
            out.linear[static_cast<std::size_t>(c * 3 + row)] = v;
        }
    out.position = parent->TransformPoint(t.localPosition());
    out.rotation = parent->rotation * r;
    out.scale = Vector3::Scale(parent->scale, s);
    return out;
}

float AbsMax(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Converts the designer's drag (a fraction of velocity lost per second, roughly) to Bullet's damping.
float Damping(float drag) {
    return drag <= 0 ? 0.0f : std::min(1.0f, 1.0f - std::exp(-drag));
}

constexpr unsigned MaxObjects = 32768;

std::uint64_t PairKey(const ColliderProxy* a, const ColliderProxy* b) {
    return (static_cast<std::uint64_t>(a->id) << 32) | b->id;
}

} // namespace

// ---- lifetime ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      // Sweep and prune: a track moving as one keeps its boxes' order on every axis, so moving
      // it costs next to nothing in pair finding (a tree broadphase re-queries every moved box).
      // Rays test every box instead of a second tree: keeping that tree up to date for a moving
      // track costs more each step than the few rays a frame save with it.
      broadphase_(std::make_unique<bt32BitAxisSweep3>(
          btVector3(-1e6f, -1e5f, -1e6f), btVector3(1e6f, 1e5f, 1e6f), MaxObjects, nullptr, true)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Scenery is re-boxed only when it moves; bodies are refreshed by Bullet itself.
    world_->setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity();
    world_->setGravity(ToBt(gravity_));
    layerVersion_ = LayerTableVersion();
    RehashPoses(1024);
}

PhysicsWorld::~PhysicsWorld() {
    for (BodyProxy* bp : bodies_) {
        for (btActionInterface* a : bp->actions) world_->removeAction(a);
        world_->removeRigidBody(bp->body.get());
        if (bp->rb) bp->rb->physicsHandle = nullptr;
    }
    for (ColliderProxy* p : colliders_) {
        if (p->object) world_->removeCollisionObject(p->object.get());
        if (p->alive) p->collider->physicsHandle = nullptr;
    }
    for (ColliderProxy* p : parked_)
        if (p->alive) p->collider->physicsCache = nullptr;
    for (BodyProxy* bp : parkedBodies_)
        if (bp->alive) bp->rb->physicsCache = nullptr;
    for (ColliderProxy* p : colliders_) delete p;
    for (ColliderProxy* p : graveyard_) delete p;
    for (ColliderProxy* p : parked_) delete p;
    for (BodyProxy* bp : bodies_) delete bp;
    for (BodyProxy* bp : bodyGraveyard_) delete bp;
    for (BodyProxy* bp : parkedBodies_) delete bp;
}

namespace {
// Swap-and-pop out of a list of disabled proxies, whose entries know their place.
template <typename P> void Unpark(std::vector<P*>& list, P* p) {
    std::size_t at = static_cast<std::size_t>(p->parkedAt);
    list[at] = list.back();
    list[at]->parkedAt = static_cast<int>(at);
    list.pop_back();
    p->parkedAt = -1;
}
template <typename P> void Park(std::vector<P*>& list, P* p) {
    p->parkedAt = static_cast<int>(list.size());
    list.push_back(p);
}
} // namespace

PhysicsWorld* PhysicsWorld::Find(Engine* engine) {
    return engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = engine.FindSystem<PhysicsWorld>()) return *w;
    return *static_cast<PhysicsWorld*>(engine.AdoptSystem(std::make_unique<PhysicsWorld>()));
}

const ObjectTag* PhysicsWorld::TagOf(const btCollisionObject* obj) {
    return Tag(obj);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int child) {
    const ObjectTag* t = Tag(obj);
    if (!t) return nullptr;
    if (t->owner) return t->owner->collider;
    if (!t->body) return nullptr;
    ColliderProxy* first = nullptr;
    for (ColliderProxy* m : t->body->members) {
        if (m->trigger || m->childIndex < 0) continue;
        if (m->childIndex == child) return m->collider;
        if (!first) first = m;
    }
    return first ? first->collider : nullptr;
}

// ---- poses ---------------------------------------------------------------------------------

WorldPose PhysicsWorld::ComputePose(const Transform& t) {
    if (!t.parent()) return Compose(nullptr, t);
    WorldPose parent = ComputePose(*t.parent());
    return Compose(&parent, t);
}

namespace {
std::size_t SlotOf(const Transform* t, std::size_t mask) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull) >>
                                    20) &
           mask;
}
} // namespace

void PhysicsWorld::RehashPoses(std::size_t slots) {
    poseSlots_.assign(slots, -1);
    std::size_t mask = slots - 1;
    for (std::size_t k = 0; k < poses_.size(); ++k) {
        std::size_t i = SlotOf(poses_[k].key, mask);
        while (poseSlots_[i] >= 0) i = (i + 1) & mask;
        poseSlots_[i] = static_cast<int>(k);
    }
}

// Each transform is placed once per sync however many colliders hang below it, so a long chain
// of parented track pieces costs one composition per piece rather than one per level per
// collider; and a piece nobody moved costs a comparison of its local pose.
int PhysicsWorld::EvalPose(const Transform& t) {
    std::size_t mask = poseSlots_.size() - 1;
    std::size_t i = SlotOf(&t, mask);
    while (poseSlots_[i] >= 0 && poses_[static_cast<std::size_t>(poseSlots_[i])].key != &t)
        i = (i + 1) & mask;
    bool fresh = poseSlots_[i] < 0;
    int index = poseSlots_[i];
    if (fresh) {
        index = static_cast<int>(poses_.size());
        poses_.push_back(PoseEntry{&t});
        poseSlots_[i] = index;
        if (poses_.size() * 2 > poseSlots_.size()) RehashPoses(poseSlots_.size() * 2);
    } else if (poses_[static_cast<std::size_t>(index)].stamp == stamp_) {
        return index;
    }
    const Transform* parent = t.parent();
    int parentIndex = parent ? EvalPose(*parent) : -1;
    // The recursion may have moved the entries: index, never hold references across it.
    PoseEntry& e = poses_[static_cast<std::size_t>(index)];
    const PoseEntry* pe = parentIndex >= 0 ? &poses_[static_cast<std::size_t>(parentIndex)] : nullptr;
    bool same = !fresh && !(pe && pe->changed) && e.parent == parent &&
                e.localPosition == t.localPosition() && e.localRotation == t.localRotation() &&
                e.localScale == t.localScale();
    if (same) {
        e.changed = false;
    } else {
        WorldPose pose = Compose(pe ? &pe->pose : nullptr, t);
        e.changed = fresh || !pose.SamePlacement(e.pose);
        e.pose = pose;
        e.parent = parent;
        e.localPosition = t.localPosition();
        e.localRotation = t.localRotation();
        e.localScale = t.localScale();
    }
    e.stamp = stamp_;
    return index;
}

std::array<float, 3> PhysicsWorld::ShapeFields(const ColliderProxy& p) {
    switch (p.kind) {
    case ShapeKind::Box: {
        Vector3 size = static_cast<const BoxCollider*>(p.collider)->size;
        return {size.x, size.y, size.z};
    }
    case ShapeKind::Sphere:
        return {static_cast<const SphereCollider*>(p.collider)->radius, 0, 0};
    case ShapeKind::Capsule: {
        const auto* c = static_cast<const CapsuleCollider*>(p.collider);
        return {c->radius, c->height, static_cast<float>(c->direction)};
    }
    }
    return {};
}

std::array<float, 3> PhysicsWorld::DimsOf(const ColliderProxy& p, const WorldPose& pose) const {
    const float tiny = 1e-4f;
    Vector3 s = pose.scale;
    switch (p.kind) {
    case ShapeKind::Box: {
        Vector3 size = static_cast<const BoxCollider*>(p.collider)->size;
        return {std::max(tiny, std::fabs(size.x * s.x) * 0.5f),
                std::max(tiny, std::fabs(size.y * s.y) * 0.5f),
                std::max(tiny, std::fabs(size.z * s.z) * 0.5f)};
    }
    case ShapeKind::Sphere: {
        float r = static_cast<const SphereCollider*>(p.collider)->radius * AbsMax(AbsMax(s.x, s.y), s.z);
        return {std::max(tiny, std::fabs(r)), 0, 0};
    }
    case ShapeKind::Capsule: {
        const auto* c = static_cast<const CapsuleCollider*>(p.collider);
        int axis = std::clamp(c->direction, 0, 2);
        float across = axis == 0 ? AbsMax(s.y, s.z) : (axis == 1 ? AbsMax(s.x, s.z) : AbsMax(s.x, s.y));
        float r = std::max(tiny, std::fabs(c->radius * across));
        float h = std::fabs(c->height * s[axis]);
        return {r, std::max(h, 2 * r), static_cast<float>(axis)};
    }
    }
    return {tiny, tiny, tiny};
}

void PhysicsWorld::UpdateShape(ColliderProxy& p, const std::array<float, 3>& dims) {
    p.dims = dims;
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(btVector3(dims[0], dims[1], dims[2]));
        // Bullet's default margin would round off small boxes.
        box->setMargin(std::min(0.04f, 0.2f * std::min({dims[0], dims[1], dims[2]})));
        shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere:
        shape = std::make_unique<btSphereShape>(dims[0]);
        break;
    case ShapeKind::Capsule: {
        float cyl = std::max(0.0f, dims[1] - 2 * dims[0]);
        int axis = static_cast<int>(dims[2]);
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(dims[0], cyl);
        else if (axis == 2)
            shape = std::make_unique<btCapsuleShapeZ>(dims[0], cyl);
        else
            shape = std::make_unique<btCapsuleShape>(dims[0], cyl);
        break;
    }
    }
    if (p.object) {
        p.object->setCollisionShape(shape.get());
        if (btBroadphaseProxy* bp = p.object->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(bp, dispatcher_.get());
    } else if (p.shape) {
        // A disabled body's compound is rebuilt only when the body comes back: let go of the shape now.
        if (p.inCompound && p.inCompound->removed) ClearCompound(*p.inCompound);
        // A body's compound still points at the old shape until it is rebuilt.
        retiredShapes_.push_back(std::move(p.shape));
    }
    p.shape = std::move(shape);
    if (p.object) world_->updateSingleAabb(p.object.get());
}

btTransform PhysicsWorld::ShapePlacement(const ColliderProxy& p, const WorldPose& pose) const {
    return btTransform(ToBt(pose.rotation), ToBt(pose.TransformPoint(p.collider->center)));
}

// The sweep-and-prune broadphase fills in a new proxy's box only when it is next moved, and the
// ray filter reads that box: so every insertion sets it at once.
void PhysicsWorld::AddObject(btCollisionObject* obj, int group, int mask) {
    world_->addCollisionObject(obj, group, mask);
    world_->updateSingleAabb(obj);
}

void PhysicsWorld::AddBodyObject(btRigidBody* body, int group, int mask) {
    world_->addRigidBody(body, group, mask);
    world_->updateSingleAabb(body);
}

// ---- registration --------------------------------------------------------------------------

BodyProxy* PhysicsWorld::NearestBody(Collider& c) const {
    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    return rb ? static_cast<BodyProxy*>(rb->physicsHandle) : nullptr;
}

void PhysicsWorld::RefreshTag(ColliderProxy& p) {
    p.tag.group = 1u << (p.layer & 31);
    p.tag.meets = Physics::LayerCollisionMask(p.layer);
    p.tag.body = p.body;
    p.tag.trigger = p.trigger;
    p.tag.dynamic = false;
    p.tag.owner = &p;
}

void PhysicsWorld::RefreshBodyTag(BodyProxy& bp) {
    unsigned group = 0, meets = 0;
    for (ColliderProxy* m : bp.members) {
        if (m->trigger) continue;
        group |= 1u << (m->layer & 31);
        meets |= Physics::LayerCollisionMask(m->layer);
    }
    if (!group) {
        int layer = bp.rb->gameObject().layer();
        group = 1u << layer;
        meets = Physics::LayerCollisionMask(layer);
    }
    bp.tag.group = group;
    bp.tag.meets = meets;
    bp.tag.body = &bp;
    bp.tag.trigger = false;
    bp.tag.dynamic = !bp.kinematic;
    bp.tag.owner = nullptr;
}

void PhysicsWorld::InsertStandalone(ColliderProxy& p) {
    if (p.spare) {
        // The kept object, reset to exactly what a new one would be.
        p.object = std::move(p.spare);
        p.object->~btCollisionObject();
        new (p.object.get()) btCollisionObject();
    } else {
        p.object = std::make_unique<btCollisionObject>();
    }
    p.object->setCollisionShape(p.shape.get());
    int flags = p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(ShapePlacement(p, p.pose));
    p.object->setUserPointer(&p.tag);
    // Scenery sleeps so that Bullet leaves its boxes alone; its mover re-boxes it.
    p.object->forceActivationState(p.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    RefreshTag(p);
    AddObject(p.object.get(), static_cast<int>(p.tag.group), -1);
}

void PhysicsWorld::RemoveStandalone(ColliderProxy& p) {
    if (!p.object) return;
    world_->removeCollisionObject(p.object.get());
    p.spare = std::move(p.object);
}

void PhysicsWorld::AttachTo(ColliderProxy& p, BodyProxy* body) {
    p.body = body;
    p.childIndex = -1;
    if (body) body->members.push_back(&p);
    if (body && !p.trigger) {
        body->compoundDirty = true;
        RefreshTag(p);
    } else {
        InsertStandalone(p);
    }
}

void PhysicsWorld::Detach(ColliderProxy& p) {
    RemoveStandalone(p);
    if (BodyProxy* body = p.body) {
        std::erase(body->members, &p);
        if (!p.trigger) body->compoundDirty = true;
    }
    p.body = nullptr;
    p.childIndex = -1;
}

void PhysicsWorld::ClearCompound(BodyProxy& bp) {
    btCompoundShape& compound = *bp.compound;
    // From the back, so each removal undoes the latest insertion into the compound's tree.
    for (int i = compound.getNumChildShapes(); i-- > 0;) compound.removeChildShapeByIndex(i);
    compound.recalculateLocalAabb();
    for (ColliderProxy* m : bp.built)
        if (m->inCompound == &bp) m->inCompound = nullptr;
    bp.built.clear();
}

// The compound is refilled in place rather than replaced, so a body switched off and on again
// reuses its shape; it ends up exactly as a new one filled in the same order.
void PhysicsWorld::RebuildCompound(BodyProxy& bp) {
    bp.compoundDirty = false;
    btRigidBody* body = bp.body.get();
    bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld) world_->removeRigidBody(body);
    ClearCompound(bp);
    btCompoundShape* compound = bp.compound.get();
    WorldPose bodyPose = ComputePose(bp.rb->transform());
    btTransform bodyT(ToBt(bodyPose.rotation), ToBt(bodyPose.position));
    int index = 0;
    for (ColliderProxy* m : bp.members) {
        if (m->trigger) continue;
        WorldPose pose = ComputePose(m->collider->transform());
        if (&m->collider->gameObject() == &bp.rb->gameObject())
            m->local = btTransform(btQuaternion::getIdentity(),
                                   ToBt(Vector3::Scale(pose.scale, m->collider->center)));
        else
            m->local = bodyT.inverse() * ShapePlacement(*m, pose);
        m->pose = pose;
        m->posed = true;
        if (BodyProxy* before = m->inCompound; before && before != &bp) {
            // A shape sits in one compound at a time, so that freeing it needs to clear only that one.
            if (before->removed)
                ClearCompound(*before);
            else
                RebuildCompound(*before);
        }
        m->childIndex = index++;
        compound->addChildShape(m->local, m->shape.get());
        m->inCompound = &bp;
        bp.built.push_back(m);
    }
    body->setCollisionShape(compound);
    bp.mass = -1; // mass properties depend on the shape
    RefreshBodyTag(bp);
    AddBodyObject(body, static_cast<int>(bp.tag.group), -1);
    ApplyBodySettings(bp);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.physicsHandle) return;
    if (colliders_.size() + bodies_.size() + 1 >= MaxObjects) {
        Log::Error("physics: more than " + std::to_string(MaxObjects) + " colliders; '" +
                   c.gameObject().name + "' is left out");
        return;
    }
    auto* p = static_cast<ColliderProxy*>(c.physicsCache);
    if (p) {
        c.physicsCache = nullptr;
        Unpark(parked_, p);
        // Everything as for a new proxy, but for the Bullet objects and what they were built from.
        ColliderProxy fresh;
        fresh.kind = p->kind;
        fresh.shape = std::move(p->shape);
        fresh.spare = std::move(p->spare);
        fresh.dims = p->dims;
        fresh.inCompound = p->inCompound;
        *p = std::move(fresh);
    } else {
        p = new ColliderProxy;
        if (dynamic_cast<BoxCollider*>(&c))
            p->kind = ShapeKind::Box;
        else if (dynamic_cast<SphereCollider*>(&c))
            p->kind = ShapeKind::Sphere;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            p->kind = ShapeKind::Capsule;
        else {
            delete p;
            Log::Warning("collider on '" + c.gameObject().name + "' has no shape; it is ignored");
            return;
        }
    }
    p->collider = &c;
    p->alive = &c;
    p->id = nextId_++;
    p->layer = c.gameObject().layer();
    p->trigger = c.isTrigger;
    p->pose = ComputePose(c.transform());
    p->posed = true;
    std::array<float, 3> dims = DimsOf(*p, p->pose);
    if (!p->shape || dims != p->dims) UpdateShape(*p, dims);
    c.physicsHandle = p;
    colliders_.push_back(p);
    BodyProxy* body = NearestBody(c);
    AttachTo(*p, body);
    if (body && body->compoundDirty) RebuildCompound(*body);
}

void PhysicsWorld::EraseProxy(ColliderProxy* p, std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& exits) {
    auto involves = [p](const PairRecord& r) { return r.a == p || r.b == p; };
    for (const PairRecord& r : triggerPairs_)
        if (involves(r) && r.announced) exits.emplace_back(r.a->collider, r.b->collider);
    std::erase_if(triggerPairs_, involves);
    std::erase_if(solidPairs_, involves);
    // Leaves found by this step but not delivered yet go out now, while both colliders exist.
    for (Event& e : events_) {
        if (e.kind == Event::Done || (e.a != p && e.b != p)) continue;
        if (e.kind == Event::Exit) exits.emplace_back(e.a->collider, e.b->collider);
        e.kind = Event::Done;
    }
}

void PhysicsWorld::FreeProxy(ColliderProxy* p) {
    if (dispatchDepth_ > 0)
        graveyard_.push_back(p);
    else
        delete p;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto* p = static_cast<ColliderProxy*>(c.physicsHandle);
    if (!p) return;
    c.physicsHandle = nullptr;
    p->removed = true;
    BodyProxy* body = p->body;
    Detach(*p);
    if (body && body->compoundDirty && !body->removed) RebuildCompound(*body);
    std::erase(colliders_, p);
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits = std::move(exitsSpare_);
    exits.clear();
    EraseProxy(p, exits);
    Park(parked_, p);
    c.physicsCache = p;
    Engine* engine = Engine::Current();
    if (!engine || !engine->tearingDown())
        for (auto& [a, b] : exits) {
            if (!a || !b) continue;
            Event e{Event::Exit, 0, nullptr, nullptr, {}};
            DeliverPair(e, *a, *b);
        }
    exits.clear();
    exitsSpare_ = std::move(exits);
}

void PhysicsWorld::DestroyCollider(Collider& c) {
    RemoveCollider(c);
    auto* p = static_cast<ColliderProxy*>(c.physicsCache);
    if (!p) return;
    c.physicsCache = nullptr;
    Unpark(parked_, p);
    if (BodyProxy* holder = p->inCompound) {
        // Its shape is going: no compound may keep pointing at it.
        if (holder->removed)
            ClearCompound(*holder);
        else
            RebuildCompound(*holder);
    }
    FreeProxy(p);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.physicsHandle) return;
    if (colliders_.size() + bodies_.size() + 1 >= MaxObjects) {
        Log::Error("physics: more than " + std::to_string(MaxObjects) +
                   " bodies and colliders; the body of '" + rb.gameObject().name + "' is left out");
        return;
    }
    auto* bp = static_cast<BodyProxy*>(rb.physicsCache);
    if (bp) {
        rb.physicsCache = nullptr;
        Unpark(parkedBodies_, bp);
        BodyProxy fresh;
        fresh.compound = std::move(bp->compound);
        fresh.body = std::move(bp->body);
        fresh.built = std::move(bp->built);
        fresh.members = std::move(bp->members);
        fresh.members.clear();
        fresh.actions = std::move(bp->actions);
        fresh.actions.clear();
        *bp = std::move(fresh);
        // The kept body, reset to exactly what a new one would be.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, bp->compound.get());
        bp->body->~btRigidBody();
        new (bp->body.get()) btRigidBody(info);
    } else {
        bp = new BodyProxy;
        bp->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, bp->compound.get());
        bp->body = std::make_unique<btRigidBody>(info);
    }
    bp->rb = &rb;
    bp->alive = &rb;
    bp->id = nextId_++;
    WorldPose pose = ComputePose(rb.transform());
    btTransform t(ToBt(pose.rotation), ToBt(pose.position));
    bp->body->setWorldTransform(t);
    bp->body->setInterpolationWorldTransform(t);
    bp->body->setUserPointer(&bp->tag);
    bp->body->forceActivationState(DISABLE_DEACTIVATION);
    bp->written = pose;
    bp->hasWritten = true;
    bp->kinematic = rb.isKinematic;
    rb.physicsHandle = bp;
    bodies_.push_back(bp);
    // Colliders already in the world that this body now carries.
    std::vector<Collider*> carried = std::move(carriedSpare_);
    carried.clear();
    rb.gameObject().GetComponentsInChildren(carried, false);
    for (Collider* c : carried) {
        auto* p = static_cast<ColliderProxy*>(c->physicsHandle);
        if (!p || NearestBody(*c) != bp || p->body == bp) continue;
        BodyProxy* old = p->body;
        Detach(*p);
        if (old && old->compoundDirty) RebuildCompound(*old);
        AttachTo(*p, bp);
    }
    carried.clear();
    carriedSpare_ = std::move(carried);
    RebuildCompound(*bp);
    bp->body->setLinearVelocity(ToBt(rb.storedVelocity_));
    bp->body->setAngularVelocity(ToBt(rb.storedAngularVelocity_));
    ApplyBodySettings(*bp);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto* bp = static_cast<BodyProxy*>(rb.physicsHandle);
    if (!bp) return;
    rb.storedVelocity_ = FromBt(bp->body->getLinearVelocity());
    rb.storedAngularVelocity_ = FromBt(bp->body->getAngularVelocity());
    rb.physicsHandle = nullptr;
    bp->removed = true;
    for (btActionInterface* a : bp->actions) world_->removeAction(a);
    bp->actions.clear();
    world_->removeRigidBody(bp->body.get());
    // Its colliders stay in the world, as scenery or carried by a body further up.
    std::vector<ColliderProxy*> members = std::move(membersSpare_);
    members.assign(bp->members.begin(), bp->members.end());
    for (ColliderProxy* p : members) {
        Detach(*p);
        BodyProxy* next = NearestBody(*p->collider);
        AttachTo(*p, next);
        if (next && next->compoundDirty) RebuildCompound(*next);
    }
    members.clear();
    membersSpare_ = std::move(members);
    std::erase(bodies_, bp);
    // Its compound keeps its pieces for when it comes back; rebuilding it now would only be undone.
    Park(parkedBodies_, bp);
    rb.physicsCache = bp;
}

void PhysicsWorld::DestroyBody(Rigidbody& rb) {
    RemoveBody(rb);
    auto* bp = static_cast<BodyProxy*>(rb.physicsCache);
    if (!bp) return;
    rb.physicsCache = nullptr;
    Unpark(parkedBodies_, bp);
    for (ColliderProxy* m : bp->built)
        if (m->inCompound == bp) m->inCompound = nullptr;
    if (dispatchDepth_ > 0)
        bodyGraveyard_.push_back(bp);
    else
        delete bp;
}

void PhysicsWorld::ApplyBodySettings(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    btRigidBody& body = *bp.body;
    float mass = std::max(rb.mass, 1e-4f);
    if (rb.isKinematic != bp.kinematic || mass != bp.mass) {
        bool kinematicChanged = rb.isKinematic != bp.kinematic;
        bp.kinematic = rb.isKinematic;
        bp.mass = mass;
        bool inWorld = body.getBroadphaseHandle() != nullptr;
        if (kinematicChanged && inWorld) world_->removeRigidBody(&body);
        if (bp.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (bp.compound->getNumChildShapes() > 0)
                bp.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        RefreshBodyTag(bp);
        if (kinematicChanged && inWorld) AddBodyObject(&body, static_cast<int>(bp.tag.group), -1);
        bp.gravity = !rb.useGravity; // re-apply below: adding resets the body's gravity
    }
    if (rb.useGravity != bp.gravity) {
        bp.gravity = rb.useGravity;
        if (bp.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.constraints != bp.constraints) {
        bp.constraints = rb.constraints;
        int c = rb.constraints;
        btVector3 lin(c & 2 ? 0.0f : 1.0f, c & 4 ? 0.0f : 1.0f, c & 8 ? 0.0f : 1.0f);
        btVector3 ang(c & 16 ? 0.0f : 1.0f, c & 32 ? 0.0f : 1.0f, c & 64 ? 0.0f : 1.0f);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        bp.frozenPosition = FromBt(body.getWorldTransform().getOrigin());
    }
    if (rb.drag != bp.drag || rb.angularDrag != bp.angularDrag) {
        bp.drag = rb.drag;
        bp.angularDrag = rb.angularDrag;
        body.setDamping(Damping(rb.drag), Damping(rb.angularDrag));
    }
}

void PhysicsWorld::RefilterAll() {
    layerVersion_ = LayerTableVersion();
    for (ColliderProxy* p : colliders_) {
        RefreshTag(*p);
        if (!p->object) continue;
        world_->removeCollisionObject(p->object.get());
        AddObject(p->object.get(), static_cast<int>(p->tag.group), -1);
    }
    for (BodyProxy* bp : bodies_) {
        RefreshBodyTag(*bp);
        world_->removeRigidBody(bp->body.get());
        AddBodyObject(bp->body.get(), static_cast<int>(bp->tag.group), -1);
        bp->gravity = !bp->rb->useGravity;
        ApplyBodySettings(*bp);
    }
}

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::SyncBodies(bool consumeMoves) {
    for (BodyProxy* bp : bodies_) {
        Rigidbody& rb = *bp->rb;
        ApplyBodySettings(*bp);
        btRigidBody& body = *bp->body;
        WorldPose now = ComputePose(rb.transform());
        if (!bp->written.SamePlacement(now)) {
            // Game code placed the object: the body jumps there, keeping its velocity.
            btTransform t(ToBt(now.rotation), ToBt(now.position));
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            bp->written = now;
            bp->frozenPosition = now.position;
            if (bp->compound->getNumChildShapes() > 0) world_->updateSingleAabb(&body);
        }
        if (!consumeMoves || (!bp->hasTargetPosition && !bp->hasTargetRotation)) continue;
        btTransform t = body.getWorldTransform();
        if (bp->hasTargetPosition) t.setOrigin(ToBt(bp->targetPosition));
        if (bp->hasTargetRotation) t.setRotation(ToBt(bp->targetRotation));
        bp->hasTargetPosition = bp->hasTargetRotation = false;
        // A kinematic body keeps its previous placement as the interpolation start, from which
        // Bullet derives the velocity that pushes what it meets.
        body.setWorldTransform(t);
        if (!bp->kinematic) body.setInterpolationWorldTransform(t);
        Transform& tr = rb.transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        bp->written = ComputePose(tr);
        bp->frozenPosition = FromBt(t.getOrigin());
    }
}

void PhysicsWorld::SyncColliders() {
    ++stamp_;
    // Entries of transforms long gone pile up; start afresh now and then.
    if (poses_.size() > 4 * (colliders_.size() + bodies_.size()) + 4096) {
        poses_.clear();
        RehashPoses(poseSlots_.size());
    }
    for (ColliderProxy* p : colliders_) {
        Collider& c = *p->collider;
        if (c.gameObject().layer() != p->layer || c.isTrigger != p->trigger) {
            // Same proxy, new filtering: the pair diff after this step sends the leaves and enters.
            BodyProxy* body = p->body;
            Detach(*p);
            p->layer = c.gameObject().layer();
            p->trigger = c.isTrigger;
            AttachTo(*p, body);
        }
        const PoseEntry& entry = poses_[static_cast<std::size_t>(EvalPose(c.transform()))];
        std::array<float, 3> fields = ShapeFields(*p);
        if (!entry.changed && p->posed && fields == p->shapeFields && c.center == p->center) continue;
        p->shapeFields = fields;
        WorldPose pose = entry.pose;
        std::array<float, 3> dims = DimsOf(*p, pose);
        bool reshaped = dims != p->dims;
        if (reshaped) UpdateShape(*p, dims);
        if (p->object) {
            if (reshaped || !pose.SamePlacement(p->pose) || c.center != p->center) {
                p->pose = pose;
                p->center = c.center;
                p->object->setWorldTransform(ShapePlacement(*p, pose));
                if (!p->body) world_->updateSingleAabb(p->object.get());
            }
            continue;
        }
        BodyProxy& bp = *p->body;
        if (reshaped) {
            bp.compoundDirty = true;
            continue;
        }
        if (pose.SamePlacement(p->pose) && c.center == p->center) continue;
        p->pose = pose;
        p->center = c.center;
        btTransform local;
        if (&c.gameObject() == &bp.rb->gameObject()) {
            local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(pose.scale, c.center)));
        } else {
            WorldPose bodyPose = PoseOf(bp.rb->transform());
            btTransform bodyT(ToBt(bodyPose.rotation), ToBt(bodyPose.position));
            local = bodyT.inverse() * ShapePlacement(*p, pose);
        }
        if (local.getOrigin() == p->local.getOrigin() && local.getRotation() == p->local.getRotation())
            continue;
        p->local = local;
        if (p->childIndex >= 0 && p->childIndex < bp.compound->getNumChildShapes()) {
            bp.compound->updateChildTransform(p->childIndex, local, true);
            world_->updateSingleAabb(bp.body.get());
        } else {
            bp.compoundDirty = true;
        }
    }
    for (BodyProxy* bp : bodies_)
        if (bp->compoundDirty) RebuildCompound(*bp);
    retiredShapes_.clear();
}

void PhysicsWorld::SyncTransforms() {
    if (LayerTableVersion() != layerVersion_) RefilterAll();
    SyncBodies(false);
    SyncColliders();
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* bp : bodies_) {
        if (bp->kinematic) continue;
        btRigidBody& body = *bp->body;
        btTransform t = body.getWorldTransform();
        int c = bp->constraints;
        if (c & 14) {
            // Frozen axes hold their place exactly, whatever the solver's rounding.
            btVector3 o = t.getOrigin();
            if (c & 2) o.setX(bp->frozenPosition.x);
            if (c & 4) o.setY(bp->frozenPosition.y);
            if (c & 8) o.setZ(bp->frozenPosition.z);
            t.setOrigin(o);
            body.setWorldTransform(t);
        }
        Transform& tr = bp->rb->transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        bp->written = ComputePose(tr);
    }
}

void PhysicsWorld::CollectContacts() {
    scratch_.clear();
    solidScratch_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjectTag* t0 = Tag(o0);
        const ObjectTag* t1 = Tag(o1);
        if (!t0 || !t1) continue;
        bool trigger = t0->trigger || t1->trigger;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (trigger && pt.getDistance() >= 0) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1) continue;
            auto* a = static_cast<ColliderProxy*>(c0->physicsHandle);
            auto* b = static_cast<ColliderProxy*>(c1->physicsHandle);
            if (!a || !b || a == b) continue;
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            (trigger ? scratch_ : solidScratch_)
                .push_back(PairRecord{PairKey(a, b), a, b, false, point, normal});
        }
        if (trigger) m->clearManifold();
    }
    auto sortUnique = [](std::vector<PairRecord>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(),
                            [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                v.end());
    };
    sortUnique(scratch_);
    sortUnique(solidScratch_);

    // Leaves first, so a volume left and another entered in one step reads in that order.
    std::size_t i = 0, j = 0;
    while (i < triggerPairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < scratch_[j].key)) {
            const PairRecord& old = triggerPairs_[i++];
            if (old.announced) events_.push_back(Event{Event::Exit, old.key, old.a, old.b, {}});
        } else if (i == triggerPairs_.size() || scratch_[j].key < triggerPairs_[i].key) {
            ++j;
        } else {
            scratch_[j++].announced = triggerPairs_[i++].announced;
        }
    }
    for (const PairRecord& r : scratch_)
        if (!r.announced) events_.push_back(Event{Event::Enter, r.key, r.a, r.b, {}});
    triggerPairs_.swap(scratch_);

    i = j = 0;
    while (j < solidScratch_.size()) {
        while (i < solidPairs_.size() && solidPairs_[i].key < solidScratch_[j].key) ++i;
        const PairRecord& r = solidScratch_[j++];
        if (i < solidPairs_.size() && solidPairs_[i].key == r.key) continue;
        events_.push_back(Event{Event::Collide, r.key, r.a, r.b, {r.point, r.normal}});
    }
    solidPairs_.swap(solidScratch_);
}

// A collider switched off since the event was found, even if it is back on with a new id by now.
bool PhysicsWorld::Stale(const Event& e) {
    return e.a->removed || e.b->removed || PairKey(e.a, e.b) != e.key;
}

void PhysicsWorld::Dispatch() {
    ++dispatchDepth_;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        if (e.kind == Event::Done || Stale(e)) continue;
        events_[i].kind = Event::Done;
        if (e.kind == Event::Enter) {
            auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), e.key,
                                       [](const PairRecord& r, std::uint64_t k) { return r.key < k; });
            if (it == triggerPairs_.end() || it->key != e.key) continue;
            it->announced = true;
        }
        DeliverPair(e, *e.a->collider, *e.b->collider);
    }
    events_.clear();
    --dispatchDepth_;
    if (dispatchDepth_ == 0) {
        for (ColliderProxy* p : graveyard_) delete p;
        graveyard_.clear();
        for (BodyProxy* bp : bodyGraveyard_) delete bp;
        bodyGraveyard_.clear();
    }
}

namespace {

Vector3 VelocityOf(const Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vector3::Zero();
}

// Runs `hook` on every component of the collider's object and, when the collider is carried by
// a body on another object, of that object too; inactive objects hear nothing.
template <typename F> void SendTo(Collider& self, F&& hook) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
    Ref<GameObject> second = targets[1];
    for (int t = 0; t < 2; ++t) {
        GameObject* go = t == 0 ? targets[0] : second.Get();
        if (!go) continue;
        Ref<GameObject> alive = go;
        for (std::size_t i = 0; alive && go->activeInHierarchy() && i < go->components().size(); ++i)
            hook(*go->components()[i]);
    }
}

} // namespace

void PhysicsWorld::DeliverPair(const Event& e, Collider& a, Collider& b) {
    Ref<Collider> ra = &a, rb = &b;
    switch (e.kind) {
    case Event::Enter:
        SendTo(a, [&](Component& c) {
            if (rb) c.OnTriggerEnter(*rb);
        });
        if (!ra || !rb || (e.a && Stale(e))) return;
        SendTo(b, [&](Component& c) {
            if (ra) c.OnTriggerEnter(*ra);
        });
        break;
    case Event::Exit:
        SendTo(a, [&](Component& c) {
            if (rb) c.OnTriggerExit(*rb);
        });
        if (!ra || !rb) return;
        SendTo(b, [&](Component& c) {
            if (ra) c.OnTriggerExit(*ra);
        });
        break;
    case Event::Collide: {
        Vector3 va = VelocityOf(a), vb = VelocityOf(b);
        Collision onA{&b, e.contact.point, e.contact.normalOnA, vb - va};
        SendTo(a, [&](Component& c) {
            if (rb) c.OnCollisionEnter(onA);
        });
        if (!ra || !rb || (e.a && Stale(e))) return;
        Collision onB{&a, e.contact.point, -e.contact.normalOnA, va - vb};
        SendTo(b, [&](Component& c) {
            if (ra) c.OnCollisionEnter(onB);
        });
        break;
    }
    case Event::Done:
        break;
    }
}

void PhysicsWorld::OnFixedStep(float dt) {
    lastStep_ = dt;
    if (LayerTableVersion() != layerVersion_) RefilterAll();
    if (Physics::gravity() != gravity_) {
        gravity_ = Physics::gravity();
        world_->setGravity(ToBt(gravity_));
    }
    SyncBodies(true);
    SyncColliders();
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    CollectContacts();
    Dispatch();
}

// ---- queries -------------------------------------------------------------------------------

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
        const ObjectTag* tag = Tag(obj);
        if (!tag || obj == ignore) return false;
        return !tag->trigger || triggers;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ObjectTag* tag = Tag(r.m_collisionObject);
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
