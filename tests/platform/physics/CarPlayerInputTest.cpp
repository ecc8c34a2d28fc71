/*
 * Injects keys, gamepad axes and acceleration readings, presses a pedal, steps the physics scene
 * and checks what CarPlayerInput writes into the car's throttle, brake and steering inputs. The
 * controls hold the car while something is pressed and give it up afterwards, which leaves those
 * same fields free for other code to set. Input is reached through static calls and outlives a
 * single test, so it is reset both before and after each one.
 */
#include "PhysicsTestScene.h"

#include "platform/physics/car/CarBuilder.h"
#include "platform/physics/car/CarController.h"
#include "platform/physics/car/CarPlayerInput.h"
#include "platform/physics/car/PedalButton.h"
#include "platform/widgets/Input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Velmora::Tests {
namespace {

// Members are destroyed in reverse order, so the guard, declared first, outlives the engine.
struct CarPlayerInputTest : ::testing::Test {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* go = nullptr;
    CarController* car = nullptr;
    CarPlayerInput* controls = nullptr;

    void SetUp() override {
        Input::ResetToDefaults();
        CarBuilder::BuildRoad(-100, 1500);
        go = CarBuilder::Build("car", {0, 0.6f, 0});
        car = go->GetComponent<CarController>();
        controls = go->AddComponent<CarPlayerInput>();
        Steps(engine, 50);
    }
    void TearDown() override { Input::ResetToDefaults(); }
};

// Throttle and brake are compared exactly, but steering only by direction and size: a steerInput
// of -0.8 with a steerSign of -1 gives 0.8, which passes the 0.5 threshold. A sign of 0 demands no
// steering at all.
struct KeyCase {
    Key key;
    float throttle, brake, steerSign;
};

TEST_F(CarPlayerInputTest, KeysDriveTheCarAndLettingGoReleasesItOnce) {
    const KeyCase cases[] = {{Key::W, 1, 0, 0},          {Key::UpArrow, 1, 0, 0}, {Key::D, 0, 0, 1},
                             {Key::RightArrow, 0, 0, 1}, {Key::A, 0, 0, -1},      {Key::LeftArrow, 0, 0, -1}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Input::InjectKey(c.key, true);
        Steps(engine, 20);
        EXPECT_TRUE(controls->inControl());
        EXPECT_FLOAT_EQ(car->throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(car->brakeInput, c.brake);
        if (c.steerSign != 0)
            EXPECT_GT(car->steerInput * c.steerSign, 0.5f);
        else
            EXPECT_FLOAT_EQ(car->steerInput, 0);
        // Released before the next case, so that no two keys overlap. The wait that follows is
        // capped at 300 steps: controls that never let go fail the check instead of hanging the
        // test.
        Input::InjectKey(c.key, false);
        // A car that moved straightens itself before the controls let go.
        for (int i = 0; i < 300 && controls->inControl(); ++i) Steps(engine, 1);
        Steps(engine, 2);
        EXPECT_FALSE(controls->inControl());
        EXPECT_FLOAT_EQ(car->throttleInput, 0);
        EXPECT_FLOAT_EQ(car->steerInput, 0);
    }
}

// Heading in degrees: 0 along +z, positive towards +x, so a forward with equal x and z gives 45.
// The factor turns radians into degrees.
float Yaw(const GameObject* go) {
    Vector3 f = go->transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

TEST_F(CarPlayerInputTest, ATapOfASteeringKeyAtSpeedIsALaneChangeAndTheCarStraightensByItself) {
    Input::InjectKey(Key::W, true);
    Steps(engine, 250);
    ASSERT_GT(car->speed(), 80);
    float x = go->transform().position().x;
    // W stays down for the whole test, so the car is still being driven while it straightens; only
    // the steering key is tapped, for 25 steps.
    Input::InjectKey(Key::D, true);
    Steps(engine, 25);
    Input::InjectKey(Key::D, false);
    EXPECT_GT(Yaw(go), 0.5f) << "the tap turned the car";
    Steps(engine, 200);
    EXPECT_NEAR(Yaw(go), 0, 0.5f) << "and it straightened again with no key held";
    EXPECT_LT(std::fabs(car->rigidbody()->velocity().x), 0.3f);
    float moved = go->transform().position().x - x;
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 5) << "a tap at speed is gentle";
}

TEST_F(CarPlayerInputTest, BrakingSlowsAMovingCarAndReversesAStandingOne) {
    Input::InjectKey(Key::W, true);
    Steps(engine, 150);
    Input::InjectKey(Key::W, false);
    ASSERT_GT(car->speed(), 20);
    // S stays held to the end. While the car rolls forwards it must act as the brake alone; once
    // the car has almost stopped, the same key has to drive it backwards, which the last 100 steps
    // show.
    Input::InjectKey(Key::S, true);
    Steps(engine, 2);
    EXPECT_FLOAT_EQ(car->brakeInput, 1);
    EXPECT_FLOAT_EQ(car->throttleInput, 0);
    for (int i = 0; i < 600 && car->speed() > 0.5f; ++i) Steps(engine, 1);
    Steps(engine, 100);
    EXPECT_LT(car->speed(), -1);
}

TEST_F(CarPlayerInputTest, UntouchedControlsLeaveTheCarToWhateverElseDrivesIt) {
    // Written straight to the car, as other driving code would do. With no control touched, 20
    // steps must not overwrite either value.
    car->throttleInput = 0.7f;
    car->steerInput = -0.3f;
    Steps(engine, 20);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.3f);
}

TEST_F(CarPlayerInputTest, PedalsGamepadAndTiltAreControlsToo) {
    auto* gas = GameObject::Create("Gas")->AddComponent<PedalButton>();
    controls->gasPedal = gas;
    // Sets the flag directly, without a pointer event. The pedal's value rises and falls over
    // time, so it gets 30 steps to pass one half and 60 to return to zero.
    gas->pressing = true;
    Steps(engine, 30);
    EXPECT_GT(car->throttleInput, 0.5f);
    gas->pressing = false;
    Steps(engine, 60);
    EXPECT_FLOAT_EQ(car->throttleInput, 0);

    Input::InjectGamepadConnected(true);
    Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.8f);
    Input::InjectGamepadAxis(GamepadAxis::RightTrigger, 0.6f);
    Steps(engine, 2);
    EXPECT_FLOAT_EQ(car->steerInput, -0.8f);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.6f);
    // Both axes return to zero so that the steering checked below comes from the tilt.
    Input::InjectGamepadAxis(GamepadAxis::LeftX, 0);
    Input::InjectGamepadAxis(GamepadAxis::RightTrigger, 0);

    // The phone tilted to the right steers right; a slight tilt is ignored.
    Input::tiltEmulation().enabled = false;
    // A sideways reading of 0.03 must give exactly zero, while 0.3 must steer past one half, so
    // the threshold lies somewhere between them.
    Input::InjectAcceleration({0.03f, 0, -1});
    Steps(engine, 2);
    EXPECT_FLOAT_EQ(car->steerInput, 0);
    Input::InjectAcceleration({0.3f, 0, -1});
    Steps(engine, 2);
    EXPECT_GT(car->steerInput, 0.5f);
}

} // namespace
} // namespace Velmora::Tests
