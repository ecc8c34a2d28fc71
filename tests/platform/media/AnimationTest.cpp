/*
 * Steps an engine by hand and checks what an Animation component does to its object's transform,
 * its clip states and its event receivers. The clip builders make two-key tracks, so an expected
 * pose can be worked out from the clip time alone. Make installs the clips inside a build bracket;
 * a test then plays, steps and reads back the state or the transform. Playback time moves only
 * with engine steps, so each expectation follows from the step lengths before it.
 */
#include "platform/media/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/AnimationEventReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// The keys sit at 0 and at length, so the value at time t is from + (to - from) * t / length. An
// empty path animates the player's own object, while a name such as "Wheel" picks a child.
AnimationClip Clip(std::string name, WrapMode wrap, AnimatedProperty property, Vector3 from, Vector3 to,
                   float length = 1, std::string path = "") {
    AnimationClip c;
    c.name = std::move(name);
    c.wrapMode = wrap;
    c.tracks.push_back(AnimationTrack{std::move(path), property, {{0, from}, {length, to}}});
    return c;
}

// Covers 10 units in one second, so x is ten times the clip time: 0.25 s reads 2.5.
AnimationClip Slide(std::string name, WrapMode wrap = WrapMode::Once) {
    return Clip(std::move(name), wrap, AnimatedProperty::Position, {0, 0, 0}, {10, 0, 0});
}

// Both keys are equal, so x does not depend on time and a blended x shows the weights alone.
AnimationClip Hold(std::string name, float x) {
    return Clip(std::move(name), WrapMode::Loop, AnimatedProperty::Position, {x, 0, 0}, {x, 0, 0});
}

class Listener : public Behaviour, public AnimationEventReceiver {
    VELMORA_COMPONENT(Listener)
public:
    std::vector<std::string> heard;
    // The view is copied into a string of its own, so the record does not depend on how long the
    // caller's text lives.
    void OnAnimationEvent(std::string_view function) override { heard.emplace_back(function); }
};
VELMORA_REGISTER_COMPONENT(Listener)

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    // Clips, default clip and the automatic flag are set before EndBuild, because automatic play
    // begins there, ahead of the first step. The Wheel child gives tracks with a path something to
    // find.
    Animation* Make(std::vector<AnimationClip> clips, std::string defaultClip = "", bool automatic = false) {
        engine.BeginBuild();
        auto* go = GameObject::Create("Animated");
        GameObject::Create("Wheel", &go->transform());
        auto* a = go->AddComponent<Animation>();
        a->clips = std::move(clips);
        a->clip = std::move(defaultClip);
        a->playAutomatically = automatic;
        engine.EndBuild(go);
        return a;
    }
    static float X(Animation* a) { return a->transform().localPosition().x; }

    Engine engine;
};

TEST_F(AnimationTest, EachWrapModeAtTheEndOfTheClip) {
    struct Case {
        WrapMode wrap;
        float seconds;
        bool playing;
        float time;
        float x;
    };
    // Once stops past its end and its time returns to 0, yet the object stays at 10. Loop time is
    // not wrapped: after 2.25 s the state reads 2.25 while the pose is that of 0.25, x 2.5.
    // ClampForever keeps playing and counting on the last frame.
    for (Case c :
         {Case{WrapMode::Once, 0.5f, true, 0.5f, 5}, Case{WrapMode::Once, 1.5f, false, 0, 10},
          Case{WrapMode::Loop, 1.5f, true, 1.5f, 5}, Case{WrapMode::Loop, 2.25f, true, 2.25f, 2.5f},
          Case{WrapMode::ClampForever, 1.5f, true, 1.5f, 10}, Case{WrapMode::ClampForever, 5, true, 5, 10}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.wrap) << " at " << c.seconds);
        Animation* a = Make({Slide("Slide", c.wrap)});
        ASSERT_TRUE(a->Play("Slide"));
        // Takes seconds / 0.25 steps, so 1.5 gives six; the small margin keeps a rounding error in
        // t from adding one more.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.25f) engine.Step(0.25f);
        EXPECT_EQ(a->IsPlaying("Slide"), c.playing);
        EXPECT_NEAR(a->GetState("Slide")->time, c.time, 1e-4);
        EXPECT_NEAR(X(a), c.x, 1e-3) << "a clip that ran out shows its last frame";
    }
}

