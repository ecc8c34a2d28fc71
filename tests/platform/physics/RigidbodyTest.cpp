/*
 * Checks how rigid bodies move under gravity, forces, constraints, kinematic targets and direct
 * placement by game code. The tests build a scene, act on a body through its Rigidbody or its
 * transform, step the engine, and compare the result with figures worked out by hand. One test
 * goes lower: it takes the Bullet body behind a Rigidbody and compares its velocities bit by bit
 * with those of a separate reference body.
 */
#include "PhysicsTestScene.h"

#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora::Tests {
namespace {

using Lines = std::vector<std::string>;

// Unlike MakeProbe, this leaves the body dynamic and under gravity, so tests that want a freely
// drifting ball must switch gravity off themselves.
GameObject* MakeBall(const std::string& name, Vector3 position, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>();
    return go;
}

TEST(Rigidbody, FallsUnderGravityAndStopsOnTheGroundWithOneCollisionEnter) {
    PhysicsTestGuard guard;
    Engine engine;
    MakeBox("ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<ContactJournal>();
    GameObject* ball = MakeBall("ball", {0, 10, 0});
    ball->AddComponent<ContactJournal>();
    auto* rb = ball->GetComponent<Rigidbody>();
    // Speed is updated before position, so 50 steps fall 9.81 * 0.02 * 0.02 * (50 * 51 / 2) = 5.00
    // rather than 4.905. The tolerance of 0.15 below covers that gap of about 0.10.
    Steps(engine, 50);
    // One second of free fall: y = 10 - g/2, v = -g (Bullet integrates semi-implicitly).
    EXPECT_NEAR(ball->transform().position().y, 10 - 9.81f / 2, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    Steps(engine, 150);
    // The ground's top is at -0.5 + 0.5 = 0, so the ball rests with its centre one radius above
    // it.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().Magnitude(), 0, 0.05f);
    // Both objects carry a journal, so one contact gives two lines. A bounce reported as a new
    // contact would add more and fail the comparison.
    EXPECT_EQ(ContactJournal::lines(), (Lines{"ground*ball", "ball*ground"}));
    EXPECT_NEAR(ball->GetComponent<ContactJournal>()->lastNormal.y, 1, 1e-3f);
}

TEST(Rigidbody, WithoutGravityItKeepsItsVelocity) {
    PhysicsTestGuard guard;
    Engine engine;
    auto* rb = MakeBall("ball", {0, 0, 0})->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 2, 3});
    // One second passes, so the distance covered equals the velocity; any damping would leave the
    // ball short.
    Steps(engine, 50);
    EXPECT_TRUE(Vector3::Approximately(rb->transform().position(), {1, 2, 3}, 1e-3f));
}

TEST(Rigidbody, FrozenHeightStaysPutWhileTheRestMoves) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Steps(engine, 10); // falling by now
    float height = ball->transform().position().y;
    rb->SetConstraints(static_cast<int>(RigidbodyConstraints::FreezePositionY) |
                       static_cast<int>(RigidbodyConstraints::FreezeRotationX));
    // The ball had gathered about 10 * 0.02 * 9.81 = 1.96 of downward speed. Freezing must drop it
    // at once, before any step.
    EXPECT_EQ(rb->velocity().y, 0);
    rb->SetVelocity({2, -3, 1});
    rb->AddForce({0, 500, 0}, ForceMode::Impulse);
    Steps(engine, 50);
    // Compared exactly: neither the -3 set above nor the upward impulse may shift a frozen axis by
    // even a rounding error.
    EXPECT_EQ(ball->transform().position().y, height);
    EXPECT_NEAR(ball->transform().position().x, 2, 1e-2f);
    EXPECT_NEAR(ball->transform().position().z, 1, 1e-2f);
    // Released, it falls again.
    rb->SetConstraints(0);
    // Ten steps from rest fall about 9.81 * 0.0004 * 55 = 0.22, well past the 0.1 asked for.
    Steps(engine, 10);
    EXPECT_LT(ball->transform().position().y, height - 0.1f);
}

TEST(Rigidbody, VelocityChangeInOwnAxesAndLocalVelocity) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0, 0});
    ball->transform().SetEulerAngles({0, 90, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(40);
    // A yaw of 90 turns +z to +x, so 5 along the ball's own z becomes world (5, 0, 0).
    // VelocityChange ignores the mass of 40. No step has run since the ball was turned, so the
    // force must use its present heading.
    rb->AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);
    EXPECT_TRUE(Vector3::Approximately(rb->velocity(), {5, 0, 0}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(rb->localVelocity(), {0, 0, 5}, 1e-4f));
    rb->AddForce({0, 0, 80}, ForceMode::Impulse); // 2 m/s for 40 kg
    EXPECT_TRUE(Vector3::Approximately(rb->velocity(), {5, 0, 2}, 1e-4f));
}

TEST(Rigidbody, KinematicBodiesMoveWhereToldAndPushDynamicOnes) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* pusher = GameObject::Create("pusher");
    pusher->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* ball = MakeBall("ball", {0, 0, 3});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 1; i <= 50; ++i) {
        // The target is worked out from `i` each time, so rounding does not build up over the 50
        // moves.
        rb->MovePosition({0, 0, 0.1f * i});
        engine.Step(0.02f);
        EXPECT_NEAR(pusher->transform().position().z, 0.1f * i, 1e-5f);
    }
    // The pusher ends at z = 5 with its front face at 6, so a ball of radius 0.5 belongs at 6.5 or
    // beyond; 6.4 allows for a little overlap.
    EXPECT_GT(ball->transform().position().z, 6.4f);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 1);
}

