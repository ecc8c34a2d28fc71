// The step and what keeps Bullet in step with the scene: world placements of transforms, bodies
// and colliders brought up to date before a step or a ray, and bodies written back after it.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Velmora::Platform {

namespace {

std::array<float, 9> RotationMatrix(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 2 * (xy - wz),    1 - 2 * (xx + zz),
            2 * (yz + wx),     2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

// The local pose's rotation times scale, column-major.
std::array<float, 9> LocalLinear(Quaternion r, Vector3 s) {
    std::array<float, 9> m = RotationMatrix(r);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(c * 3 + row)] *= s[c];
    return m;
}

WorldPose Compose(const WorldPose* parent, const std::array<float, 9>& m, const Transform& t) {
    WorldPose out;
    if (!parent) {
        out.linear = m;
        out.position = t.localPosition();
        out.rotation = t.localRotation();
        out.scale = t.localScale();
        return out;
    }
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) {
            float v = 0;
            for (int k = 0; k < 3; ++k)
                v += parent->linear[static_cast<std::size_t>(k * 3 + row)] *
                     m[static_cast<std::size_t>(c * 3 + k)];
            out.linear[static_cast<std::size_t>(c * 3 + row)] = v;
        }
    out.position = parent->TransformPoint(t.localPosition());
    out.rotation = parent->rotation * t.localRotation();
    out.scale = Vector3::Scale(parent->scale, t.localScale());
    return out;
}

template <typename T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares the nine entries only: the padding lanes of Bullet's rows are not kept alike.
bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::memcmp(&a[r][c], &b[r][c], sizeof(btScalar)) != 0) return false;
    return true;
}

// Asks for the first `bytes` of an object, a cache line at a time, without waiting for them.
void Prefetch(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

std::size_t SlotOf(const Transform* t, std::size_t mask) {
    return static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull) >>
                                    20) &
           mask;
}

} // namespace

// ---- poses ---------------------------------------------------------------------------------

WorldPose PhysicsWorld::ComputePose(const Transform& t) {
    std::array<float, 9> m = LocalLinear(t.localRotation(), t.localScale());
    if (!t.parent()) return Compose(nullptr, m, t);
    WorldPose parent = ComputePose(*t.parent());
    return Compose(&parent, m, t);
}

// A root's placement is its local pose, as ComputePose has it; only a child's needs the chain.
Placement PhysicsWorld::PlacementOf(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    return Placement(ComputePose(t));
}

void PhysicsWorld::RehashPoses(std::size_t slots) {
    poseSlots_.assign(slots, -1);
    std::size_t mask = slots - 1;
    for (std::size_t k = 0; k < poses_.size(); ++k) {
        std::size_t i = SlotOf(poses_[k].key, mask);
        while (poseSlots_[i] >= 0) i = (i + 1) & mask;
        poseSlots_[i] = static_cast<int>(k);
    }
}

int PhysicsWorld::FindPose(const Transform& t, bool& fresh) {
    std::size_t mask = poseSlots_.size() - 1;
    std::size_t i = SlotOf(&t, mask);
    while (poseSlots_[i] >= 0 && poses_[static_cast<std::size_t>(poseSlots_[i])].key != &t)
        i = (i + 1) & mask;
    fresh = poseSlots_[i] < 0;
    if (!fresh) return poseSlots_[i];
    int index = static_cast<int>(poses_.size());
    poses_.push_back(PoseEntry{&t});
    poseSlots_[i] = index;
    if (poses_.size() * 2 > poseSlots_.size()) RehashPoses(poseSlots_.size() * 2);
    return index;
}