TEST_F(AnimationTest, AClipPlayedBackwardsFromItsEndRunsToItsStart) {
    Animation* a = Make({Slide("Slide")});
    AnimationState* s = (*a)["Slide"];
    s->speed = -1;
    // Play starts from the time the state holds, so setting it to the end leaves a whole second to
    // run back. After 0.25 s the time is 0.75 and x is 7.5.
    s->time = s->length();
    a->Play("Slide");
    engine.Step(0.25f);
    EXPECT_NEAR(X(a), 7.5f, 1e-3);
    // These steps bring the time to exactly 0, which for a negative speed is the end and stops the
    // clip.
    for (int i = 0; i < 3; ++i) engine.Step(0.25f);
    EXPECT_FALSE(a->IsPlaying("Slide"));
    EXPECT_NEAR(X(a), 0, 1e-3);
}

TEST_F(AnimationTest, CrossFadeBlendsOverTheFadeAndThenStopsTheOldClip) {
    Animation* a = Make({Hold("Left", 0), Hold("Right", 10), Hold("Other", 0)});
    // On a layer of its own, Other can show later that StopAll reaches beyond the fading clip's
    // layer.
    a->GetState("Other")->layer = 1;
    a->GetState("Other")->weight = 0;
    a->Play("Left");
    engine.Step(0.1f);
    a->CrossFade("Right", 1);
    engine.Step(0.5f);
    // Half of the one-second fade has passed, so x is 0.5 * 0 + 0.5 * 10 = 5.
    EXPECT_NEAR(a->GetState("Right")->weight, 0.5f, 1e-4);
    EXPECT_NEAR(a->GetState("Left")->weight, 0.5f, 1e-4);
    EXPECT_NEAR(X(a), 5, 1e-3);
    engine.Step(0.5f);
    EXPECT_FALSE(a->IsPlaying("Left"));
    EXPECT_EQ(a->GetState("Left")->time, 0) << "a faded-out clip is rewound";
    EXPECT_TRUE(a->IsPlaying("Right"));
    EXPECT_NEAR(X(a), 10, 1e-3);

    // The fade length defaults to the engine's, and with StopAll clips of other layers fade too.
    a->Play("Other");
    a->GetState("Other")->weight = 0; // leaves layer 0 in view
    a->CrossFade("Left", Animation::DefaultFadeLength, PlayMode::StopAll);
    // These 0.3 s are expected to outlast the default fade, after which Right on the same layer
    // and Other on layer 1 have both stopped.
    for (int i = 0; i < 3; ++i) engine.Step(0.1f);
    EXPECT_FALSE(a->IsPlaying("Right"));
    EXPECT_FALSE(a->IsPlaying("Other"));
    EXPECT_NEAR(X(a), 0, 1e-3);
}

TEST_F(AnimationTest, PlayStopsOnlyItsOwnLayerAndHigherLayersTakeTheWeight) {
    Animation* a = Make({Hold("Run", 1), Hold("Jump", 7), Hold("Idle", 3)});
    a->GetState("Jump")->layer = 1;
    a->Play("Run");
    a->Play("Jump");
    engine.Step(0.1f);
    EXPECT_TRUE(a->IsPlaying("Run"));
    EXPECT_NEAR(X(a), 7, 1e-3);
    // The higher layer takes its weight first and the remainder falls to layer 0, giving 0.25 * 7
    // + 0.75 * 1 = 2.5.
    a->GetState("Jump")->weight = 0.25f;
    engine.Step(0.1f);
    EXPECT_NEAR(X(a), 0.25f * 7 + 0.75f * 1, 1e-3);
    // Idle shares layer 0 with Run and replaces it, while Jump on layer 1 plays on until a
    // StopAll.
    a->Play("Idle");
    EXPECT_FALSE(a->IsPlaying("Run"));
    EXPECT_TRUE(a->IsPlaying("Jump"));
    a->Play("Run", PlayMode::StopAll);
    EXPECT_FALSE(a->IsPlaying("Jump"));
    EXPECT_FALSE(a->IsPlaying("Idle"));
}

TEST_F(AnimationTest, RewindSampleAndStopShowTheFirstFrame) {
    Animation* a = Make({Slide("Destruction")}, "Destruction");
    a->Play();
    engine.Step(0.5f);
    ASSERT_NEAR(X(a), 5, 1e-3);
    a->Rewind();
    EXPECT_EQ(a->GetState("Destruction")->time, 0);
    EXPECT_NEAR(X(a), 5, 1e-3) << "rewinding alone does not move the object";
    a->Play();
    // Sample applies the pose at once, so the rewound time 0 reaches the transform without an
    // engine step, and Stop then leaves that pose in place.
    a->Sample();
    a->Stop();
    EXPECT_NEAR(X(a), 0, 1e-3);
    EXPECT_FALSE(a->isPlaying());
    engine.Step(0.5f);
    EXPECT_NEAR(X(a), 0, 1e-3) << "a stopped clip moves nothing";
}

