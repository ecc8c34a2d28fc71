/*
 * Creates, reuses and frees the Bullet objects that stand for colliders and rigid bodies, and
 * decides which of them may meet. A solid collider under a body becomes a piece of that body's
 * compound, while a trigger or a collider without a body gets a collision object of its own.
 * AttachTo and Detach move a collider between these states and mark compounds dirty, and
 * RebuildCompound refills them. Switching off parks a proxy with its shapes under the component's
 * physicsCache, switching on revives it under a new handle, and destroying takes it from the pool.
 * Object tags, reached through Bullet's user pointers, link a Bullet object back to its proxy and
 * feed the pair filter.
 */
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

// The user pointer is the tag inside the proxy, set by InsertStandalone or AddBody before the
// object enters the world. The cast relies on nothing else being stored there.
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
        // Both directions must agree. This test works on the tags, since Bullet skips its own
        // group and mask test once a filter callback is set; that is why insertions here pass a
        // mask of -1.
        if (!(a->group & b->meets) || !(b->group & a->meets)) return false;
        if (!a->body && !b->body) return false;
        if (a->body && a->body == b->body) return false;
        // A pair with a trigger is kept even between kinematic objects, because it only reports an
        // overlap. Two solids need a dynamic body among them, as otherwise neither could be
        // pushed.
        if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
        return true;
    }
};

float AbsMax(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Converts the designer's drag (a fraction of velocity lost per second, roughly) to Bullet's damping.
float Damping(float drag) {
    // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this leaves
    // exp(-drag) of it after a second. A drag of 1 gives a damping of about 0.632 and leaves about
    // 0.368; zero or negative drag gives none.
    return drag <= 0 ? 0.0f : std::min(1.0f, 1.0f - std::exp(-drag));
}

// Sizes the broadphase and also bounds AddCollider and AddBody, which count colliders and bodies
// together and refuse a newcomer before this number is reached.
constexpr unsigned MaxObjects = 32768;

} // namespace

// ---- lifetime ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      // Sweep and prune: a track moving as one keeps its boxes' order on every axis, so moving
      // it costs next to nothing in pair finding (a tree broadphase re-queries every moved box).
      // Rays use no second tree either: keeping one up to date for a moving track costs more each
      // step than the rays of a frame save with it.
      broadphase_(std::make_unique<RaySweep>(btVector3(-1e6f, -1e5f, -1e6f), btVector3(1e6f, 1e5f, 1e6f),
                                             MaxObjects)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>()),
      world_(
          std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
    // Set before anything is inserted, so no pair gets into the cache without passing the filter.
    // The cache holds a bare pointer, and filter_ keeps the object alive.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Scenery is re-boxed only when it moves; bodies are refreshed by Bullet itself.
    world_->setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity();
    world_->setGravity(ToBt(gravity_));
    layerVersion_ = LayerTableVersion();
    // The slot table must hold a power of two and never be empty, because FindPose wraps its index
    // with size - 1. It doubles once more than half full, so the first growth comes with entry
    // 513.
    RehashPoses(1024);
    // Room for the contacts of a busy scene, so that the first crowded step allocates nothing.
    exitsSpare_.reserve(16);
    for (auto* pairs : {&triggerPairs_, &solidPairs_, &scratch_, &solidScratch_}) pairs->reserve(128);
    events_.reserve(128);
}

// Components can outlive the world, so their handles and caches are cleared here; a handle left
// behind would lead ProxyOf to a world that is gone. Actions leave before the bodies they belong
// to, and Bullet objects leave the world before the pools free them.
PhysicsWorld::~PhysicsWorld() {
    for (BodyProxy* bp : bodies_) {
        for (btActionInterface* a : bp->actions) world_->removeAction(a);
        world_->removeRigidBody(bp->body.get());
        if (bp->rb) bp->rb->physicsHandle = {};
    }
    for (ColliderProxy* p : colliders_) {
        if (p->object) world_->removeCollisionObject(p->object.get());
        if (p->alive) p->collider->physicsHandle = {};
    }
    for (ColliderProxy* p : parked_)
        if (p->alive) p->collider->physicsCache = {};
    for (BodyProxy* bp : parkedBodies_)
        if (bp->alive) bp->rb->physicsCache = {};
    // Every proxy goes before the Bullet world they were taken out of.
    colliders_.clear();
    bodies_.clear();
    parked_.clear();
    parkedBodies_.clear();
    graveyard_.clear();
    bodyGraveyard_.clear();
    colliderPool_.Clear();
    bodyPool_.Clear();
}

