#include "bench/CoreScene.h"
#include "bench/CountingAllocator.h"
#include "bench/MediaScene.h"
#include "bench/PhysicsScene.h"
#include "bench/WidgetScene.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
