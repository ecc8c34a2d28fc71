// The follow camera on a bare vehicle: the glide into the chase view, following, the lowered view in
// the air, the shake and pausing.

#include "player/CameraController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Screen.h"
#include "player/PlayerController.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using Velmora::Player::CameraController;
using Velmora::Player::PlayerController;

namespace {

constexpr float Frame = 1.0f / 60;

// A vehicle and a camera without a game around them. Every test starts after one frame with the
// camera at its scene pose, (5, 2, 5) turned to 180 degrees, and not following yet.
class FollowCamera : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Random, Screen and Log hold state outside the fixture, so the seed and the defaults are
        // set again before each test to keep one test from affecting the next.
        Random::Seed(3);
        Screen::ResetToDefaults();
        GameObject* vehicle = GameObject::Create("Vehicle");
        vehicle->transform().SetPosition({10, 0, 0});
        vehicle->transform().SetEulerAngles({0, 90, 0});
        player = vehicle->AddComponent<PlayerController>();
        GameObject* view = GameObject::Create("Camera");
        view->transform().SetPosition({5, 2, 5});
        view->transform().SetEulerAngles({10, 180, 0});
        camera = view->AddComponent<CameraController>();
        // In the vehicle's own frame: 3 up and 6 behind. With the vehicle turned by 90 degrees,
        // behind is -x, so the chase point is (10 - 6, 3, 0).
        camera->inGamePosition = {0, 3, -6};
        camera->inGameRotation = {15, 0, 0};
        camera->smoothMoveTime = 0.1f;
        camera->moveSpeed = 0.5f;
        camera->rotationSpeed = 5;
        camera->shakeIntensity = 10;
        camera->shakeDuration = 0.5f;
        Step();
    }
    void TearDown() override { Log::SetEcho(true); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(Frame);
    }
    Transform& view() { return camera->transform(); }
    // Behind and above the vehicle that faces +x from (10, 0, 0), looking down by 15 degrees.
    static constexpr Vector3 ChasePoint{4, 3, 0};
    static Quaternion ChaseRotation() { return Quaternion::Euler(15, 90, 0); }
    // Frames until the glide ends, checking that no frame moves further than the designer's step.
    int GlideFrames(int limit = 1000) {
        int frames = 0;
        while (camera->IsTransitioning() && frames < limit) {
            Vector3 before = view().position();
            Quaternion turnedFrom = view().rotation();
            Step();
            ++frames;
            EXPECT_LE(Vector3::Distance(before, view().position()), camera->moveSpeed + 1e-4f);
            EXPECT_LE(Quaternion::Angle(turnedFrom, view().rotation()),
                      camera->rotationSpeed * 1.01f + 0.01f);
        }
        return frames;
    }

    Engine engine;
    PlayerController* player = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(FollowCamera, ScreenNeverSleepsWhileTheCameraLives) {
    // SetUp restored the screen defaults before it added the camera, so a value left by an earlier
    // test cannot be what is seen here.
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
}

TEST_F(FollowCamera, GlidesInFixedStepsIntoThePlayersFrame) {
    const Vector3 start = view().position();
    Step(5);
    EXPECT_EQ(view().position(), start) << "an inactive camera stays where the scene put it";
    EXPECT_FALSE(camera->IsInGameTransform());

    camera->StartGame(false);
    EXPECT_TRUE(camera->IsInGameTransform());
    EXPECT_TRUE(camera->IsTransitioning());
    const int frames = GlideFrames();
    EXPECT_FALSE(camera->IsTransitioning());
    // The way from (5, 2, 5) to (4, 3, 0) is about 5.2 units, so steps of 0.5 need more than 10
    // frames. This is only a lower bound: the turn of about 90 degrees at 5 per frame takes
    // longer, some 18 frames.
    EXPECT_GE(frames, static_cast<int>(Vector3::Distance(start, ChasePoint) / camera->moveSpeed));
    EXPECT_LE((view().position() - ChasePoint).SqrMagnitude(), 0.01f);
    EXPECT_LE(Quaternion::Angle(view().rotation(), ChaseRotation()), 0.02f);
}

