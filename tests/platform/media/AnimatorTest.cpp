/*
 * Drives a small state machine of Idle, Run and RunJump and checks which state is current, which
 * is next and how their clips mix. The clips hold x at 0, 10 and 20, so the object's position
 * tells how far a blend has come. Tests set parameters and step the engine; transitions are
 * decided after the frame's updates, so a script sees a new one a frame later. Further tests cover
 * path hashes, playback speed and parameters that are unknown or of the wrong type.
 */
#include "platform/media/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// Clears the jump bool as soon as the base layer is moving into the jump state, the way the
// player's animation driver does in its frame hook.
class JumpClearer : public Behaviour {
    VELMORA_COMPONENT(JumpClearer)
public:
    // Must be set before the first update, since OnUpdate uses it unchecked.
    Animator* animator = nullptr;
    std::vector<int> clearedAtFrame;
    int frame = 0;
    void OnUpdate() override {
        ++frame;
        // Outside a transition the next state's hash is 0 and cannot match. The check on the bool
        // keeps a long blend, where RunJump stays next for many frames, down to one recorded
        // clear.
        if (animator->GetNextAnimatorStateInfo(0).fullPathHash ==
                Animator::StringToHash("Base Layer.RunJump") &&
            animator->GetBool("RunJump")) {
            animator->SetBool("RunJump", false);
            clearedAtFrame.push_back(frame);
        }
    }
};
VELMORA_REGISTER_COMPONENT(JumpClearer)

AnimationClip Hold(std::string name, float x, WrapMode wrap = WrapMode::Loop) {
    AnimationClip c;
    c.name = std::move(name);
    c.wrapMode = wrap;
    // The key at 1 makes the clip one second long, so normalized time equals seconds at speed 1.
    c.tracks.push_back(AnimationTrack{"", AnimatedProperty::Position, {{0, {x, 0, 0}}, {1, {x, 0, 0}}}});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    Animator* Make(float jumpDuration) {
        engine.BeginBuild();
        auto* go = GameObject::Create("Runner");
        auto* a = go->AddComponent<Animator>();
        // With the bool false and Speed 0, no condition out of Idle holds, so the machine rests
        // there until a test sets something.
        a->parameters = {{"RunJump", AnimatorParameterType::Bool, false, 0},
                         {"Speed", AnimatorParameterType::Float, false, 0}};
        // The jump state plays a clip of another name: state queries go by "RunJump", the clip
        // lookup by "Jump".
        a->states = {{"Idle", "Idle", 1}, {"Run", "Run", 1}, {"RunJump", "Jump", 1}};
        a->clips = {Hold("Idle", 0), Hold("Run", 10), Hold("Jump", 20, WrapMode::Once)};
        // Start needs Speed above 0.1 and stop needs it below, so at exactly 0.1 neither fires.
        AnimatorTransition start{"Idle", "Run", 0.5f,
                                 false,  1,     {{"Speed", AnimatorConditionMode::Greater, 0.1f}}};
        AnimatorTransition stop{"Run", "Idle", 0.5f,
                                false, 1,      {{"Speed", AnimatorConditionMode::Less, 0.1f}}};
        // Leaving from any state lets a test jump straight from Idle without running first.
        AnimatorTransition jump{AnimatorTransition::AnyState,
                                "RunJump",
                                jumpDuration,
                                false,
                                1,
                                {{"RunJump", AnimatorConditionMode::If, 0}}};
        // Has no conditions; the exit time alone ends the jump, once its clip has played through.
        AnimatorTransition land{"RunJump", "Run", 0.1f, true, 1, {}};
        a->transitions = {start, stop, jump, land};
        engine.EndBuild(go);
        return a;
    }
    static float X(Animator* a) { return a->transform().localPosition().x; }

    Engine engine;
};

