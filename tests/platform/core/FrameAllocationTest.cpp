#include "bench/CoreScene.h"
#include "bench/MediaScene.h"
#include "bench/PhysicsScene.h"
#include "bench/WidgetScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every heap allocation of this test program. GCC cannot tell that these replacements pair
// malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Standard algorithms take their scratch buffers through the non-throwing form; it must pair with
// the delete below as well.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(FrameAllocation, AWarmedUpFrameAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::BuildCoreScene();
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    long before = allocations.load();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(engine.RoutineCount(), 100u);
}

TEST(FrameAllocation, AWarmedUpFrameOfClipsParticlesAndSoundAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::BuildMediaScene(50);
    // Long enough for the animator to have switched both ways and the effect to be at its peak.
    for (int i = 0; i < 200; ++i) engine.Step(1.0f / 60);
    long before = allocations.load();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(allocations.load() - before, 0);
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
    long before = allocations.load();
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(w.clicks, 130);
}

TEST(FrameAllocation, AWarmedUpPhysicsFrameWithAMovingTrackAndACarAllocatesNothing) {
    Velmora::Platform::Engine engine;
    Velmora::Bench::PhysicsScene scene = Velmora::Bench::BuildPhysicsScene();
    for (int i = 0; i < 60; ++i) {
        scene.Advance();
        engine.Step(0.02f);
    }
    long before = allocations.load();
    for (int i = 0; i < 120; ++i) {
        scene.Advance();
        engine.Step(0.02f);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    Velmora::Platform::Physics::ResetLayerCollisions();
}

} // namespace
