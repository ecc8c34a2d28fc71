// The chaser's visibility rules and moves in a run built in code: the vehicle stands still at the
// origin, so the visible and hidden points are fixed and only the rules decide where it goes.

#include "../game/RunFixture.h"
#include "objects/PlatformObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/media/Animation.h"
#include "platform/media/ParticleSystem.h"

#include <optional>

namespace Velmora::Testing {
namespace {

using Player::ChaseController;

// Adds a chaser with clips and an attack effect to the run fixture. Prepare has to be called
// before StartGame in each test, since it sets the durations and distances the rules work with.
class ChaseTest : public RunFixture {
protected:
    static constexpr Vector3 Visible{0, 0, -3};
    static constexpr Vector3 Hidden{0, 0, -20};

    ChaseController* chaser = nullptr;
    Animation* clips = nullptr;
    ParticleSystem* attack = nullptr;

    void Prepare(float preview, int maxCollisions = 0) {
        Build();
        // The clips go onto the template before the first step, so the chaser created from it
        // brings its own copy; clips below is taken from the chaser, not from the template.
        GameObject* chaseTemplate = staticData->chaseObjectPrefab.Get();
        Animation* templateClips = chaseTemplate->AddComponent<Animation>();
        templateClips->playAutomatically = false;
        for (const char* name : {"Idle", "Run", "Attack"}) {
            AnimationClip clip;
            clip.name = name;
            clip.length = 1;
            clip.wrapMode = WrapMode::Loop;
            templateClips->clips.push_back(clip);
        }
        Step();
        chaser = game->GetChaseController();
        ASSERT_NE(chaser, nullptr);
        clips = chaser->GetComponent<Animation>();
        GameObject* effect = GameObject::Create("Attack effect");
        effect->transform().SetParent(&chaser->transform());
        attack = effect->AddComponent<ParticleSystem>();
        attack->looping = false;
        attack->playOnAwake = false;
        attack->duration = 1;
        // With a duration of 1 s and particles that live 0.1 s, the attack effect is over well
        // within the 2 s that the attack test waits.
        attack->startLifetime = 0.1f;
        attack->Stop(true, true);
        chaser->attackParticles = attack;
        chaser->visibleDistance = Visible;
        chaser->hiddenDistance = Hidden;
        chaser->moveSpeed = 0.5f;
        chaser->rotateSpeed = 10;
        chaser->smoothMoveTime = 0.05f;
        chaser->previewDuration = preview;
        chaser->visibleDuration = 2;
        Player()->maxCollisions = maxCollisions;
    }
    Vector3 Point(Vector3 local) const { return Player()->transform().TransformPoint(local); }
    bool Near(Vector3 local) const {
        return Vector3::Distance(chaser->transform().position(), Point(local)) < 0.01f;
    }
};

// Where the chaser is wanted at moments of a run, with what happened before.
struct Moment {
    float at;   // seconds of game time since the start of the run, pauses included
    bool shown; // what the rules say then
};
struct VisibilityCase {
    const char* name;
    float preview;
    int maxCollisions;
    // Seconds from the start at which Approach is called; empty for a run without one. The chaser
    // then counts as wanted for visibleDuration, 2 s, unless collisions are limited.
    std::optional<float> approachAt;
    std::optional<float> pauseAt; // a pause of 5 s from then
    bool onSlope;
    std::vector<Moment> moments;
};

TEST_F(ChaseTest, VisibilityFollowsThePreviewApproachCollisionAndSlopeRules) {
    // Times are checked a tenth of a second either side of a switch. An approach at 1 s lasts
    // until 3 s; with a pause of 5 s from 2 s on it lasts until 8 s, and a preview of 3 s paused
    // at 1 s also ends at 8 s.
    const std::vector<VisibilityCase> cases = {
        {"preview", 3, 0, {}, {}, false, {{0.5f, true}, {2.9f, true}, {3.1f, false}, {30, false}}},
        {"no preview", 0, 0, {}, {}, false, {{0.1f, false}}},
        {"approach", 0, 0, 1.0f, {}, false, {{0.9f, false}, {1.1f, true}, {2.9f, true}, {3.1f, false}}},
        {"pause inside the approach", 0, 0, 1.0f, 2.0f, false, {{1.5f, true}, {7.9f, true}, {8.1f, false}}},
        {"pause inside the preview", 3, 0, {}, 1.0f, false, {{7.9f, true}, {8.1f, false}}},
        {"limited collisions keep it after an approach", 0, 3, 1.0f, {}, false, {{1.1f, true}, {30, true}}},
        {"limited collisions alone do not", 0, 3, {}, {}, false, {{1.0f, false}}},
        {"slope hides the preview", 3, 0, {}, {}, true, {{0.5f, false}, {2.5f, false}}},
        {"slope hides an approach", 0, 3, 0.5f, {}, true, {{1.0f, false}, {20, false}}},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Prepare(c.preview, c.maxCollisions);
        if (c.onSlope) {
            GameObject* piece = GameObject::Create("Slope");
            auto* platform = piece->AddComponent<InfiniteObjects::PlatformObject>();
            platform->slope = PlatformSlope::Up;
            Player()->SetPlatform(platform);
        }
        game->StartGame(false);
        float start = Time::time();
        // Steps to the frame nearest to the given time and fires the approach or pause on the
        // frame that crosses its moment. Time only moves forward, so the moments of a case must be
        // listed in ascending order.
        auto until = [&](float at) {
            while (Time::time() - start < at - 0.5f * Frame) {
                float now = Time::time() - start;
                if (c.approachAt && now < *c.approachAt && now + Frame >= *c.approachAt)
                    InFrame([&] { chaser->Approach(); });
                else if (c.pauseAt && now < *c.pauseAt && now + Frame >= *c.pauseAt) {
                    game->PauseGame(true);
                    // These 5 s count into the elapsed time, so afterwards the pause moment lies
                    // behind and is not met again.
                    StepSeconds(5);
                    game->PauseGame(false);
                } else
                    Step();
            }
        };
        for (const Moment& m : c.moments) {
            until(m.at);
            EXPECT_EQ(chaser->IsShown(), m.shown) << "at " << m.at << " s";
        }
        // Long enough in one state, it stands at that state's point.
        if (c.moments.back().at >= 20) {
            // Applies to the three cases that end at 20 s or later: two end hidden and one shown.
            EXPECT_TRUE(Near(c.moments.back().shown ? Visible : Hidden));
        }
    }
}

TEST_F(ChaseTest, ClosesInAtItsStepWhenFarEasesInWhenNearAndRetreatsAtItsStep) {
    Prepare(3);
    game->StartGame(false);
    Vector3 from = chaser->transform().position();
    Step();
    // From the spawn point (0, 0, -5) the visible point (0, 0.5, -3) is further than the ease-in reach.
    EXPECT_NEAR(Vector3::Distance(from, chaser->transform().position()), chaser->moveSpeed, 1e-4f);
    // Still inside the 3 s preview, so the chaser has had time to settle at the visible point.
    StepSeconds(2.5f);
    EXPECT_TRUE(Near(Visible));
    // Now about 3.1 s in, past the preview: the chaser is on its way back. The 17 units to the
    // hidden point take 34 steps of 0.5, so it is still moving at its full step.
    StepSeconds(0.6f);
    from = chaser->transform().position();
    Step();
    EXPECT_NEAR(Vector3::Distance(from, chaser->transform().position()), chaser->moveSpeed, 1e-4f);
    StepSeconds(2);
    EXPECT_TRUE(Near(Hidden));
}

TEST_F(ChaseTest, TurnsTowardsThePlayersHeadingAtItsTurnStep) {
    Prepare(3);
    game->StartGame(false);
    Player()->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Step();
    Quaternion wanted = Quaternion::Euler(0, 90, 0);
    // One step of 10 degrees leaves 80 of the 90; the eight steps after it cover the rest.
    EXPECT_NEAR(Quaternion::Angle(chaser->transform().rotation(), wanted), 80, 0.1f);
    Step(8);
    EXPECT_LT(Quaternion::Angle(chaser->transform().rotation(), wanted), 0.1f);
}

TEST_F(ChaseTest, AttacksOnlyAfterAnObstacleEndedTheRunAndStaysShownWhileTheAttackPlays) {
    struct Case {
        GameOverType cause;
        bool attacks;
    };
    for (Case c : {Case{GameOverType::JumpObstacle, true}, Case{GameOverType::DuckObstacle, true},
                   Case{GameOverType::Wall, false}, Case{GameOverType::Pit, false}}) {
        SCOPED_TRACE(Name(c.cause));
        Fresh();
        // Without a preview the chaser stays hidden during the run, so being shown later can only
        // come from the attack.
        Prepare(0);
        game->StartGame(false);
        StepSeconds(0.5f);
        EXPECT_TRUE(clips->IsPlaying("Run"));
        InFrame([&] { game->GameOver(c.cause, true); });
        Step();
        EXPECT_EQ(attack->isPlaying(), c.attacks);
        EXPECT_EQ(clips->IsPlaying("Attack"), c.attacks);
        EXPECT_EQ(clips->isPlaying(), c.attacks);
        EXPECT_EQ(chaser->IsShown(), c.attacks);
        StepSeconds(2);
        EXPECT_FALSE(chaser->IsShown());
    }
}

TEST_F(ChaseTest, ResetPutsItBackIdleAndARespawnLeavesItWhereItIs) {
    for (bool fromRespawn : {false, true}) {
        SCOPED_TRACE(fromRespawn);
        Fresh();
        Prepare(3);
        game->StartGame(false);
        StepSeconds(1);
        Vector3 there = chaser->transform().position();
        chaser->Reset(fromRespawn);
        // A plain reset goes back to the spawn point. Only 1 s of the 3 s preview is used up by
        // then, so the ten steps below also show that a reset chaser no longer heads for the
        // visible point.
        EXPECT_EQ(chaser->transform().position(), fromRespawn ? there : (Vector3{0, 0, -5}));
        EXPECT_TRUE(clips->IsPlaying("Idle"));
        EXPECT_FALSE(chaser->IsChasing());
        Step(10);
        EXPECT_EQ(chaser->transform().position(), fromRespawn ? there : (Vector3{0, 0, -5}));
    }
}

TEST_F(ChaseTest, PausingFreezesItsMovesAndClips) {
    Prepare(3);
    game->StartGame(false);
    // Two steps of 0.5 leave part of the roughly 2.06 units to the visible point, so there is a
    // move to freeze and one to resume.
    Step(2);
    Vector3 there = chaser->transform().position();
    game->PauseGame(true);
    Step(10);
    EXPECT_EQ(chaser->transform().position(), there);
    EXPECT_FALSE(clips->enabled());
    game->PauseGame(false);
    Step();
    EXPECT_NE(chaser->transform().position(), there);
    EXPECT_TRUE(clips->enabled());
}

TEST_F(ChaseTest, TransitionHeightLowersIt) {
    Prepare(0);
    Vector3 before = chaser->transform().position();
    // The shift is applied at once, without a step: 4 units straight down.
    chaser->TransitionHeight(4);
    EXPECT_EQ(chaser->transform().position(), (before - Vector3{0, 4, 0}));
}

} // namespace
} // namespace Velmora::Testing
