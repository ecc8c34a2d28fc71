#pragma once

// Internal to the physics folder: the one place (with its sources) that sees Bullet.

#include "platform/core/EngineSystem.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ProxyPool.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Platform {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
class Transform;

// A transform's world placement: the exact affine map the Transform functions use, plus the
// rotation and the lossy scale that shapes are sized by.
struct WorldPose {
    std::array<float, 9> linear{1, 0, 0, 0, 1, 0, 0, 0, 1}; // column-major rotation times scale
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();

    Vector3 TransformPoint(Vector3 p) const {
        return {linear[0] * p.x + linear[3] * p.y + linear[6] * p.z + position.x,
                linear[1] * p.x + linear[4] * p.y + linear[7] * p.z + position.y,
                linear[2] * p.x + linear[5] * p.y + linear[8] * p.z + position.z};
    }
    bool SamePlacement(const WorldPose& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
};

// What a body compares to see whether game code moved its object: a placement without its map.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    Placement() = default;
    Placement(Vector3 p, Quaternion r, Vector3 s) : position(p), rotation(r), scale(s) {}
    explicit Placement(const WorldPose& p) : Placement(p.position, p.rotation, p.scale) {}
    bool Same(const WorldPose& p) const {
        return position == p.position && rotation == p.rotation && scale == p.scale;
    }
};

struct BodyProxy;
struct ColliderProxy;
struct RayCallback;

// Bumped whenever the layer table changes, so worlds re-filter their pairs.
unsigned LayerTableVersion();

// What the broadphase filter and the ray callbacks need to know about a Bullet object.
struct ObjectTag {
    unsigned group = 1;   // layer bits of the object
    unsigned meets = ~0u; // layers it meets
    BodyProxy* body = nullptr;
    bool trigger = false;
    bool dynamic = false;           // a non-kinematic body, the only kind contacts push
    ColliderProxy* owner = nullptr; // null for a body's compound
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// Proxies are read in every sync, one after another: what a sync reads comes first, on as few
// cache lines as it fits.
struct alignas(64) ColliderProxy {
    const Transform* transform = nullptr; // the collider's
    Collider* collider = nullptr;
    BodyProxy* body = nullptr;
    // Null for a solid collider of a body: those are children of the body's compound shape.
    std::unique_ptr<btCollisionObject> object;
    int poseSlot = -1;             // where the world last found its transform's placement
    std::uint32_t poseVersion = 0; // that placement's version when this collider last looked
    int childIndex = -1;
    // The placement's `turned` that `dims` were last worked out under from the kept fields, 0 for
    // none: while it holds, the scale is the same to the bit and so are the dimensions.
    std::uint32_t sizedAt = 0;
    ShapeKind kind = ShapeKind::Box;
    bool posed = false;
    // The component's fields agreed with what was taken in from them at the last sync: until some
    // field changes, a sync need not read them.
    bool settled = false;
    Vector3 center;
    std::array<float, 3> dims{};
    std::array<float, 3> shapeFields{}; // the component's own size fields, as last read
    // What Bullet was last given, so unchanged colliders cost a comparison.
    WorldPose pose;
    btTransform local = btTransform::getIdentity(); // in the body's frame, for compound children

    PhysicsHandle handle; // its own, as its collider holds it
    Ref<Collider> alive;
    std::uint32_t id = 0;
    int layer = 0;
    bool trigger = false;
    bool removed = false;
    std::unique_ptr<btCollisionShape> shape;
    // The collision object kept while the collider is out of the world or carried by a body, so that
    // switching a pooled object back on makes nothing new.
    std::unique_ptr<btCollisionObject> spare;
    // The body whose compound holds this collider's shape, which may lag behind `body`.
    BodyProxy* inCompound = nullptr;
    // A carried collider's turn within its body as last worked out: the two world rotations it
    // came from, the body's basis and the collider's basis within the body. The same rotations
    // give the same bases, so only the position within the body is worked out again.
    struct CarriedTurn {
        Quaternion body, self;
        btMatrix3x3 bodyBasis = btMatrix3x3::getIdentity(), local = btMatrix3x3::getIdentity();
        bool known = false;
    } carriedTurn;
    int parkedAt = -1; // index in the world's list of disabled colliders
    ObjectTag tag;
};

// As colliders, what a sync reads first.
struct alignas(64) BodyProxy {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr; // the body's
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    int poseSlot = -1;
    bool kinematic = false, gravity = true;
    bool hasWritten = false;
    bool hasTargetPosition = false, hasTargetRotation = false;
    bool compoundDirty = true;
    bool removed = false;
    Placement written; // the transform's placement as physics last left it
    Vector3 targetPosition;
    Quaternion targetRotation;
    Vector3 frozenPosition;