// The world keeps a kinematic body's last turn and reuses it while the body turns exactly as
// before; every step must still give the velocities Bullet's own call gives, to the bit.
TEST(Rigidbody, AKinematicBodysVelocitiesAreBulletsOwnWhetherItTurnsAsBeforeOrNot) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* car = MakeProbe("car", {0, 0, 0});
    auto* rb = car->GetComponent<Rigidbody>();
    engine.Step(0.02f);
    btRigidBody& body = *PhysicsWorld::ProxyOf(*rb)->body;
    // Never added to a world. With no motion state, saveKinematicState works from the transforms
    // set by hand below, which makes this body a plain calculator.
    btRigidBody reference(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr));
    // Compares x, y and z and skips the fourth, padding float. Unlike ==, memcmp also tells 0 from
    // -0.
    auto sameBits = [](const btVector3& a, const btVector3& b) {
        return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
    };
    struct Move {
        float yaw;         // heading after the step, degrees
        float dt = 0.02f;  // the step
        bool jump = false; // game code turns the car to `jumpYaw` before the move
        float jumpYaw = 0;
    };
    // Straight on (the kept turn holds), one turn, straight at the new heading, a steady turn, a
    // turn the other way, and the same turn again from the same start over a shorter step.
    std::vector<Move> moves = {{0},
                               {0},
                               {0},
                               {10},
                               {10},
                               {10},
                               {14},
                               {18},
                               {22},
                               {22},
                               {15},
                               {15},
                               {30, 0.02f, true, 15},
                               {30, 0.01f, true, 15},
                               {30},
                               {30, 0.01f}};
    Vector3 at;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        if (m.jump) {
            // Placed by game code, then moved on in the same step.
            car->transform().SetRotation(Quaternion::Euler(0, m.jumpYaw, 0));
            // Brings the jump into the Bullet body before `start` is read. Otherwise `start` would
            // hold the heading from before the jump, and the reference would measure a different
            // turn.
            PhysicsWorld::Of(engine).SyncTransforms();
        }
        at = at + Vector3{0.3f, 0, 1};
        // Copied now because the step overwrites the body's transform.
        btTransform start = body.getWorldTransform();
        rb->MovePosition(at);
        rb->MoveRotation(Quaternion::Euler(0, m.yaw, 0));
        // Set along with the frame time so that both agree on the step's length. The two jump
        // moves turn from 15 to 30 degrees, at 750 degrees per second over 0.02 and 1500 over
        // 0.01, so a kept velocity must not be reused across step lengths.
        engine.fixedDeltaTime = m.dt;
        engine.Step(m.dt);
        // Bullet derives a kinematic velocity from the interpolation transform, the world
        // transform and the time between them, so the reference gets where the real body began and
        // where it ended.
        reference.setInterpolationWorldTransform(start);
        reference.setWorldTransform(body.getWorldTransform());
        reference.saveKinematicState(m.dt);
        SCOPED_TRACE("move " + std::to_string(i));
        EXPECT_TRUE(sameBits(body.getLinearVelocity(), reference.getLinearVelocity()));
        EXPECT_TRUE(sameBits(body.getAngularVelocity(), reference.getAngularVelocity()));
        EXPECT_TRUE(
            sameBits(body.getInterpolationLinearVelocity(), reference.getInterpolationLinearVelocity()));
        EXPECT_TRUE(
            sameBits(body.getInterpolationAngularVelocity(), reference.getInterpolationAngularVelocity()));
        // The interpolation origin must have caught up, or the next velocity would be measured
        // from an old place.
        EXPECT_TRUE(sameBits(body.getInterpolationWorldTransform().getOrigin(),
                             body.getWorldTransform().getOrigin()));
    }
    // Shows that the car really turned, so the matches above were not between two bodies at rest.
    EXPECT_GT(rb->transform().eulerAngles().y, 29);
}

TEST(Rigidbody, ATeleportByGameCodeMovesTheBodyAndRemovingItLeavesStaticColliders) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    engine.Step(0.02f);
    ball->transform().SetPosition({0, 0, 30});
    // The step must take the new place from the transform, not write the body's old one back over
    // it.
    engine.Step(0.02f);
    EXPECT_NEAR(rb->position().z, 30, 1e-4f);
    Destroy(rb);
    engine.Step(0.02f);
    RaycastHit hit;
    // The sphere collider outlives its body: the ray meets it at z = 30.5, and the hit names no
    // rigidbody.
    ASSERT_TRUE(Physics::Raycast({0, 0, 35}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), ball);
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
}

} // namespace
} // namespace Velmora::Tests