// The handle names its own world, so no PhysicsWorld is needed at hand. A collider that is
// switched off has an empty handle and gives null, even though its parked proxy can still be found
// through physicsCache.
ColliderProxy* PhysicsWorld::ProxyOf(const Collider& c) {
    return c.physicsHandle.world ? c.physicsHandle.world->Find(c.physicsHandle) : nullptr;
}

BodyProxy* PhysicsWorld::ProxyOf(const Rigidbody& rb) {
    return rb.physicsHandle.world ? rb.physicsHandle.world->FindBody(rb.physicsHandle) : nullptr;
}

namespace {
// Swap-and-pop out of a list of disabled proxies, whose entries know their place.
template <typename P> void Unpark(std::vector<P*>& list, P* p) {
    // The last entry takes the freed place, so removal is constant time but the list keeps no
    // order: taking entry 1 out of five moves entry 4 to place 1. Writing -1 comes last, because
    // when p is itself the last entry the line before has just given it its old index again.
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

// Creates the world on first use and hands it to the engine; Find is the variant that only looks
// and may give null.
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
    // An owner is set only on a collider's own object. A body's compound has none, and there the
    // child index picks the piece.
    if (t->owner) return t->owner->collider;
    if (!t->body) return nullptr;
    ColliderProxy* first = nullptr;
    for (ColliderProxy* m : t->body->members) {
        // Triggers are members of the body but have objects of their own, and a childIndex of -1
        // marks a piece not yet in the compound. If no piece matches the index asked for, the
        // first placed one answers, so a contact with a body that has solid pieces still names a
        // collider.
        if (m->trigger || m->childIndex < 0) continue;
        if (m->childIndex == child) return m->collider;
        if (!first) first = m;
    }
    return first ? first->collider : nullptr;
}

// Gives the component's raw size fields, before any scale, in the order DimsOf expects. The static
// casts hold because AddCollider picked the kind with dynamic_cast and a proxy keeps its kind when
// revived.
std::array<float, 3> PhysicsWorld::ShapeFields(const ColliderProxy& p) {
    switch (p.kind) {
    case ShapeKind::Box: {
        Vector3 size = static_cast<const BoxCollider*>(p.collider)->size();
        return {size.x, size.y, size.z};
    }
    case ShapeKind::Sphere:
        return {static_cast<const SphereCollider*>(p.collider)->radius(), 0, 0};
    case ShapeKind::Capsule: {
        const auto* c = static_cast<const CapsuleCollider*>(p.collider);
        return {c->radius(), c->height(), static_cast<float>(c->direction())};
    }
    }
    return {};
}

// Half extents (box), radius (sphere) or radius, height and axis (capsule) of the shape made from
// the component's size fields under that world scale.
std::array<float, 3> PhysicsWorld::DimsOf(const ColliderProxy& p, const std::array<float, 3>& fields,
                                          Vector3 s) {
    // A floor on each extent, so that a zero size or a flattened scale still gives Bullet a usable
    // shape. Absolute values make mirrored scales work: a box size of 2 under a scale of -3 gives
    // a half extent of 3.
    const float tiny = 1e-4f;
    switch (p.kind) {
    case ShapeKind::Box:
        return {std::max(tiny, std::fabs(fields[0] * s.x) * 0.5f),
                std::max(tiny, std::fabs(fields[1] * s.y) * 0.5f),
                std::max(tiny, std::fabs(fields[2] * s.z) * 0.5f)};
    case ShapeKind::Sphere: {
        // A sphere cannot be stretched, so the axis with the largest scale decides: radius 0.5
        // under a scale of (1, 3, 2) becomes 1.5.
        float r = fields[0] * AbsMax(AbsMax(s.x, s.y), s.z);
        return {std::max(tiny, std::fabs(r)), 0, 0};
    }
    case ShapeKind::Capsule: {
        int axis = std::clamp(static_cast<const CapsuleCollider*>(p.collider)->direction(), 0, 2);
        // The radius follows the larger of the two scales across the axis, the height the scale
        // along it. With radius 0.5, height 2 and axis y under a scale of (2, 1, 1), the radius
        // becomes 1 and the height stays 2, which is just a sphere. The height is never less than
        // twice the radius.
        float across = axis == 0 ? AbsMax(s.y, s.z) : (axis == 1 ? AbsMax(s.x, s.z) : AbsMax(s.x, s.y));
        float r = std::max(tiny, std::fabs(fields[0] * across));
        float h = std::fabs(fields[1] * s[axis]);
        return {r, std::max(h, 2 * r), static_cast<float>(axis)};
    }
    }
    return {tiny, tiny, tiny};
}

// Builds a new shape from dimensions that DimsOf has already scaled and swaps it in. The old shape
// must outlive every Bullet pointer to it: a standalone object is pointed at the new one before
// the old is freed, and a carried one is retired until SyncColliders has rebuilt the dirty
// compounds.
void PhysicsWorld::UpdateShape(ColliderProxy& p, const std::array<float, 3>& dims) {
    p.dims = dims;
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
    case ShapeKind::Box: {
        // The dimensions are half extents, as Bullet wants them. The margin starts to shrink when
        // the smallest one drops below 0.2: a half extent of 0.05 gets 0.01, while 1 keeps 0.04.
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
        // Bullet wants the length between the two cap centres, while dims holds the height from
        // end to end: radius 0.5 and height 2 leave 1. The lower bound catches rounding when the
        // height equals twice the radius.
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
        // Existing pairs may hold collision algorithms and contacts made for the old shape, so
        // they are dropped and made again. There is no broadphase handle while the object is
        // outside the world.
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

btTransform PhysicsWorld::ShapePlacement(const WorldPose& pose, Vector3 center) {
    // The centre goes through the full world map, scale included, but the basis is the rotation
    // alone, because the scale is already built into the shape's dimensions.
    return btTransform(ToBt(pose.rotation), ToBt(pose.TransformPoint(center)));
}

// The sweep-and-prune broadphase fills in a new proxy's box only when it is next moved, and the
// ray filter reads that box: so every insertion sets it at once.
void PhysicsWorld::AddObject(btCollisionObject* obj, int group, int mask) {
    world_->addCollisionObject(obj, group, mask);
    world_->updateSingleAabb(obj);
}

void PhysicsWorld::AddBodyObject(btRigidBody* body, int group, int mask) {
    // Adding a dynamic body makes Bullet give it the world's gravity again unless its flag forbids
    // that, so callers apply the body's settings afterwards.
    world_->addRigidBody(body, group, mask);
    world_->updateSingleAabb(body);
}

// ---- registration --------------------------------------------------------------------------

BodyProxy* PhysicsWorld::NearestBody(Collider& c) const {
    // If the Rigidbody found has no proxy in a world the answer is null, and the search does not
    // go on above it. RemoveBody clears the handle before it asks, so a departing body cannot get
    // its colliders back.
    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    return rb ? ProxyOf(*rb) : nullptr;
}

void PhysicsWorld::RefreshTag(ColliderProxy& p) {
    // Masking with 31 keeps the shift within the 32 bits of the group. The tag is kept up for
    // carried solids too, although no Bullet object points at it then.
    p.tag.group = 1u << (p.layer & 31);
    p.tag.meets = Physics::LayerCollisionMask(p.layer);
    p.tag.body = p.body;
    p.tag.trigger = p.trigger;
    p.tag.dynamic = false;
    p.tag.owner = &p;
}

// A body is one Bullet object, so its tag is the union over its solid pieces: pieces on layers 3
// and 8 give the group 0x108. The pair filter therefore lets through whatever one of the pieces
// may meet. Without solid pieces the body's own layer stands in.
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

// Needs p.shape and p.pose to be set already. A trigger carried by a body is kinematic, and a
// collider without a body is static.
void PhysicsWorld::InsertStandalone(ColliderProxy& p) {
    if (p.spare) {
        // The kept object, reset to exactly what a new one would be.
        p.object = std::move(p.spare);
        // Destroyed and constructed again in the same storage, so the unique_ptr goes on owning it
        // and nothing is allocated.
        p.object->~btCollisionObject();
        new (p.object.get()) btCollisionObject();
    } else {
        p.object = std::make_unique<btCollisionObject>();
    }
    p.object->setCollisionShape(p.shape.get());
    int flags = p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(ShapePlacement(p.pose, p.collider->center()));
    p.object->setUserPointer(&p.tag);
    // Scenery sleeps so that Bullet leaves its boxes alone; its mover re-boxes it.
    p.object->forceActivationState(p.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Must come before the insertion, which takes its group from the tag and can make Bullet ask
    // PairFilter about this object at once.
    RefreshTag(p);
    AddObject(p.object.get(), static_cast<int>(p.tag.group), -1);
}

void PhysicsWorld::RemoveStandalone(ColliderProxy& p) {
    if (!p.object) return;
    world_->removeCollisionObject(p.object.get());
    p.spare = std::move(p.object);
}

// Expects a detached collider. A solid one under a body only marks the compound dirty here, and is
// not in Bullet until the caller or the next SyncColliders rebuilds it; anything else enters the
// world at once.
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

// Leaves the compound itself alone: until it is rebuilt or cleared it still points at this
// collider's shape, and inCompound goes on recording that.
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
    // A piece may since have been built into another body's compound, and that newer link must
    // stay.
    for (ColliderProxy* m : bp.built)
        if (m->inCompound == &bp) m->inCompound = nullptr;
    bp.built.clear();
}

// The compound is refilled in place rather than replaced, so a body switched off and on again
// reuses its shape; it ends up exactly as a new one filled in the same order.
void PhysicsWorld::RebuildCompound(BodyProxy& bp) {
    // Refills the compound from the solid members, in their order, and puts the body into the
    // world even if it was not there before; AddBody relies on this for its first insertion.
    bp.compoundDirty = false;
    btRigidBody* body = bp.body.get();
    bool inWorld = body->getBroadphaseHandle() != nullptr;
    // The body is out of the world while its shape changes, so no pairs or contacts survive that
    // refer to the old pieces.
    if (inWorld) world_->removeRigidBody(body);
    ClearCompound(bp);
    btCompoundShape* compound = bp.compound.get();
    WorldPose bodyPose = ComputePose(bp.rb->transform());
    btTransform bodyT(ToBt(bodyPose.rotation), ToBt(bodyPose.position));
    int index = 0;
    for (ColliderProxy* m : bp.members) {
        if (m->trigger) continue;
        WorldPose pose = ComputePose(m->collider->transform());
        // A piece on the body's own object shares its placement, so only the scaled centre is
        // left: a centre of (0, 1, 0) under a scale of 2 sits at (0, 2, 0). This avoids the
        // rounding of an inverse followed by a product.
        if (&m->collider->gameObject() == &bp.rb->gameObject())
            m->local = btTransform(btQuaternion::getIdentity(),
                                   ToBt(Vector3::Scale(pose.scale, m->collider->center())));
        else
            m->local = bodyT.inverse() * ShapePlacement(pose, m->collider->center());
        m->pose = pose;
        m->posed = true;
        if (BodyProxy* before = m->inCompound; before && before != &bp) {
            // A shape sits in one compound at a time, so that freeing it needs to clear only that one.
            if (before->removed)
                ClearCompound(*before);
            else
                RebuildCompound(*before);
        }
        // Only solid members count, so childIndex equals both the child's place in the compound
        // and the piece's place in built. ColliderOf and Check depend on that.
        m->childIndex = index++;
        compound->addChildShape(m->local, m->shape.get());
        m->inCompound = &bp;
        bp.built.push_back(m);
    }
    body->setCollisionShape(compound);
    // ApplyBodySettings clamps the mass to a positive value, so -1 never matches and the inertia
    // is worked out again. The tag is refreshed before the insertion that reads it, and the
    // settings follow the insertion because that resets gravity.
    bp.mass = -1; // mass properties depend on the shape
    RefreshBodyTag(bp);
    AddBodyObject(body, static_cast<int>(bp.tag.group), -1);
    ApplyBodySettings(bp);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (ProxyOf(c)) return;
    if (colliders_.size() + bodies_.size() + 1 >= MaxObjects) {
        Log::Error("physics: more than " + std::to_string(MaxObjects) + " colliders; '" +
                   c.gameObject().name + "' is left out");
        return;
    }
    ColliderProxy* p = Find(c.physicsCache);
    if (p) {
        c.physicsCache = {};
        Unpark(parked_, p);
        // Everything as for a new proxy, but for the Bullet objects and what they were built from;
        // a new handle, so whoever kept the old one sees that the collider went.
        ColliderProxy fresh;
        // The kept shape may still sit in the compound of a body that is switched off, so
        // inCompound is carried over with it. Fields not copied here go back to their defaults.
        fresh.handle = colliderPool_.Renew(p->handle);
        fresh.kind = p->kind;
        fresh.shape = std::move(p->shape);
        fresh.spare = std::move(p->spare);
        fresh.dims = p->dims;
        fresh.inCompound = p->inCompound;
        *p = std::move(fresh);
    } else {
        ShapeKind kind;
        if (dynamic_cast<BoxCollider*>(&c))
            kind = ShapeKind::Box;
        else if (dynamic_cast<SphereCollider*>(&c))
            kind = ShapeKind::Sphere;
        else if (dynamic_cast<CapsuleCollider*>(&c))
            kind = ShapeKind::Capsule;
        else {
            Log::Warning("collider on '" + c.gameObject().name + "' has no shape; it is ignored");
            return;
        }
        PhysicsHandle h = colliderPool_.Add(std::make_unique<ColliderProxy>());
        p = Find(h);
        p->handle = h;
        p->kind = kind;
    }
    p->collider = &c;
    p->transform = &c.transform();
    p->alive = &c;
    p->id = nextId_++;
    p->layer = c.gameObject().layer();
    p->trigger = c.isTrigger();
    // The pose comes first: its scale goes into the dimensions, and InsertStandalone places the
    // object from it. A revived proxy keeps its old shape if the dimensions come out the same.
    p->pose = ComputePose(c.transform());
    p->posed = true;
    std::array<float, 3> dims = DimsOf(*p, ShapeFields(*p), p->pose.scale);
    if (!p->shape || dims != p->dims) UpdateShape(*p, dims);
    c.physicsHandle = p->handle;
    colliders_.push_back(p);
    // Makes the next sync see the fields as edited, so the new collider is compared even if no
    // component has changed since.
    syncedFields_ = ~std::uint64_t{0};
    // Room to switch every collider off, so that parking one never allocates.
    if (parked_.capacity() < colliderPool_.size()) parked_.reserve(2 * colliderPool_.size());
    BodyProxy* body = NearestBody(c);
    AttachTo(*p, body);
    if (body && body->compoundDirty) RebuildCompound(*body);
}

// While events are being dispatched, callers further up may still hold the bare pointer, so the
// proxy moves to the graveyard; otherwise it is freed on return.
void PhysicsWorld::FreeProxy(PhysicsHandle h) {
    std::unique_ptr<ColliderProxy> p = colliderPool_.Take(h);
    if (dispatchDepth_ > 0) graveyard_.push_back(std::move(p));
}

// Takes the collider out of the world and parks its proxy, then sends the exits. They go last
// because their callbacks may add or remove colliders themselves, and by then the lists and
// handles are consistent.
void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderProxy* p = ProxyOf(c);
    if (!p) return;
    c.physicsHandle = {};
    p->removed = true;
    BodyProxy* body = p->body;
    Detach(*p);
    if (body && body->compoundDirty && !body->removed) RebuildCompound(*body);
    std::erase(colliders_, p);
    // Taken by move, so a removal nested inside one of the callbacks works on a different vector
    // and cannot disturb this loop.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits = std::move(exitsSpare_);
    exits.clear();
    EraseProxy(p, exits);
    Park(parked_, p);
    c.physicsCache = p->handle;
    Engine* engine = Engine::Current();
    if (!engine || !engine->tearingDown())
        for (auto& [a, b] : exits) {
            // An earlier callback in this loop may have destroyed one of the two.
            if (!a || !b) continue;
            Event e{Event::Exit, 0, nullptr, nullptr, {}};
            DeliverPair(e, *a, *b);
        }
    exits.clear();
    exitsSpare_ = std::move(exits);
}

void PhysicsWorld::DestroyCollider(Collider& c) {
    // Does nothing if the collider is already switched off. Either way the proxy is then looked up
    // through the cache, because exit callbacks may have run in between.
    RemoveCollider(c);
    ColliderProxy* p = Find(c.physicsCache);
    if (!p) return;
    c.physicsCache = {};
    Unpark(parked_, p);
    if (BodyProxy* holder = p->inCompound) {
        // Its shape is going: no compound may keep pointing at it.
        if (holder->removed)
            ClearCompound(*holder);
        else
            RebuildCompound(*holder);
    }
    FreeProxy(p->handle);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (ProxyOf(rb)) return;
    if (colliders_.size() + bodies_.size() + 1 >= MaxObjects) {
        Log::Error("physics: more than " + std::to_string(MaxObjects) +
                   " bodies and colliders; the body of '" + rb.gameObject().name + "' is left out");
        return;
    }
    BodyProxy* bp = FindBody(rb.physicsCache);
    if (bp) {
        rb.physicsCache = {};
        Unpark(parkedBodies_, bp);
        // A new handle: a car that kept the old one builds its wheels again.
        BodyProxy fresh;
        fresh.handle = bodyPool_.Renew(bp->handle);
        fresh.compound = std::move(bp->compound);
        fresh.body = std::move(bp->body);
        fresh.built = std::move(bp->built);
        // Moved and then cleared only to keep the allocated room, as with the actions. The list of
        // built pieces is kept with its contents, since the kept compound still holds those
        // shapes.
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
        PhysicsHandle h = bodyPool_.Add(std::make_unique<BodyProxy>());
        bp = FindBody(h);
        bp->handle = h;
        bp->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, bp->compound.get());
        bp->body = std::make_unique<btRigidBody>(info);
    }
    bp->rb = &rb;
    bp->transform = &rb.transform();
    bp->alive = &rb;
    bp->id = nextId_++;
    WorldPose pose = ComputePose(rb.transform());
    btTransform t(ToBt(pose.rotation), ToBt(pose.position));
    bp->body->setWorldTransform(t);
    // Both transforms get the same placement, so Bullet does not derive a velocity from a jump out
    // of the origin.
    bp->body->setInterpolationWorldTransform(t);
    bp->body->setUserPointer(&bp->tag);
    bp->body->forceActivationState(DISABLE_DEACTIVATION);
    bp->written = Placement(pose);
    bp->hasWritten = true;
    bp->kinematic = rb.isKinematic();
    rb.physicsHandle = bp->handle;
    bodies_.push_back(bp);
    syncedFields_ = ~std::uint64_t{0};
    if (parkedBodies_.capacity() < bodyPool_.size()) parkedBodies_.reserve(2 * bodyPool_.size());
    // Colliders already in the world that this body now carries.
    std::vector<Collider*> carried = std::move(carriedSpare_);
    carried.clear();
    rb.gameObject().GetComponentsInChildren(carried, false);
    for (Collider* c : carried) {
        ColliderProxy* p = ProxyOf(*c);
        // Takes over only colliders whose nearest body is now this one; those below a nested body
        // stay with it. The body's handle must be set by now, since NearestBody finds the proxy
        // through it.
        if (!p || NearestBody(*c) != bp || p->body == bp) continue;
        BodyProxy* old = p->body;
        Detach(*p);
        if (old && old->compoundDirty) RebuildCompound(*old);
        AttachTo(*p, bp);
    }
    carried.clear();
    carriedSpare_ = std::move(carried);
    RebuildCompound(*bp);
    // The body starts at rest after being made anew, so this gives back the velocity that
    // RemoveBody stored when it was switched off.
    bp->body->setLinearVelocity(ToBt(rb.storedVelocity_));
    bp->body->setAngularVelocity(ToBt(rb.storedAngularVelocity_));
    ApplyBodySettings(*bp);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* bp = ProxyOf(rb);
    if (!bp) return;
    rb.storedVelocity_ = FromBt(bp->body->getLinearVelocity());
    rb.storedAngularVelocity_ = FromBt(bp->body->getAngularVelocity());
    rb.physicsHandle = {};
    // Tells UpdateShape, RebuildCompound and DestroyCollider to empty this body's compound rather
    // than rebuild it, which would put the body back into the world.
    bp->removed = true;
    for (btActionInterface* a : bp->actions) world_->removeAction(a);
    bp->actions.clear();
    world_->removeRigidBody(bp->body.get());
    // Its colliders stay in the world, as scenery or carried by a body further up.
    std::vector<ColliderProxy*> members = std::move(membersSpare_);
    // A copy, because Detach erases from the body's own list while this loop runs.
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
    rb.physicsCache = bp->handle;
}

void PhysicsWorld::DestroyBody(Rigidbody& rb) {
    RemoveBody(rb);
    BodyProxy* bp = FindBody(rb.physicsCache);
    if (!bp) return;
    rb.physicsCache = {};
    Unpark(parkedBodies_, bp);
    // The proxy and its compound are about to go, and pieces that still name it would be left with
    // a dangling pointer.
    for (ColliderProxy* m : bp->built)
        if (m->inCompound == bp) m->inCompound = nullptr;
    std::unique_ptr<BodyProxy> owned = bodyPool_.Take(bp->handle);
    if (dispatchDepth_ > 0) bodyGraveyard_.push_back(std::move(owned));
}

// Compares the component's settings with the values last applied and touches Bullet only where
// they differ. Callers force a setting to be applied again by making the kept value differ on
// purpose, as with a mass of -1 or an inverted gravity flag.
void PhysicsWorld::ApplyBodySettings(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    btRigidBody& body = *bp.body;
    // Bullet takes a mass of zero to mean a body that cannot move, so a dynamic body gets a small
    // positive one instead.
    float mass = std::max(rb.mass(), 1e-4f);
    if (rb.isKinematic() != bp.kinematic || mass != bp.mass) {
        bool kinematicChanged = rb.isKinematic() != bp.kinematic;
        bp.kinematic = rb.isKinematic();
        bp.mass = mass;
        bool inWorld = body.getBroadphaseHandle() != nullptr;
        // Whether a body is dynamic decides which pairs PairFilter keeps, and pairs already cached
        // are not asked about again. Taking the body out and adding it back has them found anew.
        if (kinematicChanged && inWorld) world_->removeRigidBody(&body);
        if (bp.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            // An empty compound has no extent to work an inertia out from, and Bullet treats zero
            // inertia as a body that cannot turn. A tenth of the mass on each axis stands in: a
            // mass of 10 gives 1.
            if (bp.compound->getNumChildShapes() > 0)
                bp.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        RefreshBodyTag(bp);
        if (kinematicChanged && inWorld) AddBodyObject(&body, static_cast<int>(bp.tag.group), -1);
        bp.gravity = !rb.useGravity(); // re-apply below: adding resets the body's gravity
    }
    if (rb.useGravity() != bp.gravity) {
        bp.gravity = rb.useGravity();
        if (bp.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity_));
        } else {
            // The flag also keeps a later change of the world's gravity, or a new insertion, from
            // giving this body gravity again.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.constraints() != bp.constraints) {
        bp.constraints = rb.constraints();
        int c = rb.constraints();
        // Bits 2, 4 and 8 freeze movement along x, y and z, and bits 16, 32 and 64 freeze turning
        // about them. A value of 34 gives the linear factor (0, 1, 1) and the angular factor (1,
        // 0, 1).
        btVector3 lin(c & 2 ? 0.0f : 1.0f, c & 4 ? 0.0f : 1.0f, c & 8 ? 0.0f : 1.0f);
        btVector3 ang(c & 16 ? 0.0f : 1.0f, c & 32 ? 0.0f : 1.0f, c & 64 ? 0.0f : 1.0f);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        // The factors only scale what the solver adds later, so the velocity already present along
        // a frozen axis is removed here. The position noted below is where WriteBack holds the
        // frozen axes.
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        bp.frozenPosition = FromBt(body.getWorldTransform().getOrigin());
    }
    if (rb.drag() != bp.drag || rb.angularDrag() != bp.angularDrag) {
        bp.drag = rb.drag();
        bp.angularDrag = rb.angularDrag();
        body.setDamping(Damping(rb.drag()), Damping(rb.angularDrag()));
    }
}

void PhysicsWorld::RefilterAll() {
    // Runs when the layer table's version has moved on. Objects are taken out and added again
    // because new tags alone would not make Bullet reconsider the pairs it has already kept or
    // refused.
    layerVersion_ = LayerTableVersion();
    for (ColliderProxy* p : colliders_) {
        RefreshTag(*p);
        // A solid piece of a body has no object of its own; its layer takes effect through the
        // body's tag below.
        if (!p->object) continue;
        world_->removeCollisionObject(p->object.get());
        AddObject(p->object.get(), static_cast<int>(p->tag.group), -1);
    }
    for (BodyProxy* bp : bodies_) {
        RefreshBodyTag(*bp);
        world_->removeRigidBody(bp->body.get());
        AddBodyObject(bp->body.get(), static_cast<int>(bp->tag.group), -1);
        bp->gravity = !bp->rb->useGravity();
        ApplyBodySettings(*bp);
    }
}

// ---- self-check ----------------------------------------------------------------------------

std::string PhysicsWorld::Check() const {
    auto named = [](const ColliderProxy& p) {
        return "collider on '" + (p.alive ? p.collider->gameObject().name : std::string("?")) + "'";
    };
    // Returns the first broken rule in words, or an empty string if they all hold. Own objects are
    // counted along the way for the comparison with Bullet's total at the end.
    std::size_t standalone = 0;
    for (const ColliderProxy* p : colliders_) {
        if (Find(p->handle) != p) return named(*p) + " is not in the pool under its handle";
        if (p->removed || !p->alive) return named(*p) + " is listed though it left";
        if (ProxyOf(*p->collider) != p) return named(*p) + " does not hold its proxy's handle";
        if (p->tag.owner != p || p->tag.body != p->body) return named(*p) + " has a stale tag";
        bool carried = p->body && !p->trigger;
        // Exactly one of the two must hold: a solid collider under a body lives in the compound,
        // and any other has its own object.
        if (carried == (p->object != nullptr)) return named(*p) + " is neither carried nor on its own";
        if (p->object && !p->object->getBroadphaseHandle()) return named(*p) + " is missing from Bullet";
        standalone += p->object != nullptr;
        if (p->body &&
            (std::find(bodies_.begin(), bodies_.end(), p->body) == bodies_.end() ||
             std::find(p->body->members.begin(), p->body->members.end(), p) == p->body->members.end()))
            return named(*p) + " is carried by a body that does not list it";
    }
    for (const BodyProxy* bp : bodies_) {
        // Named only when something is wrong: the check runs after every step and allocates nothing.
        auto name = [bp] {
            return "body of '" + (bp->alive ? bp->rb->gameObject().name : std::string("?")) + "'";
        };
        if (FindBody(bp->handle) != bp) return name() + " is not in the pool under its handle";
        if (bp->removed || !bp->alive || ProxyOf(*bp->rb) != bp) return name() + " is listed though it left";
        if (!bp->body->getBroadphaseHandle()) return name() + " is missing from Bullet";
        for (const ColliderProxy* m : bp->members)
            if (m->body != bp) return name() + " lists a collider it does not carry";
        // Until it is rebuilt, a dirty compound may rightly differ from the list of pieces.
        if (bp->compoundDirty) continue;
        if (bp->compound->getNumChildShapes() != static_cast<int>(bp->built.size()))
            return name() + " has a compound that does not match its colliders";
        for (std::size_t i = 0; i < bp->built.size(); ++i)
            if (bp->built[i]->inCompound != bp || bp->built[i]->childIndex != static_cast<int>(i))
                return name() + " has a compound piece out of place";
    }
    // A parked proxy must have no object in the world and must be reachable through the
    // component's cache alone, not through its handle.
    for (const ColliderProxy* p : parked_)
        if (Find(p->handle) != p || !p->removed || p->object ||
            (p->alive && (p->collider->physicsCache != p->handle || ProxyOf(*p->collider))))
            return named(*p) + " is switched off but still half in the world";
    for (const BodyProxy* bp : parkedBodies_)
        if (FindBody(bp->handle) != bp || !bp->removed || bp->body->getBroadphaseHandle() ||
            (bp->alive && (bp->rb->physicsCache != bp->handle || ProxyOf(*bp->rb))))
            return "a switched-off body is still half in the world";
    // Each pooled proxy is either active or parked, so the sizes must add up; a difference means
    // one was lost or listed twice.
    if (colliderPool_.size() != colliders_.size() + parked_.size() ||
        bodyPool_.size() != bodies_.size() + parkedBodies_.size())
        return "the pools hold proxies no list knows";
    // A body is one object however many pieces it has: three colliders on their own and two bodies
    // make five.
    if (static_cast<std::size_t>(world_->getNumCollisionObjects()) != standalone + bodies_.size())
        return "Bullet holds " + std::to_string(world_->getNumCollisionObjects()) +
               " objects where the world has " + std::to_string(standalone + bodies_.size());
    return {};
}

} // namespace Velmora::Platform
