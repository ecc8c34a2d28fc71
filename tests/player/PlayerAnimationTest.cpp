// The vehicle's look on a bare vehicle, in both of its modes: named clips on the clip player, or
// one-shot bools of an animator. Each clip and state moves the vehicle's "Body" child to its own
// height, so the pose shows which one plays.

#include "player/PlayerAnimation.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "player/PlayAnimationEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using Velmora::Game::GameManager;
using Velmora::Game::GameOverType;
using Velmora::Player::PlayerAnimation;

namespace {

constexpr float Frame = 1.0f / 60;
const std::vector<std::string> ClipNames = {"Run",           "RunJump", "RunSlide",      "RunRightStrafe",
                                            "RunLeftStrafe", "Attack",  "BackwardDeath", "ForwardDeath",
                                            "Idle"};
// A clip that holds the body at height y; two seconds long.
AnimationClip Pose(const std::string& name, float y) {
    AnimationClip clip;
    clip.name = name;
    clip.wrapMode = WrapMode::Loop;
    // Two equal keys keep the height constant, so the time within the clip never changes the pose;
    // only which clips are blended does.
    clip.tracks.push_back(
        AnimationTrack{"Body", AnimatedProperty::Position, {{0, {0, y, 0}}, {2, {0, y, 0}}}});
    return clip;
}

// Counts from 1: Run is 1, RunJump 2 and so on to Idle at 9. That leaves 0 for a name that is not
// in the list.
float HeightOf(const std::string& clip) {
    for (std::size_t i = 0; i < ClipNames.size(); ++i)
        if (ClipNames[i] == clip) return static_cast<float>(i + 1);
    return 0;
}

// Builds a small run with a game manager, a sky and a vehicle. Make chooses the mode and may be
// called several times in one test, each time with a fresh engine; Step and FramesToPose then
// drive it.
class VehicleLook : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    void Make(bool mecanim, const std::function<void(PlayerAnimation&)>& designer = {}) {
        // The old engine has to be gone before the new one is made. The assignment alone would
        // build the new one first and destroy the old one afterwards, so two would exist for a
        // moment.
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->BeginBuild();
        GameObject* root = GameObject::Create("Run");
        game = root->AddComponent<GameManager>();
        GameObject* skyObject = GameObject::Create("sky", &root->transform());
        sky = skyObject->AddComponent<Animation>();
        sky->clip = "Drift";
        sky->playAutomatically = false;
        sky->clips.push_back(Pose("Drift", 0));
        GameObject* vehicle = GameObject::Create("Vehicle", &root->transform());
        // The name has to match the "Body" path in the tracks made by Pose, or the clips would
        // move nothing.
        body = &GameObject::Create("Body", &vehicle->transform())->transform();
        if (mecanim) {
            animator = vehicle->AddComponent<Animator>();
            animator->defaultState = "Run";
            animator->parameters.push_back({"Speed", AnimatorParameterType::Float, false, 0});
            for (const std::string& name : ClipNames) {
                animator->clips.push_back(Pose(name, HeightOf(name)));
                animator->states.push_back({name, name, 1});
                // Run and Idle get a state but no bool and no transition, so no parameter leads
                // into them; Run is reached as the default state.
                if (name == "Run" || name == "Idle") continue;
                animator->parameters.push_back({name, AnimatorParameterType::Bool, false, 0});
                animator->transitions.push_back({AnimatorTransition::AnyState,
                                                 name,
                                                 0.1f,
                                                 false,
                                                 1,
                                                 {{name, AnimatorConditionMode::If, 0}}});
            }
        } else {
            clips = vehicle->AddComponent<Animation>();
            clips->playAutomatically = false;
            for (const std::string& name : ClipNames) clips->clips.push_back(Pose(name, HeightOf(name)));
        }
        look = vehicle->AddComponent<PlayerAnimation>();
        look->useMecanim = mecanim;
        // Runs before EndBuild and Init, so names and times changed by a test are already in place
        // when the component sets itself up.
        if (designer) designer(*look);
        engine->EndBuild(root);
        look->Init();
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Frame);
    }
    // Frames until the body stands at the height of the clip or state, or -1.
    int FramesToPose(const std::string& clip, int limit = 60) {
        // Steps before it looks, so the smallest result is 1, for a pose reached on the very next
        // frame. During a cross-fade the body stands between two heights and does not match until
        // the blend is within 0.001 of the target.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (std::abs(body->localPosition().y - HeightOf(clip)) < 1e-3f) return frame;
        }
        return -1;
    }
    bool Playing(const std::string& clip) const { return clips->IsPlaying(clip); }

    std::unique_ptr<Engine> engine;
    GameManager* game = nullptr;
    Animation* sky = nullptr;
    Transform* body = nullptr;
    // Set in clip mode only, as animator is in the animator mode; a test may use just the one that
    // belongs to its latest Make.
    Animation* clips = nullptr;
    Animator* animator = nullptr;
    PlayerAnimation* look = nullptr;
};