TEST_F(AnimatorTest, FullPathHashesAreStableAndDistinct) {
    EXPECT_EQ(Animator::StringToHash("Base Layer.Run"),
              Animator::StringToHash(std::string("Base Layer.") + "Run"));
    std::vector<std::string> paths = {"Base Layer.RunJump",       "Base Layer.RunSlide",
                                      "Base Layer.Attack",        "Base Layer.RunRightStrafe",
                                      "Base Layer.RunLeftStrafe", "Base Layer.ForwardDeath",
                                      "Base Layer.BackwardDeath", "RunJump"};
    // Starting j after i compares each pair once and no path with itself. The bare "RunJump" must
    // differ from its full path too.
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t j = i + 1; j < paths.size(); ++j)
            EXPECT_NE(Animator::StringToHash(paths[i]), Animator::StringToHash(paths[j]))
                << paths[i] << paths[j];
}

TEST_F(AnimatorTest, FloatParametersMoveBetweenStatesAndTheClipsBlend) {
    Animator* a = Make(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
    a->SetFloat("Speed", 1);
    engine.Step(0.25f); // the transition starts
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Run"));
    // The step that started the transition did not advance it, so this one makes 0.25 of 0.5 s: x
    // is half of 10.
    engine.Step(0.25f);
    EXPECT_NEAR(X(a), 5, 1e-3) << "half-way through a 0.5 s blend";
    engine.Step(0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, Animator::StringToHash("Base Layer.Run"));
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_NEAR(X(a), 10, 1e-3);
    a->SetFloat("Speed", 0);
    engine.Step(0.1f);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, AOneShotBoolIsClearedOnTheFirstFrameTheJumpStateIsNext) {
    // A zero duration is the hard case: the jump state must still be seen as next for a frame, or
    // the clearer would miss it.
    for (float duration : {0.0f, 0.3f}) {
        SCOPED_TRACE(duration);
        Animator* a = Make(duration);
        // A build bracket of its own lets the clearer receive its animator before its callbacks
        // run.
        engine.BeginBuild();
        auto* clearer = a->gameObject().AddComponent<JumpClearer>();
        clearer->animator = a;
        engine.EndBuild(&a->gameObject());
        engine.Step(0.02f);
        a->SetBool("RunJump", true);
        int setAt = clearer->frame;
        engine.Step(0.02f);
        engine.Step(0.02f);
        ASSERT_EQ(clearer->clearedAtFrame, (std::vector<int>{setAt + 2}))
            << "the transition starts after the frame's updates and is seen by the next";
        // Adds 0.4 s, longer than the 0.3 s blend but short of the one-second clip, so the jump is
        // current and alone.
        for (int i = 0; i < 20; ++i) engine.Step(0.02f);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("RunJump"));
        EXPECT_FALSE(a->GetBool("RunJump"));
        EXPECT_NEAR(X(a), 20, 1e-3);
        // Another second passes the exit time and the 0.1 s landing blend. Speed is still 0, so
        // Run then starts its half-second blend to Idle but stays current; many more steps would
        // end in Idle.
        for (int i = 0; i < 50; ++i) engine.Step(0.02f);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run")) << "lands by its exit time";
        Destroy(&a->gameObject());
        engine.Step(0);
    }
}

TEST_F(AnimatorTest, PlaybackSpeedZeroFreezesTimeAndTransitions) {
    Animator* a = Make(0.1f);
    a->SetFloat("Speed", 1);
    // Conditions are still tested at speed 0, so the transition begins, but neither the blend nor
    // the state time moves.
    a->speed = 0;
    engine.Step(0.25f);
    engine.Step(0.25f);
    EXPECT_TRUE(a->IsInTransition(0)) << "the transition started but does not advance";
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    a->speed = 1;
    engine.Step(0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    a->speed = 2;
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // 0.25 s at speed 2 is half of the one-second clip.
    engine.Step(0.25f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime - before, 0.5f, 1e-4);
}

TEST_F(AnimatorTest, UnknownParametersAreReported) {
    Animator* a = Make(0.1f);
    LogCapture log;
    a->SetBool("Fly", true);
    EXPECT_TRUE(log.Contains("no parameter 'Fly'"));
    // The name exists but as a float, so the call is refused and the stored value stays 0.
    a->SetBool("Speed", true);
    EXPECT_TRUE(log.Contains("parameter 'Speed' has another type"));
    EXPECT_EQ(a->GetFloat("Speed"), 0);
}

} // namespace