// Each transform is placed once per sync however many colliders hang below it, so a long chain
// of parented track pieces costs one composition per piece rather than one per level per
// collider; and a piece nobody moved costs a comparison of its local pose. `hint` is where the
// caller found the entry last time, which spares the lookup while it still holds.
int PhysicsWorld::EvalPose(const Transform& t, int hint) {
    bool fresh = false;
    int index = hint;
    if (index < 0 || static_cast<std::size_t>(index) >= poses_.size() ||
        poses_[static_cast<std::size_t>(index)].key != &t)
        index = FindPose(t, fresh);
    if (!fresh && poses_[static_cast<std::size_t>(index)].stamp == stamp_) return index;
    const Transform* parent = t.parent();
    int parentIndex = -1;
    if (parent) {
        const PoseEntry& e = poses_[static_cast<std::size_t>(index)];
        parentIndex = PoseNow(*parent, e.parent == parent ? e.parentSlot : -1);
    }
    // The recursion may have moved the entries: index, never hold references across it.
    PoseEntry& e = poses_[static_cast<std::size_t>(index)];
    const PoseEntry* pe = parentIndex >= 0 ? &poses_[static_cast<std::size_t>(parentIndex)] : nullptr;
    std::uint32_t parentVersion = pe ? pe->version : 0;
    std::uint32_t parentTurned = pe ? pe->turned : 0;
    Vector3 localPosition = t.localPosition();
    Quaternion localRotation = t.localRotation();
    Vector3 localScale = t.localScale();
    bool sameParent = !fresh && e.parent == parent;
    // The parent's version rather than whether it changed in this sync: an entry left alone for
    // a while (its collider switched off) must not keep a placement under a parent since moved.
    bool same = sameParent && e.parentVersion == parentVersion && e.localPosition == localPosition &&
                e.localRotation == localRotation && e.localScale == localScale;
    if (!same) {
        if (sameParent && e.parentTurned == parentTurned && SameBits(e.localRotation, localRotation) &&
            SameBits(e.localScale, localScale)) {
            // Only moved, by itself or with its parent: the rest of the placement would come out
            // of the same arithmetic on the same bits, so only the position is worked out again.
            Vector3 position = pe ? pe->pose.TransformPoint(localPosition) : localPosition;
            // SamePlacement against the kept placement, of which only the position may differ. The
            // kept rotation and scale are compared with themselves on purpose: one holding a NaN
            // never counts as the same, just as SamePlacement has it.
            if (!(position == e.pose.position && e.pose.rotation == e.pose.rotation &&
                  e.pose.scale == e.pose.scale))
                e.version = stamp_;
            e.pose.position = position;
            e.localPosition = localPosition;
        } else {
            if (fresh || !(e.localRotation == localRotation) || !(e.localScale == localScale))
                e.localLinear = LocalLinear(localRotation, localScale);
            WorldPose pose = Compose(pe ? &pe->pose : nullptr, e.localLinear, t);
            if (fresh || !pose.SamePlacement(e.pose)) e.version = stamp_;
            if (fresh || !SameBits(pose.linear, e.pose.linear) || !SameBits(pose.rotation, e.pose.rotation) ||
                !SameBits(pose.scale, e.pose.scale))
                e.turned = stamp_;
            e.pose = pose;
            // Only here: the parent's map this placement was worked out from.
            e.parentTurned = parentTurned;
            e.parent = parent;
            e.localPosition = localPosition;
            e.localRotation = localRotation;
            e.localScale = localScale;
        }
    }
    e.parentSlot = parentIndex;
    e.parentVersion = parentVersion;
    e.stamp = stamp_;
    return index;
}

// ---- the step ------------------------------------------------------------------------------

// What btRigidBody::saveKinematicState writes, for each kinematic body Bullet's own loop visits:
// the velocities from the last placement to this one, and this placement as the next start. The
// angular part depends on the two bases and the step alone, so a body turning exactly as in its
// last step takes the bits that step gave; everything else is Bullet's own call.
void StepWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        const auto* tag = static_cast<const ObjectTag*>(body->getUserPointer());
        if (!tag || !tag->body || tag->body->body.get() != body || timeStep == btScalar(0) ||
            body->getMotionState()) {
            body->saveKinematicState(timeStep);
            continue;
        }
        BodyProxy::Turn& turn = tag->body->turn;
        btTransform& from = body->getInterpolationWorldTransform();
        const btTransform& to = body->getWorldTransform();
        if (!turn.known || !SameBits(turn.step, timeStep) || !SameBasis(turn.from, from.getBasis()) ||
            !SameBasis(turn.to, to.getBasis())) {
            turn.from = from.getBasis();
            turn.to = to.getBasis();
            turn.step = timeStep;
            body->saveKinematicState(timeStep);
            turn.angular = body->getAngularVelocity();
            turn.known = true;
            continue;
        }
        // Bullet writes these fields directly, without counting an update of the body as its
        // setters do; so do we.
        btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
        const_cast<btVector3&>(body->getLinearVelocity()) = linear;
        const_cast<btVector3&>(body->getAngularVelocity()) = turn.angular;
        const_cast<btVector3&>(body->getInterpolationLinearVelocity()) = linear;
        const_cast<btVector3&>(body->getInterpolationAngularVelocity()) = turn.angular;
        from = to;
    }
}

