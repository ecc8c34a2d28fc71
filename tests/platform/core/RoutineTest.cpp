/*
 * Checks when routines started on a component resume, and what ends them early. Host logs a word
 * from its hooks and from Wait and Frames, so the tests read the order of events from that log.
 * StartRoutine runs a body up to its first co_await at once; after that, stepping the engine moves
 * it on. Frames are stepped by hand with a fixed dt, so the results do not depend on real time.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

class Host : public Behaviour {
    VELMORA_COMPONENT(Host)
public:
    std::vector<std::string> log;
    void OnUpdate() override { log.push_back("update"); }
    void OnLateUpdate() override { log.push_back("late"); }

    Routine Wait(float seconds, std::string tag) {
        co_await WaitSeconds(seconds);
        log.push_back(tag);
    }
    Routine Frames() {
        log.push_back("f0");
        co_await NextFrame();
        log.push_back("f1");
        co_await EndOfFrame();
        log.push_back("eof");
    }
    // ticks is held by reference in the suspended coroutine, so the caller's variable must outlive
    // every step that can resume it.
    Routine Forever(int& ticks) {
        for (;;) {
            co_await WaitSeconds(0.1f);
            ++ticks;
        }
    }
};
VELMORA_REGISTER_COMPONENT(Host)

struct Routines : ::testing::Test {
    // Declared before host, as members are initialized in this order and an engine has to exist
    // when host's initializer creates its object.
    Engine engine;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
};

TEST_F(Routines, WaitSecondsFollowsTimeScale) {
    struct Case {
        float scale;
        int frames;
        bool done;
    };
    // A one second wait at 0.1 s per step is due at step ten for scale 1 and at step five for
    // scale 2. The cases check a step to the side of that, so rounding in the sum of 0.1f does not
    // decide them. Scale 0 adds nothing, however many steps run.
    for (Case c : {Case{1, 9, false}, Case{1, 11, true}, Case{0, 50, false}, Case{2, 6, true}}) {
        Engine e;
        auto* h = GameObject::Create("h")->AddComponent<Host>();
        e.timeScale = c.scale;
        e.Step(0.1f);
        h->StartRoutine(h->Wait(1.0f, "done"));
        for (int i = 0; i < c.frames; ++i) e.Step(0.1f);
        bool done = std::find(h->log.begin(), h->log.end(), "done") != h->log.end();
        EXPECT_EQ(done, c.done) << "scale " << c.scale << " frames " << c.frames;
    }
}

TEST_F(Routines, ZeroWaitResumesNextFrameNotThisOne) {
    Run(1);
    host->StartRoutine(host->Wait(0, "zero"));
    // The step above has put update and late in the log, so back() is not called on an empty
    // vector.
    EXPECT_TRUE(host->log.back() != "zero");
    Run(1);
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "zero"), host->log.end());
}

TEST_F(Routines, FrameAndEndOfFrameOrdering) {
    Run(1);
    host->log.clear();
    host->StartRoutine(host->Frames());
    EXPECT_EQ(host->log, (std::vector<std::string>{"f0"}));
    Run(1);
    // Routines resume after the frame hooks and before the late hooks; end of frame comes last.
    EXPECT_EQ(host->log, (std::vector<std::string>{"f0", "update", "f1", "late", "eof"}));
}

TEST_F(Routines, StopByNameStopsOnlyThatName) {
    host->StartRoutine("a", host->Wait(1, "a"));
    host->StartRoutine("b", host->Wait(1, "b"));
    EXPECT_TRUE(host->IsRoutineRunning("a"));
    host->StopRoutine("a");
    EXPECT_FALSE(host->IsRoutineRunning("a"));
    Run(12);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "a"), 0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "b"), 1);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    int ticks = 0;
    host->StartRoutine("tick", host->Forever(ticks));
    Run(3);
    EXPECT_EQ(ticks, 3);
    host->gameObject().SetActive(false);
    EXPECT_FALSE(host->IsRoutineRunning("tick"));
    host->gameObject().SetActive(true);
    Run(5);
    EXPECT_EQ(ticks, 3) << "a routine does not come back with its object";

    EXPECT_NE(host->StartRoutine(host->Forever(ticks)), 0u);
    Destroy(&host->gameObject());
    Run(1);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(Routines, DisablingTheBehaviourKeepsItsRoutines) {
    int ticks = 0;
    host->StartRoutine(host->Forever(ticks));
    host->SetEnabled(false);
    Run(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, AnInactiveObjectCannotStartOne) {
    host->gameObject().SetActive(false);
    EXPECT_EQ(host->StartRoutine(host->Wait(1, "x")), 0u);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(Routines, AsyncOperationResumesWhenDone) {
    auto op = std::make_shared<AsyncOperation>();
    bool resumed = false;
    // Takes what it needs as parameters, not captures: parameters are kept in the coroutine frame,
    // while captures would stay in the closure object.
    auto routine = [](std::shared_ptr<AsyncOperation> o, bool& flag) -> Routine {
        co_await WaitFor(o);
        flag = true;
    };
    host->StartRoutine(routine(op, resumed));
    Run(3);
    EXPECT_FALSE(resumed);
    op->isDone = true;
    Run(1);
    EXPECT_TRUE(resumed);
}

} // namespace
