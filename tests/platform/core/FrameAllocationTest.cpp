#include "bench/CoreScene.h"
#include "bench/CountingAllocator.h"
#include "bench/MediaScene.h"
#include "bench/PhysicsScene.h"
#include "bench/WidgetScene.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace {

class Starter : public Velmora::Platform::Behaviour {
    VELMORA_COMPONENT(Starter)
public:
    int done = 0;
    // Longer than a string keeps in place, as game routine names often are.
    static constexpr const char* Name = "WaitTwoFramesThenCount";
    Velmora::Platform::Routine TwoFrames() {
        co_await Velmora::Platform::NextFrame();
        co_await Velmora::Platform::EndOfFrame();
        ++done;
    }
    void OnUpdate() override {
        if (!IsRoutineRunning(Name)) StartRoutine(Name, TwoFrames());
    }
};
VELMORA_REGISTER_COMPONENT(Starter)

// A game starts the same few routines again and again (each game over, each power-up).
TEST(FrameAllocation, StartingARoutineAgainAllocatesNothing) {
    Velmora::Platform::Engine engine;
    auto* starter = Velmora::Platform::GameObject::Create("starter")->AddComponent<Starter>();
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    int before = starter->done;
    long allocations = Velmora::Bench::Allocations();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(Velmora::Bench::Allocations() - allocations, 0);
    EXPECT_GE(starter->done - before, 40) << "the routine ran to its end and started again";
}

TEST(FrameAllocation, AWarmedUpFrameAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::BuildCoreScene();
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
    EXPECT_EQ(engine.RoutineCount(), 100u);
}

TEST(FrameAllocation, AWarmedUpFrameOfClipsParticlesAndSoundAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::BuildMediaScene(50);
    // Long enough for the animator to have switched both ways and the effect to be at its peak.
    for (int i = 0; i < 200; ++i) engine.Step(1.0f / 60);
    long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
}

TEST(FrameAllocation, WarmedUpPointerRoutingLayoutAndPoolReuseAllocateNothing) {
    using namespace Velmora::Platform;
    Engine engine;
    Velmora::Bench::WidgetScene w;
    Velmora::Bench::BuildWidgetScene(w, 3);
    std::vector<Canvas*> roots;
    std::vector<UiNode> nodes;
    GameObject* piece = w.pool->Spawn(*w.road, {}, Quaternion::Identity());
    auto frame = [&](int i) {
        Vector2 screen{1280, 720};
        w.events->PointerMove({float(i % 1280), 300}, screen);
        w.events->Click({500, 300}, screen);
        nodes.clear();
        Canvas::Roots(roots);
        for (Canvas* c : roots) c->Layout(screen, nodes);
        w.pool->Despawn(*piece);
        piece = w.pool->Spawn(*w.road, {0, 0, float(i)}, Quaternion::Identity());
        engine.Step(1.0f / 60);
    };
    for (int i = 0; i < 10; ++i) frame(i);
    long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
    EXPECT_EQ(w.clicks, 130);
}

TEST(FrameAllocation, AWarmedUpPhysicsFrameWithAMovingTrackAndACarAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::PhysicsScene scene = Velmora::Bench::BuildPhysicsScene();
    for (int i = 0; i < 60; ++i) {
        scene.Advance();
        engine.Step(0.02f);
    }
    long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 120; ++i) {
        scene.Advance();
        engine.Step(0.02f);
    }
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
    Velmora::Platform::Physics::ResetLayerCollisions();
}

// Pooled road pieces and traffic cars are switched off and on again all race long; each time
// their colliders and bodies must go back into the world with what they had.
TEST(FrameAllocation, SwitchingPooledCollidersAndAKinematicBodyOffAndOnAllocatesNothing) {
    using namespace Velmora::Platform;
    Engine engine;
    Velmora::Bench::BuildPhysicsScene(false);
    std::vector<GameObject*> pooled;
    GameObject* car = nullptr;
    for (int i = 0; i < 6; ++i) {
        // A car: a trigger round it and a solid piece on a child, carried by a kinematic body.
        car = GameObject::Create("Traffic");
        car->transform().SetPosition({0, 1, 15.0f + 40 * i});
        auto* sensor = car->AddComponent<BoxCollider>();
        sensor->SetSize({2, 2, 4});
        sensor->SetTrigger(true);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
        GameObject* shell = GameObject::Create("Body", &car->transform());
        shell->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 3.8f});
        pooled.push_back(car);
        // A road piece: a trigger volume over a ground box and two rails.
        GameObject* road = GameObject::Create("Road");
        road->transform().SetPosition({0, 0, 35.0f + 40 * i});
        auto* volume = road->AddComponent<BoxCollider>();
        volume->SetSize({6, 4, 10});
        volume->SetTrigger(true);
        Velmora::Bench::AddBox(road, "Ground", "Default", {0, -0.5f, 0}, {6, 1, 10}, false);
        Velmora::Bench::AddBox(road, "Rail", "Default", {-3.5f, 0.5f, 0}, {1, 1, 10}, false);
        Velmora::Bench::AddBox(road, "Rail", "Default", {3.5f, 0.5f, 0}, {1, 1, 10}, false);
        pooled.push_back(road);
    }
    PhysicsWorld* world = PhysicsWorld::Find(&engine);
    ASSERT_NE(world, nullptr);
    auto setAll = [&](bool on) {
        for (GameObject* go : pooled) go->SetActive(on);
    };
    // Off for a step, on for a step, and once each step off and straight back on.
    auto cycle = [&](int i) {
        setAll(false);
        engine.Step(0.02f);
        setAll(true);
        car->GetComponent<Rigidbody>()->MovePosition({0, 1, 216.0f + float(i % 4)});
        engine.Step(0.02f);
        setAll(false);
        setAll(true);
        car->GetComponent<Rigidbody>()->MovePosition({0, 1, 215});
        engine.Step(0.02f);
    };
    for (int i = 0; i < 4; ++i) engine.Step(0.02f);
    std::size_t colliders = world->colliderCount();
    std::size_t pairs = world->triggerPairCount();
    setAll(false);
    std::size_t pairsOff = world->triggerPairCount();
    // The track's own triggers stay on the runner; the cars' ones went with them.
    ASSERT_GT(pairs, pairsOff);
    setAll(true);
    engine.Step(0.02f);
    ASSERT_EQ(world->triggerPairCount(), pairs);
    for (int i = 0; i < 5; ++i) cycle(i);
    long long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 60; ++i) cycle(i);
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
    // Back in the world as before: every collider, every overlap, and the body found by rays.
    EXPECT_EQ(world->colliderCount(), colliders);
    EXPECT_EQ(world->triggerPairCount(), pairs);
    setAll(false);
    EXPECT_EQ(world->colliderCount(), colliders - pooled.size() / 2 * 6);
    EXPECT_EQ(world->triggerPairCount(), pairsOff);
    setAll(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 15}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Body");
    EXPECT_EQ(hit.collider->attachedRigidbody(), pooled[0]->GetComponent<Rigidbody>());
    Velmora::Platform::Physics::ResetLayerCollisions();
}

} // namespace