TEST_F(AnimationTest, TheDefaultClipPlaysAutomaticallyAndADisabledPlayerFreezes) {
    // Turns 180 degrees a second, so 0.5 s gives 90 and 1.5 s gives 270. As 0 and 360 are the same
    // orientation, the wheel turns only if the angles themselves are interpolated.
    AnimationClip spin =
        Clip("Spin", WrapMode::Loop, AnimatedProperty::Rotation, {0, 0, 0}, {0, 360, 0}, 2, "Wheel");
    Animation* a = Make({spin}, "Spin", true);
    EXPECT_TRUE(a->IsPlaying("Spin"));
    Transform* wheel = a->transform().Find("Wheel");
    engine.Step(0.5f);
    EXPECT_NEAR(wheel->localEulerAngles().y, 90, 1e-2);
    engine.Step(1.0f);
    EXPECT_NEAR(wheel->localEulerAngles().y, 270, 1e-2);
    a->SetEnabled(false);
    engine.Step(0.5f);
    EXPECT_NEAR(wheel->localEulerAngles().y, 270, 1e-2);
    EXPECT_TRUE(a->IsPlaying("Spin")) << "disabling freezes without stopping";
}

TEST_F(AnimationTest, UnknownClipsAndPathsAreReportedNotFollowed) {
    LogCapture log;
    Animation* a =
        Make({Clip("Lost", WrapMode::Loop, AnimatedProperty::Scale, {1, 1, 1}, {2, 2, 2}, 1, "Nowhere")});
    EXPECT_FALSE(a->Play("Missing"));
    EXPECT_TRUE(log.Contains("no clip named 'Missing'"));
    EXPECT_FALSE(a->Play()) << "no default clip";
    a->Play("Lost");
    engine.Step(0.1f);
    // The second step would repeat a warning given per frame; one line in total is expected.
    engine.Step(0.1f);
    int pathWarnings = 0;
    for (const LogLine& l : log.Lines()) pathWarnings += l.text.find("'Nowhere'") != std::string::npos;
    EXPECT_EQ(pathWarnings, 1);
}

TEST_F(AnimationTest, ClipEventsReachTheObjectsReceiversEachTimePlaybackPassesThem) {
    AnimationClip banner = Slide("Banner", WrapMode::Loop);
    // The second event lies exactly on the loop point, where wrapping the time could lose it.
    banner.events = {{0.5f, "Half"}, {1.0f, "AnimationComplete"}};
    Animation* a = Make({banner});
    auto* ear = a->gameObject().AddComponent<Listener>();
    a->Play("Banner");
    engine.Step(0.4f);
    EXPECT_TRUE(ear->heard.empty());
    engine.Step(0.2f);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"Half"}));
    engine.Step(1.0f); // 0.6 -> 1.6: the end of the first pass and the middle of the second
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"Half", "AnimationComplete", "Half"}));

    // The state's own wrap mode governs playback, so this takes effect without touching the clip.
    a->GetState("Banner")->wrapMode = WrapMode::Once;
    a->Stop();
    ear->heard.clear();
    a->Play("Banner");
    // One step overshoots both events and the end; a single pass still delivers each of them once,
    // in time order.
    engine.Step(2.0f);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"Half", "AnimationComplete"}));
}

TEST_F(AnimationTest, ACopyOfADesignedPlayerPlaysItsOwnClips) {
    Animation* original = Make({Slide("Slide", WrapMode::Loop)}, "Slide", true);
    engine.Step(0.5f);
    GameObject* copy = Instantiate(original->gameObject());
    auto* twin = copy->GetComponent<Animation>();
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(twin->GetState("Slide"), nullptr);
    EXPECT_TRUE(twin->IsPlaying("Slide")) << "the copy starts its default clip";
    EXPECT_EQ(twin->GetState("Slide")->time, 0);
    // Only the copy's state is sped up: it gains 0.25 * 2 = 0.5 s while the original goes from 0.5
    // to 0.75, which shows that the two share no state.
    twin->GetState("Slide")->speed = 2;
    engine.Step(0.25f);
    EXPECT_NEAR(original->GetState("Slide")->time, 0.75f, 1e-4);
    EXPECT_NEAR(twin->GetState("Slide")->time, 0.5f, 1e-4);
    EXPECT_NEAR(copy->transform().localPosition().x, 5, 1e-3);
}

} // namespace