TEST_F(FollowCamera, GlideEndsOnlyOnceTheSlowerOfPositionAndAngleArrives) {
    struct Case {
        const char* what;
        float moveSpeed, rotationSpeed;
    };
    // Each case makes one half of the glide far slower. Turning about 90 degrees at 0.5 per frame
    // needs some 180 frames while the move could be done in 2; covering 5.2 units at 0.05 needs
    // over 100 while the turn needs about 2.
    for (Case c : {Case{"angle lags", 5, 0.5f}, Case{"position lags", 0.05f, 90}}) {
        SCOPED_TRACE(c.what);
        // The second case starts after a finished glide, and the distance below is measured from
        // the scene pose, so the camera has to be put back there first.
        camera->ResetValues();
        camera->moveSpeed = c.moveSpeed;
        camera->rotationSpeed = c.rotationSpeed;
        camera->StartGame(false);
        const int frames = GlideFrames(5000);
        const float distance = Vector3::Distance({5, 2, 5}, ChasePoint);
        const float angle = Quaternion::Angle(Quaternion::Euler(10, 180, 0), ChaseRotation());
        EXPECT_GE(frames, static_cast<int>(std::max(distance / c.moveSpeed, angle / c.rotationSpeed)));
        EXPECT_LE((view().position() - ChasePoint).SqrMagnitude(), 0.01f);
        EXPECT_LE(Quaternion::Angle(view().rotation(), ChaseRotation()), 0.02f);
    }
}

TEST_F(FollowCamera, ARestartJumpsStraightIntoTheChaseView) {
    camera->StartGame(true);
    EXPECT_FALSE(camera->IsTransitioning());
    EXPECT_TRUE(Vector3::Approximately(view().position(), ChasePoint, 1e-3f));
    EXPECT_LE(Quaternion::Angle(view().rotation(), ChaseRotation()), 0.02f);
}

TEST_F(FollowCamera, FollowsTheVehicleThroughATurnAndStopsAtGameOver) {
    camera->StartGame(true);
    // A right turn at a junction: the vehicle now faces +z further along.
    player->transform().SetPosition({12, 0, 3});
    player->transform().SetEulerAngles({0, 0, 0});
    const Vector3 behind{12, 3, -3};
    float lastDistance = Vector3::Distance(view().position(), behind);
    for (int i = 0; i < 150; ++i) {
        Quaternion before = view().rotation();
        Step();
        float distance = Vector3::Distance(view().position(), behind);
        // The camera must close in without ever swinging away; the slack is needed once it has
        // arrived and the distance no longer shrinks.
        EXPECT_LT(distance, lastDistance + 1e-4f) << "frame " << i;
        lastDistance = distance;
        EXPECT_LE(Quaternion::Angle(before, view().rotation()), camera->rotationSpeed * 1.01f + 0.01f);
    }
    EXPECT_LT(lastDistance, 0.05f);
    EXPECT_LE(Quaternion::Angle(view().rotation(), Quaternion::Euler(15, 0, 0)), 0.02f);

    camera->GameOver(Velmora::Game::GameOverType::Wall);
    // A jump of 47 units ahead would pull a camera that still follows, so the exact equality below
    // shows that it has let go.
    player->transform().SetPosition({12, 0, 50});
    const Vector3 stopped = view().position();
    Step(10);
    EXPECT_EQ(view().position(), stopped);
}

TEST_F(FollowCamera, SteadyHeightHoldsTheLoweredViewWhileAirborne) {
    camera->steadyHeight = true;
    camera->StartGame(true);
    camera->AdjustVerticalOffset(2);
    // Adjustments add up, so the offset becomes 2 - 0.5 = 1.5 and the height in the air 3 + 1.2 -
    // 1.5 = 2.7.
    camera->AdjustVerticalOffset(-0.5f);
    EXPECT_FLOAT_EQ(camera->VerticalOffset(), 1.5f);

    // Mid-jump: the height is exactly the chase height less the offset, not smoothed towards it.
    player->onGround = false;
    player->transform().SetPosition({10, 1.2f, 0});
    Step();
    EXPECT_FLOAT_EQ(view().position().y, 3 + 1.2f - 1.5f);
    EXPECT_FLOAT_EQ(camera->VerticalOffset(), 1.5f);

    // Landing clears the offset and the view smooths back up to the chase height.
    player->onGround = true;
    player->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(camera->VerticalOffset(), 0);
    Step(120);
    EXPECT_NEAR(view().position().y, 3, 0.01f);

    camera->AdjustVerticalOffset(2);
    // The sum of -3 is clamped to 0.
    camera->AdjustVerticalOffset(-5);
    EXPECT_EQ(camera->VerticalOffset(), 0) << "never a negative offset";
}

