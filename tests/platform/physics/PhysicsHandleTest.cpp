// Colliders and bodies reach their proxies through generation-checked handles, and the world's
// self-check finds proxies, components and Bullet in agreement through a scene's ups and downs.

#include "PhysicsTestScene.h"

#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace Velmora::Tests {
namespace {

// A handle's index names a slot and slots are reused, so each stage looks up an old handle after
// its slot has been given out again: first to the same probe switched off and on, then to a
// different probe.
TEST(PhysicsHandle, AHandleKeptPastItsColliderOrBodyReadsAsNone) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* a = MakeProbe("a", {0, 0, 0});
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    PhysicsHandle collider = a->GetComponent<Collider>()->physicsHandle;
    PhysicsHandle body = a->GetComponent<Rigidbody>()->physicsHandle;
    // Both handles must resolve first, or the null results below would prove nothing about expiry.
    ASSERT_NE(world.Find(collider), nullptr);
    ASSERT_NE(world.FindBody(body), nullptr);

    // Off and on again: the same Bullet objects under a new handle.
    a->SetActive(false);
    EXPECT_EQ(PhysicsWorld::ProxyOf(*a->GetComponent<Collider>()), nullptr);
    a->SetActive(true);
    EXPECT_EQ(world.Find(collider), nullptr);
    EXPECT_EQ(world.FindBody(body), nullptr);
    // The component's own field has been rewritten by now; only the copies taken earlier are
    // stale.
    PhysicsHandle again = a->GetComponent<Collider>()->physicsHandle;
    EXPECT_EQ(again.index, collider.index);
    EXPECT_NE(world.Find(again), nullptr);

    // Gone, and its slot taken by a newcomer: the old handle still names nothing.
    engine.DestroyImmediate(a);
    GameObject* b = MakeProbe("b", {5, 0, 0});
    PhysicsHandle fresh = b->GetComponent<Collider>()->physicsHandle;
    // Without this match the next check would say little, since the old handle might be null
    // merely because its slot stood empty.
    EXPECT_EQ(fresh.index, again.index);
    EXPECT_EQ(world.Find(again), nullptr);
    EXPECT_EQ(world.Find(fresh)->collider, b->GetComponent<Collider>());
    // Another world's handles are not this one's.
    Engine other;
    MakeProbe("c", {0, 0, 0});
    PhysicsWorld& second = PhysicsWorld::Of(other);
    // `fresh` still resolves in the first world, so null here comes from asking the wrong world
    // and not from an expired handle.
    EXPECT_EQ(second.Find(fresh), nullptr);
    EXPECT_EQ(world.Check(), "");
    EXPECT_EQ(second.Check(), "");
}

TEST(PhysicsHandle, TheSelfCheckAgreesThroughEveryChangeOfAScene) {
    PhysicsTestGuard guard;
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    GameObject* floor = MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* car = MakeBox("car", {0, 2, 0}, {1, 1, 2});
    car->AddComponent<Rigidbody>();
    // MakeBox places in world space even under a parent, so with the car at height 2 this piece
    // sits at local height 1 - 2 = -1.
    GameObject* roof = MakeBox("roof", {0, 1, 0}, {1, 0.2f, 1}, false, 0, &car->transform());
    GameObject* sensor = MakeBox("sensor", {0, 0, 2}, {1, 1, 1}, true, 0, &car->transform());
    GameObject* loose = MakeProbe("loose", {3, 1, 0});
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up on one scene, so their order matters: the entries that switch the car's
    // body need it to exist and stand before the one that destroys it, and `loose` is used as a
    // parent before it is destroyed.
    const Change changes[] = {
        {"a carried piece off", [&] { roof->SetActive(false); }},
        {"and on", [&] { roof->SetActive(true); }},
        {"the body off", [&] { car->GetComponent<Rigidbody>()->SetEnabled(false); }},
        {"the body on", [&] { car->GetComponent<Rigidbody>()->SetEnabled(true); }},
        {"a piece resized",
         [&] {
             roof->GetComponent<BoxCollider>()->SetSize({2, 0.3f, 1});
         }},
        {"a trigger turned solid", [&] { sensor->GetComponent<Collider>()->SetTrigger(false); }},
        {"a piece moved to another body", [&] { roof->transform().SetParent(&loose->transform()); }},
        {"a body destroyed", [&] { Destroy(car->GetComponent<Rigidbody>()); }},
        {"the scenery moved",
         [&] {
             // The floor's top drops from 0 to -0.1, with no body on the floor to carry the move.
             floor->transform().SetPosition({0, -0.6f, 0});
         }},
        {"an object destroyed", [&] { Destroy(loose); }},
    };
    Steps(engine, 5);
    // An empty string means agreement. A scene that is wrong from the start ends the test here, so
    // later failures can be put down to the change they name.
    ASSERT_EQ(world.Check(), "");
    for (const Change& c : changes) {
        c.make();
        Steps(engine, 3);
        EXPECT_EQ(world.Check(), "") << "after " << c.what;
    }
}

} // namespace
} // namespace Velmora::Tests