struct ActionCase {
    const char* name;
    std::function<void(PlayerAnimation&)> action;
    const char* clip;  // the clip mode's clip that takes the body over
    const char* state; // the animator's state, through its bool; null: the animator is left alone
};

const std::vector<ActionCase>& Actions() {
    static const std::vector<ActionCase> cases = {
        {"Run", [](PlayerAnimation& a) { a.Run(); }, "Run", nullptr},
        {"Strafe right", [](PlayerAnimation& a) { a.Strafe(true); }, "RunRightStrafe", "RunRightStrafe"},
        {"Strafe left", [](PlayerAnimation& a) { a.Strafe(false); }, "RunLeftStrafe", "RunLeftStrafe"},
        {"Jump", [](PlayerAnimation& a) { a.Jump(); }, "RunJump", "RunJump"},
        {"Slide", [](PlayerAnimation& a) { a.Slide(); }, "RunSlide", "RunSlide"},
        {"Attack", [](PlayerAnimation& a) { a.Attack(); }, "Attack", "Attack"},
        {"Idle", [](PlayerAnimation& a) { a.Idle(); }, "Idle", nullptr},
        {"GameOver by a low obstacle", [](PlayerAnimation& a) { a.GameOver(GameOverType::JumpObstacle); },
         nullptr, "ForwardDeath"},
        {"GameOver by a wall", [](PlayerAnimation& a) { a.GameOver(GameOverType::Wall); }, nullptr,
         "BackwardDeath"},
        {"GameOver by a high obstacle", [](PlayerAnimation& a) { a.GameOver(GameOverType::DuckObstacle); },
         nullptr, "BackwardDeath"},
    };
    return cases;
}

TEST_F(VehicleLook, EachActionPlaysItsClipInClipMode) {
    for (const ActionCase& c : Actions()) {
        // The game over actions name no clip: in clip mode they stop the player instead, which
        // GameOverFreezesTheClipPlayerUnlessTheRunWasQuit covers.
        if (!c.clip) continue;
        SCOPED_TRACE(c.name);
        // 0.2 s is 12 frames, which keeps Run from reaching its pose in one frame.
        Make(false, [](PlayerAnimation& a) { a.runTransitionTime = 0.2f; });
        // The action must change the pose to be measurable, so Run starts from idle and the others
        // start from Run. Comparing with a std::string matters, as two char pointers would compare
        // addresses.
        const bool fromRun = c.clip != std::string("Run");
        if (fromRun)
            look->Run();
        else
            look->ResetValues();
        ASSERT_GT(FramesToPose(fromRun ? "Run" : "Idle", 120), 0);
        c.action(*look);
        EXPECT_TRUE(Playing(c.clip));
        // Cross-fades ease the clip in; idle starts at once.
        int frames = FramesToPose(c.clip);
        if (c.clip == std::string("Idle"))
            EXPECT_EQ(frames, 1);
        else
            EXPECT_GT(frames, 1);
        EXPECT_TRUE(Playing(c.clip));
    }
}

TEST_F(VehicleLook, EachActionSetsItsOneShotBoolAndTheAnimatorClearsItOnTheWayIn) {
    for (const ActionCase& c : Actions()) {
        SCOPED_TRACE(c.name);
        Make(true);
        c.action(*look);
        // Run and Idle leave the animator in its default state, with no transition begun even
        // after ten frames.
        if (!c.state) {
            Step(10);
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash,
                      Animator::StringToHash("Base Layer.Run"));
            EXPECT_FALSE(animator->IsInTransition(0));
            continue;
        }
        ASSERT_TRUE(animator->GetBool(c.state));
        // The transition starts in this frame's animation step; the next frame's update clears the bool.
        Step();
        EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).fullPathHash,
                  Animator::StringToHash(std::string("Base Layer.") + c.state));
        EXPECT_TRUE(animator->GetBool(c.state));
        Step();
        EXPECT_FALSE(animator->GetBool(c.state));
        EXPECT_GT(FramesToPose(c.state), 0);
    }
}