TEST_F(FollowCamera, WithoutSteadyHeightAJumpIsSmoothed) {
    camera->StartGame(true);
    camera->AdjustVerticalOffset(1.5f);
    player->onGround = false;
    player->transform().SetPosition({10, 1.2f, 0});
    Step();
    // The steady view would already stand at 2.7 here; a height between 3 and 4.2 after one frame
    // means it is still easing towards the vehicle's rise.
    EXPECT_GT(view().position().y, 3.0f);
    EXPECT_LT(view().position().y, 3 + 1.2f);
}

TEST_F(FollowCamera, ShakeFadesAndEndsAfterItsTime) {
    camera->StartGame(true);
    Step();
    const float start = Time::time();
    camera->Shake();
    ASSERT_TRUE(camera->IsShaking());
    float previous = start;
    float amplitude = camera->CurrentShakeIntensity();
    EXPECT_EQ(amplitude, 10);
    bool trembled = false;
    while (camera->IsShaking() && Time::time() - start < 2) {
        // After the loop this is the time at which the last frame of the shake began: it must lie
        // within 0.5 s of the start, and the current time beyond it.
        previous = Time::time();
        Step();
        const float angle = Quaternion::Angle(view().rotation(), ChaseRotation());
        // Three axes each off by at most the amplitude.
        EXPECT_LE(angle, amplitude * 3 + 0.05f);
        trembled = trembled || angle > 0.5f;
        EXPECT_LT(camera->CurrentShakeIntensity(), amplitude);
        amplitude = camera->CurrentShakeIntensity();
        // Without this exit the call below would start a new shake on the very frame the old one
        // ended, and the loop would run on to its 2 s cap.
        if (!camera->IsShaking()) break;
        camera->Shake();
        EXPECT_EQ(camera->CurrentShakeIntensity(), amplitude) << "a shake under way is not restarted";
    }
    EXPECT_TRUE(trembled);
    EXPECT_FALSE(camera->IsShaking());
    EXPECT_GT(Time::time() - start, 0.5f);
    EXPECT_LE(previous - start, 0.5f + 1e-4f) << "ends on the first frame past its time";
    // Fading from 10 to 0 in 0.5 s loses 20 per second, or a third per frame, so the last value
    // can be at most that far from zero.
    EXPECT_NEAR(amplitude, 0, 10 * 2 * Frame);
    Step();
    EXPECT_LE(Quaternion::Angle(view().rotation(), ChaseRotation()), 0.02f);
}

TEST_F(FollowCamera, NoShakeWithoutIntensityOrDuration) {
    struct Case {
        float intensity, duration;
    };
    for (Case c : {Case{0, 0.5f}, Case{10, 0}}) {
        camera->shakeIntensity = c.intensity;
        camera->shakeDuration = c.duration;
        camera->Shake();
        EXPECT_FALSE(camera->IsShaking()) << c.intensity << " " << c.duration;
    }
}

TEST_F(FollowCamera, PauseFreezesTheViewAndTheShakeClock) {
    camera->StartGame(true);
    const float start = Time::time();
    camera->Shake();
    Step(6);
    camera->GamePaused(true);
    EXPECT_FALSE(camera->enabled());
    const Vector3 frozenAt = view().position();
    const Quaternion frozenAngle = view().rotation();
    player->transform().SetPosition({10, 0, 20});
    Step(60);
    EXPECT_EQ(view().position(), frozenAt);
    EXPECT_EQ(view().rotation(), frozenAngle);
    // One second has passed, twice the shake's length, yet it is still on because only the 0.1 s
    // before the pause counted.
    EXPECT_TRUE(camera->IsShaking());
    const float paused = 60 * Frame;
    camera->GamePaused(false);
    EXPECT_TRUE(camera->enabled());
    float previous = Time::time();
    while (camera->IsShaking() && Time::time() - start < 5) {
        previous = Time::time();
        Step();
    }
    // The engine's clock ran on through the pause, so that second is taken off: 0.1 s before it
    // and about 0.4 s after it make up the 0.5.
    EXPECT_GT(Time::time() - start - paused, 0.5f - 1e-4f);
    EXPECT_LE(previous - start - paused, 0.5f + 1e-4f);
    EXPECT_GT(view().position().z, 10) << "following again after the pause";
}

} // namespace