    PhysicsHandle handle;
    Ref<Rigidbody> alive;
    std::uint32_t id = 0;
    ObjectTag tag;
    std::vector<ColliderProxy*> members; // every collider carried by this body
    std::vector<ColliderProxy*> built;   // the colliders whose shapes are in the compound, in order
    int parkedAt = -1;
    std::vector<btActionInterface*> actions;
    // State applied to Bullet; compared with the component's fields each step.
    float mass = -1, drag = -1, angularDrag = -1;
    int constraints = -1;
    Vector3 frozenEuler;
    Quaternion frozenRotation;
    // A kinematic body's last turn as Bullet worked it out: its rotation from one step's basis to
    // the next, as an angular velocity over that step. The same bases and step give the same bits.
    struct Turn {
        btMatrix3x3 from = btMatrix3x3::getIdentity(), to = btMatrix3x3::getIdentity();
        btScalar step = 0;
        btVector3 angular{0, 0, 0};
        bool known = false;
    } turn;
};

// Bullet's world, but a kinematic body that turns as it did in the last step (most traffic: none
// at all) reuses that step's angular velocity instead of working it out again from the two bases.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar timeStep) override;
};

// The sweep-and-prune broadphase, whose rays visit only the boxes of the layers asked for and that
// the ray crosses, instead of every box in the world. Those are handed on in the order a full
// visit would reach them, so a ray finds exactly what it found before, ties included.
class RaySweep final : public bt32BitAxisSweep3 {
public:
    RaySweep(const btVector3& worldMin, const btVector3& worldMax, unsigned maxHandles);
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    // The layers the next rays look for; set around a query.
    unsigned rayMask = ~0u;
    // The query of the next rays: its boxes skip the triggers it passes over, and its nearest hit
    // is searched for nearest box first. Null for other rays, which visit every box of their layers
    // in order. Set around a query.
    RayCallback* nearest = nullptr;
    // Off: every ray visits the boxes in order (a check on the search).
    bool nearestFirst = true;
    // On: every ray visits every box, as the plain broadphase does (a check on the sets and the search).
    bool everyBox = false;

private:
    // The boxes of one set of layer bits, triggers apart, a range of `boxes_`; a ray looks only at
    // the sets it asks for.
    struct Group {
        unsigned bits;
        bool trigger;
        std::size_t begin, end;
    };
    std::vector<Group> groups_;
    std::vector<Handle*> boxes_; // every box by its layer bits, sorted again after boxes come or go
    std::vector<Handle*> crossed_;
    std::vector<std::pair<btScalar, std::size_t>> order_; // where each crossed box starts, nearest first
    // The set of the box whose upper end is that edge along the first axis.
    Group& GroupOf(unsigned edge);
    void VisitNearestFirst(btBroadphaseRayCallback& callback);
    bool stale_ = true;
};

// The physics of one engine: owns the Bullet world and keeps it in step with the scene.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of that engine, if one exists yet.
    static PhysicsWorld* Find(Engine* engine);
    // The world of that engine, created on first use.
    static PhysicsWorld& Of(Engine& engine);

    // The proxy a handle names, or null when the handle is stale or of another world.
    ColliderProxy* Find(PhysicsHandle h) const { return colliderPool_.Get(h); }
    BodyProxy* FindBody(PhysicsHandle h) const { return bodyPool_.Get(h); }
    // The proxy of a collider or body while it is in its world.
    static ColliderProxy* ProxyOf(const Collider& c);
    static BodyProxy* ProxyOf(const Rigidbody& rb);
    // Whether proxies, components and Bullet's objects agree; an empty text when they do, else
    // what is wrong. The sanitiser build checks after every step.
    std::string Check() const;

    void AddCollider(Collider& c);
    // Takes the collider out of the world but keeps its Bullet objects for when it is enabled again.
    void RemoveCollider(Collider& c);
    // Takes it out and frees what it kept.
    void DestroyCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void DestroyBody(Rigidbody& rb);
    // Applies a body's fields now (mass, kinematic, gravity, constraints, drag).
    void ApplyBodySettings(BodyProxy& bp);

    void OnFixedStep(float dt) override;
    // Brings Bullet up to date with transforms moved by game code, without stepping.
    void SyncTransforms();

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                 bool hitTriggers, const btCollisionObject* ignore = nullptr);
    // The nearest object on the segment, without bringing transforms up to date (for use inside a
    // step, by the wheels). `fraction` is along the segment; `child` the compound piece or -1.
    const btCollisionObject* RayQuery(const btVector3& from, const btVector3& to, unsigned layerMask,
                                      bool hitTriggers, const btCollisionObject* ignore, btVector3& point,
                                      btVector3& normal, float& fraction, int& child) const;

    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    RaySweep& broadphase() { return *broadphase_; }
    // This game's gravity, which every step applies.
    Vector3 gravity() const { return Physics::gravity(); }
    float lastStep() const { return lastStep_; }
    std::size_t colliderCount() const { return colliders_.size(); }
    // Pairs currently overlapping a trigger (for tests and the benchmark's sanity).
    std::size_t triggerPairCount() const { return triggerPairs_.size(); }

    // The collider a Bullet hit stands for; `child` is the compound child index or -1.
    static Collider* ColliderOf(const btCollisionObject* obj, int child);
    static const ObjectTag* TagOf(const btCollisionObject* obj);

    // Shared with the car code: Bullet <-> engine conversions.
    static btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
    static btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
    static Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

