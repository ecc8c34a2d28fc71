// Counts the heap allocations made through operator new in this test program; no other source file
// of it may include this header.
#include "bench/CountingAllocator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "race/Autopilot.h"
#include "race/kocsidestroy1.h"
#include "shell/Manager_Game.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

int TrafficCopies() {
    int n = 0;
    for (const auto& go : Engine::Current()->ActiveScene().objects())
        n += go->GetComponent<kocsidestroy1>() != nullptr;
    return n;
}

// Passed cars and road pieces come back from the pool all race long. Only a frame that has to make a
// new copy (the pool holding none of the template drawn) may allocate; the rest allocate nothing.
TEST(RaceFrameAllocation, AFrameThatMakesNoNewCopyAllocatesNothing) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Random::Seed(7);
    Log::SetEcho(false);
    Engine engine;
    SceneManager::LoadScene("Dravik2");
    engine.Step(0);
    GameObject* car = GameObject::FindWithTag("kocsi");
    ASSERT_TRUE(car);
    car->GetComponent<Autopilot>()->SetEnabled(true);
    for (int i = 0; i < 660; ++i) engine.Step(1.0f / 60);
    ASSERT_TRUE(Manager_Game::instance);
    int passesBefore = Manager_Game::instance->passes();
    int copiesBefore = TrafficCopies();
    long long stray = 0;
    int quiet = 0;
    int sinceCopy = 3;
    for (int i = 0; i < 2400; ++i) {
        std::size_t objects = engine.ActiveScene().objects().size();
        long long before = Velmora::Bench::Allocations();
        engine.Step(1.0f / 60);
        long long made = Velmora::Bench::Allocations() - before;
        ASSERT_TRUE(Manager_Game::instance && !Manager_Game::instance->crashed()) << "crashed at frame " << i;
        // A copy made during a physics step is first placed by the physics at the next one, which comes up
        // to two frames later (the physics keeps its own 0.02 s step): those frames belong to the copy too.
        sinceCopy = engine.ActiveScene().objects().size() != objects ? 0 : sinceCopy + 1;
        if (sinceCopy <= 2) continue;
        stray += made;
        ++quiet;
    }
    Log::SetEcho(true);
    EXPECT_EQ(stray, 0);
    EXPECT_GT(quiet, 2200);
    // Each car passed brings one back ahead; more were passed than copies made, so the pool
    // handed some out again.
    int passed = Manager_Game::instance->passes() - passesBefore;
    EXPECT_GT(passed, TrafficCopies() - copiesBefore);
}

} // namespace