void PhysicsWorld::SyncBodies(bool consumeMoves) {
    // With no transform changed since the last sync every body is where it was written, and with
    // no field changed every body has its settings.
    bool moved = Transform::changeCount() != syncedChanges_;
    bool edited = Component::fieldChangeCount() != syncedFields_;
    if (!moved && !edited && !consumeMoves) return;
    if (moved) ++stamp_;
    for (BodyProxy* bp : bodies_) {
        if (edited) ApplyBodySettings(*bp);
        btRigidBody& body = *bp->body;
        if (moved) {
            bp->poseSlot = EvalPose(*bp->transform, bp->poseSlot);
            const WorldPose& now = poses_[static_cast<std::size_t>(bp->poseSlot)].pose;
            if (!bp->written.Same(now)) {
                // Game code placed the object: the body jumps there, keeping its velocity.
                btTransform t(ToBt(now.rotation), ToBt(now.position));
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                bp->written = Placement(now);
                bp->frozenPosition = now.position;
                if (bp->compound->getNumChildShapes() > 0) world_->updateSingleAabb(&body);
            }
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
        Transform& tr = *bp->transform;
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        bp->written = PlacementOf(tr);
        bp->frozenPosition = FromBt(t.getOrigin());
        // Placements worked out so far may lie below the transform just moved.
        ++stamp_;
    }
}

void PhysicsWorld::SyncCollider(ColliderProxy& p, bool moved, bool edited) {
    if (edited || !p.settled) {
        Collider& c = *p.collider;
        if (c.gameObject().layer() != p.layer || c.isTrigger() != p.trigger) {
            // Same proxy, new filtering: the pair diff after this step sends the leaves and enters.
            BodyProxy* body = p.body;
            Detach(p);
            p.layer = c.gameObject().layer();
            p.trigger = c.isTrigger();
            AttachTo(p, body);
        }
        // To the bit, so that a settled collider's kept fields can stand in for the component's.
        p.settled = p.posed && SameBits(ShapeFields(p), p.shapeFields) && SameBits(c.center(), p.center);
    }
    if (!moved && p.settled) return;
    p.poseSlot = EvalPose(*p.transform, p.poseSlot);
    const PoseEntry& entry = poses_[static_cast<std::size_t>(p.poseSlot)];
    // Unchanged since this collider last looked, whoever else looked at it since.
    bool seen = entry.version == p.poseVersion;
    p.poseVersion = entry.version;
    if (seen && p.settled) return;
    if (p.settled) {
        // Placed from its kept centre, which is the component's to the bit: it stays settled.
        PlaceCollider(p, entry, true);
        return;
    }
    PlaceCollider(p, entry, false);
    p.settled = p.posed && SameBits(p.collider->center(), p.center);
}

// Gives Bullet the collider's shape and placement where they changed. A settled collider's kept
// size and centre are the component's, so its component is not read.
void PhysicsWorld::PlaceCollider(ColliderProxy& p, const PoseEntry& entry, bool settled) {
    const WorldPose& pose = entry.pose;
    if (!settled) {
        p.shapeFields = ShapeFields(p);
        p.sizedAt = 0;
    }
    Vector3 center = settled ? p.center : p.collider->center();
    // The same kept fields under the same scale give the dimensions `dims` already holds.
    bool reshaped = false;
    if (!settled || p.sizedAt == 0 || p.sizedAt != entry.turned) {
        std::array<float, 3> dims = DimsOf(p, p.shapeFields, pose.scale);
        reshaped = dims != p.dims;
        if (reshaped) UpdateShape(p, dims);
        p.sizedAt = entry.turned;
    }
    if (p.object) {
        if (reshaped || !pose.SamePlacement(p.pose) || center != p.center) {
            btTransform& placed = p.object->getWorldTransform();
            // Turned as before: the basis made from that same rotation is kept.
            btTransform next = SameBits(pose.rotation, p.pose.rotation)
                                   ? btTransform(placed.getBasis(), ToBt(pose.TransformPoint(center)))
                                   : ShapePlacement(pose, center);
            p.pose = pose;
            p.center = center;
            p.object->setWorldTransform(next);
            if (!p.body) world_->updateSingleAabb(p.object.get());
        }
        return;
    }
    BodyProxy& bp = *p.body;
    if (reshaped) {
        bp.compoundDirty = true;
        return;
    }
    if (pose.SamePlacement(p.pose) && center == p.center) return;
    p.pose = pose;
    p.center = center;
    btTransform local;
    if (p.transform == bp.transform) {
        local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(pose.scale, center)));
    } else {
        bp.poseSlot = PoseNow(*bp.transform, bp.poseSlot);
        const WorldPose& bodyPose = poses_[static_cast<std::size_t>(bp.poseSlot)].pose;
        // bodyT.inverse() * ShapePlacement(pose, center), its bases kept while both rotations hold.
        ColliderProxy::CarriedTurn& turn = p.carriedTurn;
        if (!turn.known || !SameBits(turn.body, bodyPose.rotation) || !SameBits(turn.self, pose.rotation)) {
            turn.body = bodyPose.rotation;
            turn.self = pose.rotation;
            turn.bodyBasis = btMatrix3x3(ToBt(bodyPose.rotation));
            turn.local = turn.bodyBasis.transpose() * btMatrix3x3(ToBt(pose.rotation));
            turn.known = true;
        }
        btTransform inverse = btTransform(turn.bodyBasis, ToBt(bodyPose.position)).inverse();
        local = btTransform(turn.local, inverse(ToBt(pose.TransformPoint(center))));
    }
    // The same basis to the bit is the same rotation, which spares working both rotations out.
    if (local.getOrigin() == p.local.getOrigin() &&
        (SameBasis(local.getBasis(), p.local.getBasis()) || local.getRotation() == p.local.getRotation()))
        return;
    p.local = local;
    if (p.childIndex >= 0 && p.childIndex < bp.compound->getNumChildShapes()) {
        bp.compound->updateChildTransform(p.childIndex, local, true);
        world_->updateSingleAabb(bp.body.get());
    } else {
        bp.compoundDirty = true;
    }
}