TEST_F(VehicleLook, ClipModeSetsUpLayersAndWrapsAndSkipsEmptyNames) {
    Make(false, [](PlayerAnimation& a) { a.runJumpAnimationName.clear(); });
    struct Expected {
        const char* clip;
        WrapMode wrap;
        int layer;
    };
    // Pose gives each clip the Loop wrap, so the Once and ClampForever values can only come from
    // the component's set-up. The layers rise from running at 0 over moves at 1 and deaths at 2 to
    // idle at 3.
    for (const Expected& e :
         {Expected{"Run", WrapMode::Loop, 0}, Expected{"RunRightStrafe", WrapMode::Once, 1},
          Expected{"RunLeftStrafe", WrapMode::Once, 1}, Expected{"Attack", WrapMode::Once, 1},
          Expected{"RunSlide", WrapMode::ClampForever, 1},
          Expected{"BackwardDeath", WrapMode::ClampForever, 2},
          Expected{"ForwardDeath", WrapMode::ClampForever, 2}, Expected{"Idle", WrapMode::Loop, 3},
          // No jump clip is named, so the clip keeps what its data says.
          Expected{"RunJump", WrapMode::Loop, 0}}) {
        SCOPED_TRACE(e.clip);
        const AnimationState* state = clips->GetState(e.clip);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->wrapMode, e.wrap);
        EXPECT_EQ(state->layer, e.layer);
    }
    // With the jump name empty the call finds nothing to play, and as Run was never called the
    // player stays silent.
    look->Jump();
    EXPECT_FALSE(clips->isPlaying());
}

TEST_F(VehicleLook, RunSpeedFollowsTheRunInBothModes) {
    Make(false, [](PlayerAnimation& a) {
        a.slowRunSpeed = 1;
        a.fastRunSpeed = 2;
    });
    // In clip mode the second argument blends between the slow speed 1 and the fast speed 2 and is
    // clamped to 0..1: 0.5 gives 1.5, -3 gives 1 and 7 gives 2. The first argument, 99, has no
    // effect.
    for (auto [t, speed] : {std::pair{0.5f, 1.5f}, {0.0f, 1.0f}, {1.0f, 2.0f}, {-3.0f, 1.0f}, {7.0f, 2.0f}}) {
        look->SetRunSpeed(99, t);
        EXPECT_FLOAT_EQ(clips->GetState("Run")->speed, speed) << t;
    }
    Make(true);
    look->SetRunSpeed(17.5f, 0.3f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 17.5f);
}

TEST_F(VehicleLook, GameOverFreezesTheClipPlayerUnlessTheRunWasQuit) {
    struct Case {
        GameOverType cause;
        bool stillEnabled;
    };
    for (const Case& c : {Case{GameOverType::Quit, true}, Case{GameOverType::JumpObstacle, false},
                          Case{GameOverType::DuckObstacle, false}, Case{GameOverType::Wall, false},
                          Case{GameOverType::Pit, false}}) {
        SCOPED_TRACE(static_cast<int>(c.cause));
        Make(false);
        look->Run();
        look->Strafe(true);
        Step(5);
        ASSERT_TRUE(sky->IsPlaying("Drift"));
        float pose = body->localPosition().y;
        look->GameOver(c.cause);
        EXPECT_FALSE(Playing("Run"));
        EXPECT_EQ(clips->enabled(), c.stillEnabled);
        EXPECT_FALSE(sky->isPlaying());
        // Quitting stops the clips but leaves the player enabled; the other causes disable it, and
        // a disabled player no longer moves the body.
        if (!c.stillEnabled) {
            Step(30);
            EXPECT_FLOAT_EQ(body->localPosition().y, pose) << "the vehicle keeps the pose it crashed in";
        }
        // A new run starts from the idle look, and runs again.
        look->ResetValues();
        EXPECT_TRUE(clips->enabled());
        EXPECT_TRUE(Playing("Idle"));
        look->Run();
        EXPECT_GT(FramesToPose("Run"), 0);
        EXPECT_TRUE(sky->IsPlaying("Drift"));
    }
}

TEST_F(VehicleLook, ResetClearsTheAnimatorsSpeedAndOneShots) {
    Make(true);
    look->SetRunSpeed(20, 1);
    // Set directly and without a step in between, so it is ResetValues that clears them and not
    // the clearing done during a frame.
    for (const char* name : {"RunJump", "RunSlide", "Attack", "RunRightStrafe", "RunLeftStrafe"})
        animator->SetBool(name, true);
    look->ResetValues();
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    for (const char* name : {"RunJump", "RunSlide", "Attack", "RunRightStrafe", "RunLeftStrafe"})
        EXPECT_FALSE(animator->GetBool(name)) << name;
}

