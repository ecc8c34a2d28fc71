// The step and what keeps Bullet in step with the scene: world placements of transforms, bodies
// and colliders brought up to date before a step or a ray, and bodies written back after it.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <array>
#include <cstdint>
#include <cstdlib>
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

} // namespace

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

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::SyncBodies(bool consumeMoves) {
    // With no transform changed since the last sync every body is where it was written.
    bool moved = Transform::changeCount() != syncedChanges_;
    for (BodyProxy* bp : bodies_) {
        Rigidbody& rb = *bp->rb;
        ApplyBodySettings(*bp);
        btRigidBody& body = *bp->body;
        if (!moved) {
            // Nothing to place.
        } else if (WorldPose now = ComputePose(rb.transform()); !bp->written.SamePlacement(now)) {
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
    // With no transform changed since the last sync no placement needs working out: only the
    // colliders' own fields (layer, trigger, size, centre) are compared. The autopilot's rays
    // within one step find it so.
    bool moved = Transform::changeCount() != syncedChanges_;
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
        std::array<float, 3> fields = ShapeFields(*p);
        bool same = p->posed && fields == p->shapeFields && c.center == p->center;
        if (!moved && same) continue;
        const PoseEntry& entry = poses_[static_cast<std::size_t>(EvalPose(c.transform()))];
        if (!entry.changed && same) continue;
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
    syncedChanges_ = Transform::changeCount();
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