void PhysicsWorld::SyncColliders() {
    // With no transform changed since the last sync no placement needs working out: only the
    // colliders' own fields (layer, trigger, size, centre) are compared, and with none of those
    // changed either there is nothing to look at. The autopilot's rays within one step find it so.
    bool moved = Transform::changeCount() != syncedChanges_;
    bool edited = Component::fieldChangeCount() != syncedFields_;
    ++stamp_;
    // Entries of transforms long gone pile up; start afresh now and then.
    if (poses_.size() > 4 * (colliders_.size() + bodies_.size()) + 4096) {
        poses_.clear();
        RehashPoses(poseSlots_.size());
    }
    if (moved || edited) {
        // The loop waits on memory: each collider's proxy, transform and placement lie apart from
        // the last one's. Asking for them a few colliders ahead lets those loads overlap.
        constexpr std::size_t ahead = 4;
        std::size_t n = colliders_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 2 * ahead < n) Prefetch(colliders_[i + 2 * ahead], offsetof(ColliderProxy, handle));
            if (i + ahead < n) {
                const ColliderProxy& next = *colliders_[i + ahead];
                Prefetch(next.transform, sizeof(Transform));
                if (next.object) Prefetch(next.object.get(), 128);
                if (next.poseSlot >= 0 && static_cast<std::size_t>(next.poseSlot) < poses_.size())
                    Prefetch(&poses_[static_cast<std::size_t>(next.poseSlot)], sizeof(PoseEntry));
            }
            SyncCollider(*colliders_[i], moved, edited);
        }
    }
    for (BodyProxy* bp : bodies_)
        if (bp->compoundDirty) RebuildCompound(*bp);
    retiredShapes_.clear();
    syncedChanges_ = Transform::changeCount();
    syncedFields_ = Component::fieldChangeCount();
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
        Transform& tr = *bp->transform;
        tr.SetPosition(FromBt(t.getOrigin()));
        tr.SetRotation(FromBt(t.getRotation()));
        bp->written = PlacementOf(tr);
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
#ifdef VELMORA_PHYSICS_CHECKS
    if (std::string problem = Check(); !problem.empty()) {
        Log::Error("physics self-check: " + problem);
        std::abort();
    }
#endif
}

} // namespace Velmora::Platform