TEST_F(VehicleLook, PauseFreezesEveryClipAndResumes) {
    for (bool mecanim : {false, true}) {
        SCOPED_TRACE(mecanim ? "animator" : "clips");
        Make(mecanim);
        look->Run();
        look->Strafe(false);
        look->Jump();
        // Past the cross-fades, whose weights are not clips' playback.
        Step(30);
        std::vector<float> times;
        // Returns a copy of the collected times, so the list kept in before is not changed by the
        // later calls.
        auto clock = [&] {
            times.clear();
            if (mecanim)
                times.push_back(animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
            else
                for (const auto& s : clips->states()) times.push_back(s->time);
            return times;
        };
        std::vector<float> before = clock();
        float pose = body->localPosition().y;
        float skyTime = sky->GetState("Drift")->time;
        game->PauseGame(true);
        Step(30);
        EXPECT_EQ(clock(), before);
        EXPECT_EQ(sky->GetState("Drift")->time, skyTime);
        EXPECT_FLOAT_EQ(body->localPosition().y, pose);
        game->PauseGame(false);
        Step(2);
        std::vector<float> after = clock();
        ASSERT_EQ(after.size(), before.size());
        bool moved = false;
        // One advancing clip is enough, since clips that are not playing stay where they are.
        // Barely half a second has been played of clips two seconds long, so no loop has brought a
        // time back to the start.
        for (std::size_t i = 0; i < after.size(); ++i) moved = moved || after[i] > before[i];
        EXPECT_TRUE(moved);
        EXPECT_GT(sky->GetState("Drift")->time, skyTime);
        if (mecanim) continue;
        // A pause sets the speed to 0, so each clip still enabled must be back at 1; clips that
        // are not enabled are left out.
        for (const auto& s : clips->states()) EXPECT_TRUE(!s->enabled || s->speed == 1) << s->name();
    }
}

TEST_F(VehicleLook, HearsThePauseOnlyWhileEnabled) {
    Make(false);
    look->Run();
    look->SetEnabled(false);
    game->PauseGame(true);
    EXPECT_EQ(clips->GetState("Run")->speed, 1);
    // Ends the pause while the component is still disabled, so the next one counts as a new pause
    // that it can hear once enabled.
    game->PauseGame(false);
    look->SetEnabled(true);
    game->PauseGame(true);
    EXPECT_EQ(clips->GetState("Run")->speed, 0);
}

} // namespace

namespace {

// A UI element's clip list: each direction and start, from the clip's length of 1 s, for a clip that
// moves its object from x = 0 to x = 10.
TEST(PlayAnimationEventTest, PlaysEachClipForwardsOrBackwardsFromTheChosenEnd) {
    struct Case {
        bool forward, atEnd;
        float startTime, speed;
        float xAfterAQuarter; // where the object is a quarter of a second on
    };
    // The end is meant in playing direction. Forward from the start begins at 0 s and is at x =
    // 2.5 after a quarter of a second; backward from the start begins at 1 s and is at 7.5.
    // Started at the end, each is already where it finishes, at 10 or 0.
    for (const Case& c : {Case{true, false, 0, 1, 2.5f}, Case{true, true, 1, 1, 10},
                          Case{false, false, 1, -1, 7.5f}, Case{false, true, 0, -1, 0}}) {
        SCOPED_TRACE(std::string(c.forward ? "forward" : "backward") + (c.atEnd ? " at the end" : ""));
        Log::SetEcho(false);
        Engine engine;
        engine.BeginBuild();
        GameObject* panel = GameObject::Create("Panel");
        auto* event = panel->AddComponent<Velmora::PlayAnimationEvent>();
        GameObject* door = GameObject::Create("Door", &panel->transform());
        door->SetActive(false);
        auto* clips = door->AddComponent<Animation>();
        clips->playAutomatically = false;
        AnimationClip slide;
        slide.name = "Open";
        slide.tracks.push_back(
            AnimationTrack{"", AnimatedProperty::Position, {{0, {0, 0, 0}}, {1, {10, 0, 0}}}});
        clips->clips.push_back(slide);
        AnimationClip other = slide;
        other.name = "Close";
        clips->clips.push_back(other);
        engine.EndBuild(panel);
        // Three obstacles for Play to clear: the door is inactive, its player disabled and another
        // clip chosen.
        clips->SetEnabled(false);
        clips->Play("Close");
        event->entries = {{clips, "Open", c.forward, c.atEnd}};
        event->Play();
        EXPECT_TRUE(door->activeSelf());
        EXPECT_TRUE(clips->enabled());
        EXPECT_FALSE(clips->IsPlaying("Close"));
        ASSERT_TRUE(clips->IsPlaying("Open"));
        EXPECT_FLOAT_EQ(clips->GetState("Open")->time, c.startTime);
        EXPECT_FLOAT_EQ(clips->GetState("Open")->speed, c.speed);
        for (int i = 0; i < 15; ++i) engine.Step(Frame);
        EXPECT_NEAR(door->transform().position().x, c.xAfterAQuarter, 1e-3f);
        Log::SetEcho(true);
    }
}

} // namespace
