#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace Velmora::Tests {
namespace {

using Lines = std::vector<std::string>;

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
    Steps(engine, 50);
    // One second of free fall: y = 10 - g/2, v = -g (Bullet integrates semi-implicitly).
    EXPECT_NEAR(ball->transform().position().y, 10 - 9.81f / 2, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    Steps(engine, 150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().Magnitude(), 0, 0.05f);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"ground*ball", "ball*ground"}));
    EXPECT_NEAR(ball->GetComponent<ContactJournal>()->lastNormal.y, 1, 1e-3f);
}

TEST(Rigidbody, WithoutGravityItKeepsItsVelocity) {
    PhysicsTestGuard guard;
    Engine engine;
    auto* rb = MakeBall("ball", {0, 0, 0})->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 2, 3});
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
    EXPECT_EQ(rb->velocity().y, 0);
    rb->SetVelocity({2, -3, 1});
    rb->AddForce({0, 500, 0}, ForceMode::Impulse);
    Steps(engine, 50);
    EXPECT_EQ(ball->transform().position().y, height);
    EXPECT_NEAR(ball->transform().position().x, 2, 1e-2f);
    EXPECT_NEAR(ball->transform().position().z, 1, 1e-2f);
    // Released, it falls again.
    rb->SetConstraints(0);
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
        rb->MovePosition({0, 0, 0.1f * i});
        engine.Step(0.02f);
        EXPECT_NEAR(pusher->transform().position().z, 0.1f * i, 1e-5f);
    }
    EXPECT_GT(ball->transform().position().z, 6.4f);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 1);
}

TEST(Rigidbody, ATeleportByGameCodeMovesTheBodyAndRemovingItLeavesStaticColliders) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* ball = MakeBall("ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    engine.Step(0.02f);
    ball->transform().SetPosition({0, 0, 30});
    engine.Step(0.02f);
    EXPECT_NEAR(rb->position().z, 30, 1e-4f);
    Destroy(rb);
    engine.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 35}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), ball);
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
}

} // namespace
} // namespace Velmora::Tests
