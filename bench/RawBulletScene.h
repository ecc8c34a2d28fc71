/*
 * Sets up a Bullet world with track, runner and optional car, then advances it once per Step call.
 * Each collision object carries a Tag as its user pointer: Filter reads two tags to accept a
 * broadphase pair, and Rays reads them to pick what a wheel may stand on. Bullet keeps raw
 * pointers into this object, so tags and shapes need fixed addresses and the destructor empties
 * the world first.
 */
#pragma once

// The physics benchmark's yardstick: the work of PhysicsScene.h written straight against Bullet,
// with what our world does around it (the same broadphase and pair rules, the 300 track boxes
// moved and re-boxed every step, a kinematic runner, one ray-cast car with its forces, a walk over
// the contacts), and nothing of the engine. Our step's cost over this one is the ratio to beat.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Velmora::Bench {

class RawBulletScene {
public:
    explicit RawBulletScene(bool withCar = true) {
        // Installed before anything is added, because pairs are filtered as they form. With a
        // callback set, Bullet skips its own group and mask test for pairs.
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        // The world then refreshes the boxes of active objects alone; sleeping track pieces need
        // updateSingleAabb after each move.
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity({0, -9.81f, 0});
        BuildTrack();
        BuildRunner();
        if (withCar) BuildCar();
    }
    ~RawBulletScene() {
        if (car_) world_.removeAction(car_.get());
        // The bodies and pieces are declared after world_ and so die before it; they are taken out
        // while still alive. Counting down copes with the array shrinking at each removal.
        for (int i = world_.getNumCollisionObjects(); i-- > 0;)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
    RawBulletScene(const RawBulletScene&) = delete;
    RawBulletScene& operator=(const RawBulletScene&) = delete;

    // One frame: the track moves 0.4 m, the car drives, the world steps, the contacts are read.
    int Step() {
        trackZ_ -= 0.4f;
        // Around -260 the offset wraps, for example from -260.4 to -60.4. The jump of 200 is
        // twenty whole pieces, so the layout lines up again and the runner at z 20 keeps track
        // under it.
        if (trackZ_ < -30 * 10 + 40) trackZ_ += 200;
        for (Piece& p : track_) {
            btTransform t = p.object->getWorldTransform();
            t.setOrigin({p.at.x(), p.at.y(), p.at.z() + trackZ_});
            p.object->setWorldTransform(t);
            world_.updateSingleAabb(p.object.get());
        }
        if (car_) Drive();
        // Zero substeps makes Bullet take exactly one step of the given 0.02 s, with no leftover
        // time carried over.
        world_.stepSimulation(0.02f, 0, 0.02f);
        int points = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
            points += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
        return points;
    }

private:
    enum Layer : int {
        Default = 1,
        Player = 1 << 3,
        Platform = 1 << 4,
        Floor = 1 << 6,
        Wall = 1 << 7,
        Obstacle = 1 << 8,
        Coin = 1 << 9
    };
    // What the pair rules know about an object. body is null for plain collision objects and
    // otherwise serves as the object's identity; dynamic is set on the chassis alone.
    struct Tag {
        int group;
        int meets;
        const void* body;
        bool trigger;
        bool dynamic;
    };
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<const Tag*>(
                static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* b = static_cast<const Tag*>(
                static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            // Both sides must accept the other: a coin's meets lacks the wall bit, so that pair
            // ends here, while coin and runner go on.
            if (!a || !b || !(a->group & b->meets) || !(b->group & a->meets)) return false;
            if (!a->body && !b->body) return false;
            if (a->body && a->body == b->body) return false;
            // The kinematic runner therefore pairs with coins and the car but not with solid floor
            // or walls; the chassis pairs with either kind.
            return a->trigger || b->trigger || a->dynamic || b->dynamic;
        }
    };
    struct Piece {
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btVector3 at;
        Tag tag;
    };
    struct Rays final : btVehicleRaycaster {
        btDiscreteDynamicsWorld* world;
        const btCollisionObject* chassis;
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            // As our wheels ask: solid things but the chassis, the box tested before the shape.
            struct Closest final : btCollisionWorld::ClosestRayResultCallback {
                const btCollisionObject* skip;
                btVector3 invDir;
                unsigned signs[3];
                Closest(const btVector3& f, const btVector3& t, const btCollisionObject* s)
                    : ClosestRayResultCallback(f, t), skip(s) {
                    btVector3 d = t - f;
                    // The direction keeps its full length, so box hits come out as fractions of
                    // the ray, comparable with m_closestHitFraction. A vertical ray has zero x and
                    // z, hence the guard.
                    for (int k = 0; k < 3; ++k) invDir[k] = d[k] == 0 ? BT_LARGE_FLOAT : 1 / d[k];
                    for (int k = 0; k < 3; ++k) signs[k] = invDir[k] < 0;
                }
                bool needsCollision(btBroadphaseProxy* proxy) const override {
                    const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
                    btScalar hit = 1;
                    if (!btRayAabb2(m_rayFromWorld, invDir, signs, bounds, hit, 0, m_closestHitFraction))
                        return false;
                    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                    auto* tag = static_cast<const Tag*>(obj->getUserPointer());
                    // The chassis is skipped because the wheel rays start inside its box: mounts
                    // sit at height 0.45, the box spans 0.25 to 1.25.
                    return obj != skip && tag && !tag->trigger;
                }
            } cb(from, to, chassis);
            world->rayTest(from, to, cb);
            if (!cb.hasHit()) return nullptr;
            result.m_hitPointInWorld = cb.m_hitPointWorld;
            result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            result.m_distFraction = cb.m_closestHitFraction;
            if (btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(cb.m_collisionObject)))
                return body;
            // Road slabs are not rigid bodies, so the upcast gives null; the vehicle reads a null
            // return as no ground, hence the fixed body.
            return &btTypedConstraint::getFixedBody();
        }
    };

    static constexpr int Track = Platform | Wall | Obstacle | Coin | Floor;

    static std::unique_ptr<btBoxShape> Box(btVector3 half) {
        auto box = std::make_unique<btBoxShape>(half);
        // The margin is a fifth of the smallest half extent, at most 0.04: a coin with half depth
        // 0.1 gets 0.02, a floor with 0.5 gets 0.04.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
        return box;
    }

    void AddPiece(btVector3 at, btVector3 size, int layer, bool trigger, bool moving) {
        // Allocated singly, so growth of pieces_ leaves the shape, object and tag pointers held by
        // Bullet and track_ valid.
        Piece& p = *pieces_.emplace_back(std::make_unique<Piece>());
        p.shape = Box(size * 0.5f);
        p.object = std::make_unique<btCollisionObject>();
        p.object->setCollisionShape(p.shape.get());
        p.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        p.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        p.object->forceActivationState(ISLAND_SLEEPING);
        // The track's layers do not meet each other; everything else meets all.
        p.tag = {layer, (layer & Track) ? ~Track : ~0, nullptr, trigger, false};
        p.object->setUserPointer(&p.tag);
        world_.addCollisionObject(p.object.get(), layer, -1);
        world_.updateSingleAabb(p.object.get());
        p.at = at;
        if (moving) track_.push_back(p);
    }

    void BuildTrack() {
        for (int i = 30 - 1; i >= 0; --i) {
            float z = float(i) * 10;
            AddPiece({0, -0.5f, z}, {6, 1, 10}, Platform, false, true);
            AddPiece({-3.5f, 1, z}, {1, 2, 10}, Wall, false, true);
            AddPiece({3.5f, 1, z}, {1, 2, 10}, Wall, false, true);
            AddPiece({-2, 0.5f, z - 2}, {1.5f, 1, 1}, Obstacle, false, true);
            AddPiece({2, 1.5f, z + 3}, {1.5f, 0.3f, 0.3f}, Obstacle, false, true);
            for (int c = 0; c < 3; ++c)
                AddPiece({0, 1, z - 3.0f + 3.0f * float(c)}, {0.6f, 0.6f, 0.2f}, Coin, true, true);
            AddPiece({0, 1, z + 4}, {6, 2, 1}, Default, true, true);
            AddPiece({0, -2, z}, {6, 1, 10}, Default, true, true);
        }
    }

    void BuildRunner() {
        // Bullet's capsule height excludes the caps: 1.0 plus two radii of 0.4 is 1.8 overall.
        runnerShape_ = std::make_unique<btCapsuleShape>(0.4f, 1.0f);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, runnerShape_.get());
        runner_ = std::make_unique<btRigidBody>(info);
        runner_->setCollisionFlags(runner_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        runner_->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 1, 20}));
        // Mass 0 leaves the static flag set, and addRigidBody would put such a body to sleep.
        // Bullet skips pairs whose objects both sleep, and the track does, so this comes first.
        runner_->forceActivationState(DISABLE_DEACTIVATION);
        runnerTag_ = {Player, ~0, runner_.get(), false, false};
        runner_->setUserPointer(&runnerTag_);
        world_.addRigidBody(runner_.get(), Player, -1);
    }

    void BuildCar() {
        for (float z = -100; z < 2000; z += 100)
            AddPiece({200, -0.5f, z + 50}, {20, 1, 100}, Floor, false, false);
        chassisShape_ = std::make_unique<btCompoundShape>();
        chassisBox_ = Box({0.88f, 0.5f, 2.15f});
        chassisShape_->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.75f, 0}),
                                     chassisBox_.get());
        btVector3 inertia;
        chassisShape_->calculateLocalInertia(1200, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, chassisShape_.get(), inertia);
        chassis_ = std::make_unique<btRigidBody>(info);
        chassis_->setWorldTransform(btTransform(btQuaternion::getIdentity(), {200, 0.2f, 0}));
        chassis_->forceActivationState(DISABLE_DEACTIVATION);
        // Bullet scales spin by (1 - damping) to the power of the time step, so this decays it at
        // 0.4 per second, about 0.992 per 0.02 s step.
        chassis_->setDamping(0, 1 - std::exp(-0.4f));
        chassisTag_ = {Player, ~0, chassis_.get(), false, true};
        chassis_->setUserPointer(&chassisTag_);
        world_.addRigidBody(chassis_.get(), Player, -1);

        tuning_.m_suspensionStiffness = 30;
        tuning_.m_suspensionCompression = 3.3f;
        tuning_.m_suspensionDamping = 5.5f;
        tuning_.m_frictionSlip = 1.6f;
        tuning_.m_maxSuspensionTravelCm = 30;
        tuning_.m_maxSuspensionForce = 20 * 1200 * 9.81f;
        rays_.world = &world_;
        rays_.chassis = chassis_.get();
        car_ = std::make_unique<btRaycastVehicle>(tuning_, chassis_.get(), &rays_);
        car_->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front pair, 2 and 3 the rear, which Drive relies on. Each ray
            // is 0.64 long (rest 0.3 plus radius 0.34), so from a mount at 0.65 it first ends 0.01
            // above the road.
            btVector3 mount(i % 2 == 0 ? -0.78f : 0.78f, 0.45f, i < 2 ? 1.35f : -1.3f);
            btWheelInfo& w = car_->addWheel(mount, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.34f, tuning_, i < 2);
            w.m_rollInfluence = 0.08f;
        }
        world_.addAction(car_.get());
    }

    // Full throttle on the rear wheels, the air and rolling resistance, and back to the start
    // before the road ends.
    void Drive() {
        btTransform t = chassis_->getWorldTransform();
        if (t.getOrigin().z() > 1800) {
            t.getOrigin().setZ(0);
            chassis_->setWorldTransform(t);
            chassis_->setInterpolationWorldTransform(t);
        }
        for (int i = 0; i < 4; ++i) {
            car_->applyEngineForce(i >= 2 ? 2000.0f : 0.0f, i);
            car_->setBrake(0, i);
        }
        car_->setSteeringValue(0, 0);
        car_->setSteeringValue(0, 1);
        btVector3 v = chassis_->getLinearVelocity();
        float speed = v.length();
        // Dividing by speed turns v into a direction, hence the guard at rest. At 10 m/s the force
        // is 42 plus 176.58, about 219 N.
        if (speed > 1e-3f)
            chassis_->applyCentralForce(v * (-(0.42f * speed * speed + 0.015f * 1200 * 9.81f) / speed));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    // The last argument turns off the ray accelerator, so a ray walks the proxies one by one and
    // the box test in needsCollision rejects most work early.
    bt32BitAxisSweep3 broadphase_{btVector3(-1e6f, -1e5f, -1e6f), btVector3(1e6f, 1e5f, 1e6f), 32768, nullptr,
                                  true};
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    Filter filter_;
    std::vector<std::unique_ptr<Piece>> pieces_;
    std::vector<std::reference_wrapper<Piece>> track_;
    float trackZ_ = 0;
    std::unique_ptr<btCapsuleShape> runnerShape_;
    std::unique_ptr<btRigidBody> runner_;
    Tag runnerTag_{};
    std::unique_ptr<btCompoundShape> chassisShape_;
    std::unique_ptr<btBoxShape> chassisBox_;
    std::unique_ptr<btRigidBody> chassis_;
    Tag chassisTag_{};
    btRaycastVehicle::btVehicleTuning tuning_;
    Rays rays_;
    std::unique_ptr<btRaycastVehicle> car_;
};

} // namespace Velmora::Bench