private:
    struct PairRecord {
        std::uint64_t key;
        ColliderProxy* a;
        ColliderProxy* b;
        bool announced;
        Vector3 point, normal; // of solid contacts; the normal points towards a
        bool operator<(const PairRecord& o) const { return key < o.key; }
    };
    struct ContactInfo {
        Vector3 point, normalOnA;
    };
    struct Event {
        enum Kind { Enter, Exit, Collide, Done } kind;
        std::uint64_t key;
        ColliderProxy* a;
        ColliderProxy* b;
        ContactInfo contact;
    };
    // A transform's placement as last worked out, kept from step to step: when neither its own
    // local pose nor its parent's placement changed, it is reused without any arithmetic.
    // Three cache lines, the placement ahead of what only a full composition reads.
    struct alignas(64) PoseEntry {
        const Transform* key = nullptr;
        const Transform* parent = nullptr;
        int parentSlot = -1;             // where the parent's entry was last found
        std::uint32_t stamp = 0;         // the sync it was last brought up to date in
        std::uint32_t version = 0;       // the sync its placement last changed in
        std::uint32_t parentVersion = 0; // the parent's version it was worked out from
        std::uint32_t turned = 0;        // the sync its rotation, scale or linear map last changed in
        std::uint32_t parentTurned = 0;  // the parent's `turned` it was worked out from
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
        WorldPose pose;
        std::array<float, 9> localLinear{}; // local rotation times scale
    };

    // Index into poses_ of the transform's entry, brought up to date for this sync; `hint` is the
    // index the caller had last time.
    int EvalPose(const Transform& t, int hint);
    int FindPose(const Transform& t, bool& fresh);
    void RehashPoses(std::size_t slots);
    static WorldPose ComputePose(const Transform& t);
    static Placement PlacementOf(const Transform& t);
    void AddObject(btCollisionObject* obj, int group, int mask);
    void AddBodyObject(btRigidBody* body, int group, int mask);
    void InsertStandalone(ColliderProxy& p);
    void RemoveStandalone(ColliderProxy& p);
    void AttachTo(ColliderProxy& p, BodyProxy* body);
    void Detach(ColliderProxy& p);
    void RebuildCompound(BodyProxy& bp);
    void ClearCompound(BodyProxy& bp);
    void RefreshTag(ColliderProxy& p);
    void RefreshBodyTag(BodyProxy& bp);
    void UpdateShape(ColliderProxy& p, const std::array<float, 3>& dims);
    static std::array<float, 3> ShapeFields(const ColliderProxy& p);
    static std::array<float, 3> DimsOf(const ColliderProxy& p, const std::array<float, 3>& fields,
                                       Vector3 scale);
    static btTransform ShapePlacement(const WorldPose& pose, Vector3 center);
    void SyncBodies(bool consumeMoves);
    void SyncColliders();
    void SyncCollider(ColliderProxy& p, bool moved, bool edited);
    void PlaceCollider(ColliderProxy& p, const PoseEntry& entry, bool settled);
    void WriteBack();
    void CollectContacts();
    void Dispatch();
    void DeliverPair(const Event& e, Collider& a, Collider& b);
    static bool Stale(const Event& e);
    void EraseProxy(ColliderProxy* p, std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& exits);
    void FreeProxy(PhysicsHandle h);
    void RefilterAll();
    BodyProxy* NearestBody(Collider& c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<RaySweep> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<StepWorld> world_;

    ProxyPool<ColliderProxy> colliderPool_{this};
    ProxyPool<BodyProxy> bodyPool_{this};
    // What is in the world, in the order it came; the pools own them.
    std::vector<ColliderProxy*> colliders_;
    std::vector<BodyProxy*> bodies_;
    // Proxies freed while contacts are being delivered, kept until the delivery ends.
    std::vector<std::unique_ptr<ColliderProxy>> graveyard_;
    std::vector<std::unique_ptr<BodyProxy>> bodyGraveyard_;
    // Disabled colliders and bodies, kept for reuse until their components are destroyed.
    std::vector<ColliderProxy*> parked_;
    std::vector<BodyProxy*> parkedBodies_;
    // Scratch lists lent out per call (a nested call gets a fresh one), so they keep their capacity.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exitsSpare_;
    std::vector<ColliderProxy*> membersSpare_;
    std::vector<Collider*> carriedSpare_;
    std::vector<PairRecord> triggerPairs_, solidPairs_, scratch_, solidScratch_;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;
    std::vector<Event> events_;
    std::vector<PoseEntry> poses_;
    std::vector<int> poseSlots_; // open addressing over poses_, -1 empty
    std::uint32_t stamp_ = 0;
    // Transform::changeCount() when the last sync ended.
    std::uint64_t syncedChanges_ = ~std::uint64_t{0};
    // Component::fieldChangeCount() then; forgotten when a collider or body comes, which its
    // first sync places.
    std::uint64_t syncedFields_ = ~std::uint64_t{0};
    std::uint32_t nextId_ = 1;
    unsigned layerVersion_ = 0;
    Vector3 gravity_;
    float lastStep_ = 0.02f;
    int dispatchDepth_ = 0;
};

} // namespace Velmora::Platform
