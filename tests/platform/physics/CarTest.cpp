/*
 * Drives a complete car from CarBuilder along a long straight road and holds its acceleration,
 * shifting, braking, reversing and steering to broad ranges, together with the dashboard and chase
 * camera that follow it. Tests write the car's input fields, step the engine and read speed, gear,
 * revs and transforms back. SetUp lets the car settle first, and tests that need speed get it from
 * DriveTo, which leaves the throttle fully open for the steps after it. The PedalButton tests use
 * an engine of their own and no car.
 */
#include "PhysicsTestScene.h"

#include "platform/core/Mathf.h"
#include "platform/media/Camera.h"
#include "platform/physics/car/CarBuilder.h"
#include "platform/physics/car/CarCamera.h"
#include "platform/physics/car/CarController.h"
#include "platform/physics/car/CarDashboard.h"
#include "platform/physics/car/PedalButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/UiRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Velmora::Tests {
namespace {

struct CarFixture : ::testing::Test {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* go = nullptr;
    CarController* car = nullptr;

    void SetUp() override {
        // The road has to outlast the longest run: at 200 km/h the car covers about 56 m every
        // second.
        CarBuilder::BuildRoad(-100, 2500);
        go = CarBuilder::Build("car", {0, 0.6f, 0});
        car = go->GetComponent<CarController>();
        Steps(engine, 75); // settle on the springs
    }
    // Degrees away from the road's direction, +z, and positive to the right. The sign tells a
    // right turn from a left one.
    float Heading() const {
        Vector3 f = go->transform().forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    // Full throttle until the speed is reached; the seconds it took, or -1.
    float DriveTo(float kmh, float limit = 40) {
        // Still 1 on return, so a test that wants to brake or coast has to change it. The default
        // limit of 40 s is 2000 steps. Speed is checked after each step, so success gives at least
        // 0.02 and a result above 0 means the speed was reached.
        car->throttleInput = 1;
        for (int i = 1; i <= static_cast<int>(limit / 0.02f); ++i) {
            engine.Step(0.02f);
            if (car->speed() >= kmh) return i * 0.02f;
        }
        return -1;
    }
};

TEST_F(CarFixture, StandsOnItsWheelsAtRest) {
    EXPECT_EQ(car->wheelsOnGround(), 4);
    // Compared again 50 steps later, to show that the car has come to rest and neither sinks nor
    // bounces on its springs.
    float y = go->transform().position().y;
    Steps(engine, 50);
    EXPECT_NEAR(go->transform().position().y, y, 0.01f);
    EXPECT_NEAR(car->speed(), 0, 0.1f);
    EXPECT_NEAR(car->rpm(), car->idleRpm, 1);
    EXPECT_EQ(car->GearText(), "1");
}

TEST_F(CarFixture, ReachesHundredInAFewSecondsAndTopsOutNearTwoHundred) {
    float t100 = DriveTo(100);
    EXPECT_GT(t100, 3.0f);
    EXPECT_LT(t100, 7.0f);
    // Goes on from the 100 km/h already reached, so this time covers only the rest of the way.
    // Only reaching 190 matters here.
    EXPECT_GT(DriveTo(190, 40), 0);
    Steps(engine, 500);
    EXPECT_NEAR(car->speed(), 200, 6);
    EXPECT_GT(go->transform().position().z, 500);
}

TEST_F(CarFixture, ShiftsUpWithSpeedAndDownWhenSlowing) {
    car->throttleInput = 1;
    int highest = car->gear(), last = car->gear();
    bool monotonic = true;
    for (int i = 0; i < 1000; ++i) {
        engine.Step(0.02f);
        // One shift down under full throttle clears the flag for good, so a gearbox that hunts
        // between two gears fails even if it ends in a high one.
        monotonic = monotonic && car->gear() >= last;
        last = car->gear();
        highest = std::max(highest, last);
        EXPECT_LE(car->rpm(), car->maxRpm);
    }
    EXPECT_TRUE(monotonic);
    EXPECT_GE(highest, 4);
    car->throttleInput = 0;
    car->brakeInput = 1;
    Steps(engine, 400);
    EXPECT_EQ(car->gear(), 1);
}

TEST_F(CarFixture, BrakesToAStopAndStaysStopped) {
    ASSERT_GT(DriveTo(100), 0);
    car->throttleInput = 0;
    car->brakeInput = 1;
    float z0 = go->transform().position().z;
    int steps = 0;
    // The cap of 500 steps stands for 10 s, so a car that never stops ends the loop and then fails
    // the 5 s check.
    while (car->speed() > 0.5f && steps < 500) {
        engine.Step(0.02f);
        ++steps;
    }
    float seconds = steps * 0.02f;
    EXPECT_LT(seconds, 5.0f);
    EXPECT_GT(seconds, 1.5f);
    // 100 km/h on a dry road: some 35 to 60 metres.
    EXPECT_LT(go->transform().position().z - z0, 60);
    // The brake is still fully on: it must hold the car and not push it backwards.
    Steps(engine, 100);
    EXPECT_NEAR(car->speed(), 0, 0.2f);
    EXPECT_EQ(car->wheelsOnGround(), 4);
}

TEST_F(CarFixture, ThrottleBackwardsBrakesThenReverses) {
    ASSERT_GT(DriveTo(40), 0);
    car->throttleInput = -1;
    // It brakes in its forward gear until it stands, and only then backs away.
    int steps = 0;
    for (; car->speed() > 0.5f && steps < 200; ++steps) {
        // Just before standing still the gear may already change to reverse, so the text is
        // checked only above 2 km/h.
        if (car->speed() > 2) {
            EXPECT_NE(car->GearText(), "R");
        }
        engine.Step(0.02f);
    }
    // Fewer than 100 steps means that the car stood within 2 s from 40 km/h.
    EXPECT_LT(steps, 100);
    Steps(engine, 200);
    EXPECT_EQ(car->GearText(), "R");
    EXPECT_LT(car->speed(), -5);
    EXPECT_GE(car->speed(), -car->maxReverseSpeed - 1);
}

TEST_F(CarFixture, KeepsStraightWithoutSteering) {
    ASSERT_GT(DriveTo(190), 0);
    Steps(engine, 200);
    EXPECT_NEAR(go->transform().position().x, 0, 0.2f);
    EXPECT_NEAR(Heading(), 0, 0.5f);
    // An up.y of 0.999 allows a tilt of about 2.6 degrees.
    EXPECT_GT(go->transform().up().y, 0.999f);
}

TEST_F(CarFixture, SteersRightForPositiveInputAndChangesLaneCalmlyAtSpeed) {
    ASSERT_GT(DriveTo(150), 0);
    // Part throttle keeps the car above the 130 km/h checked at the end without pushing it on at
    // full power.
    car->throttleInput = 0.6f;
    float x0 = go->transform().position().x;
    // A lane change: right for a moment, back, then straight.
    float minUp = 1;
    // Holds one steering input for a number of steps and keeps the lowest up.y of all three phases
    // in minUp. Upright is 1, and the 0.98 demanded below corresponds to a lean of about 11.5
    // degrees.
    auto hold = [&](float steer, int steps) {
        car->steerInput = steer;
        for (int i = 0; i < steps; ++i) {
            engine.Step(0.02f);
            minUp = std::min(minUp, go->transform().up().y);
        }
    };
    hold(1, 35);
    EXPECT_GT(Heading(), 1);
    // As many steps left as right, so the two turns nearly cancel: the car ends up shifted
    // sideways but heading straight again.
    hold(-1, 35);
    hold(0, 100);
    float moved = go->transform().position().x - x0;
    EXPECT_GT(moved, 2.0f);
    EXPECT_LT(moved, 8.0f);
    EXPECT_NEAR(Heading(), 0, 3);
    EXPECT_GT(minUp, 0.98f); // no lurching on the springs
    EXPECT_GT(car->speed(), 130);
}

TEST_F(CarFixture, WithoutControlItIgnoresInputsAndCoasts) {
    ASSERT_GT(DriveTo(120), 0);
    // The throttle is still 1 from DriveTo and the steering is set to 1 below, yet neither may
    // act. Losing more than 2 but less than 40 km/h is coasting, not driving on or braking hard.
    car->canControl = false;
    car->steerInput = 1;
    float before = car->speed();
    Steps(engine, 100);
    EXPECT_LT(car->speed(), before - 2);
    EXPECT_GT(car->speed(), before - 40);
    EXPECT_NEAR(car->steerAngle(), 0, 1e-4f);
}

TEST_F(CarFixture, FreezingTheHeightAndPitchHoldsTheBodyOnTheRoad) {
    ASSERT_GT(DriveTo(80), 0);
    auto* rb = car->rigidbody();
    ASSERT_NE(rb, nullptr);
    rb->SetConstraints(static_cast<int>(RigidbodyConstraints::FreezePositionY) |
                       static_cast<int>(RigidbodyConstraints::FreezeRotationX));
    // Read after the height is frozen and compared exactly below. Full braking is the load that
    // would otherwise dip the nose and move the body on its springs.
    float y = go->transform().position().y;
    car->brakeInput = 1;
    car->throttleInput = 0;
    Steps(engine, 100);
    EXPECT_EQ(go->transform().position().y, y);
}

TEST_F(CarFixture, TheWheelObjectsTurnAndSpinWithTheCar) {
    Transform* fl = car->frontLeftWheel;
    ASSERT_NE(fl, nullptr);
    car->steerInput = 1;
    car->throttleInput = 0.3f;
    Steps(engine, 30);
    // Taken into the car's own space, because the car moves and turns meanwhile. There the left
    // side has negative x and the front axle positive z.
    Vector3 local = go->transform().InverseTransformPoint(fl->position());
    EXPECT_NEAR(local.x, -car->halfTrack, 0.01f);
    EXPECT_NEAR(local.z, car->frontAxle, 0.01f);
    // Steered right: the front wheel's axle turns with it (its right side swings back).
    Vector3 axle = go->transform().InverseTransformDirection(fl->right());
    EXPECT_LT(axle.z, -0.1f);
    // The rear wheels do not steer, so their axle keeps lying straight across the car.
    Vector3 rearAxle = go->transform().InverseTransformDirection(car->rearLeftWheel->right());
    EXPECT_NEAR(rearAxle.z, 0, 1e-4f);
    // And it rolls: the spin shows as a turned up axis.
    EXPECT_LT(fl->up().y, 0.999f);
}

TEST_F(CarFixture, DashboardReadsTheCarAndTurnsItsNeedles) {
    GameObject* dash = GameObject::Create("dash");
    auto* d = dash->AddComponent<CarDashboard>();
    d->car = car;
    d->KMHNeedle1 = GameObject::Create("kmh");
    d->RPMNeedle1 = GameObject::Create("rpm");
    engine.Step(0.02f);
    EXPECT_EQ(d->speedText, "0");
    EXPECT_EQ(d->gearText, "1");
    EXPECT_NEAR(d->speedNeedleAngle, d->needleAngleAtZero, 0.5f);
    ASSERT_GT(DriveTo(120), 0);
    engine.Step(0.02f);
    // The text holds a whole number, so the comparison leaves 1.5 km/h for rounding and for the
    // change within a step.
    int shown = std::stoi(d->speedText);
    EXPECT_NEAR(shown, car->speed(), 1.5f);
    EXPECT_EQ(d->gearText, car->GearText());
    EXPECT_NEAR(std::stof(d->rpmText), car->rpm(), 1);
    // 120 of 240: half way from +120 to -120 degrees.
    EXPECT_NEAR(d->speedNeedleAngle, 0, 2);
    // Euler angles may come back a full turn away, such as 350 for -10. DeltaAngle brings them to
    // the range around zero before they are compared.
    EXPECT_NEAR(Mathf::DeltaAngle(0, d->KMHNeedle1->transform().localEulerAngles().z), d->speedNeedleAngle,
                0.01f);
    // The scale runs over 8000 revs and 240 degrees: 4000 rpm gives 0 and 6000 rpm gives -60.
    float rpmAngle = Mathf::Lerp(120, -120, car->rpm() / 8000);
    EXPECT_NEAR(d->rpmNeedleAngle, rpmAngle, 1);
}

TEST_F(CarFixture, ChaseCameraStaysBehindAndCanBeStopped) {
    GameObject* camGo = GameObject::Create("camera");
    camGo->AddComponent<Camera>();
    auto* cam = camGo->AddComponent<CarCamera>();
    // Set on the CarCamera and expected further down on the Camera of the same object, which has
    // to receive both distances.
    cam->layerCullDistances[9] = 300;
    cam->layerCullDistances[14] = 1300;
    engine.Step(0.02f);
    cam->SetTarget(&go->transform());
    EXPECT_EQ(camGo->GetComponent<Camera>()->layerCullDistances[9], 300);
    EXPECT_EQ(camGo->GetComponent<Camera>()->layerCullDistances[14], 1300);
    ASSERT_GT(DriveTo(100), 0);
    Vector3 offset = go->transform().InverseTransformPoint(camGo->transform().position());
    // In the car's space, behind is negative z. The band reaches from 0.5 nearer to 3 farther than
    // the set distance, which leaves room for lag behind an accelerating car: a distance of 6
    // would allow -9 to -5.5.
    EXPECT_LT(offset.z, -cam->distance + 0.5f);
    EXPECT_GT(offset.z, -cam->distance - 3);
    EXPECT_NEAR(offset.x, 0, 0.5f);
    EXPECT_GT(offset.y, 1.5f);
    // The view looks at the car, ahead of the camera.
    EXPECT_GT(camGo->transform().forward().z, 0.9f);
    // The car is still at full throttle, so an unchanged position shows that the camera really
    // stopped following.
    cam->SetEnabled(false);
    Vector3 held = camGo->transform().position();
    Steps(engine, 20);
    EXPECT_EQ(camGo->transform().position(), held);
}

TEST(PedalButton, RisesWhilePressedAndFallsWhenReleased) {
    Engine engine;
    auto* pedal = GameObject::Create("gas")->AddComponent<PedalButton>();
    EXPECT_EQ(pedal->sensitivity, 3);
    pedal->OnPointerDown();
    // Fifteen steps are 0.25 s, which at 3 per second gives 0.75. The next fifteen would lead to
    // 1.5, but the value must stop at exactly 1.
    for (int i = 0; i < 15; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(pedal->input, 0.75f, 1e-3f);
    for (int i = 0; i < 15; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(pedal->input, 1);
    pedal->OnPointerUp();
    // Back to nothing in a third of a second.
    for (int i = 0; i < 19; ++i) engine.Step(1.0f / 60);
    // Nineteen steps take off 0.95 and leave about 0.05. The twentieth must end at exactly 0.
    EXPECT_GT(pedal->input, 0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(pedal->input, 0);
}

TEST(PedalButton, APointerHeldOnItPressesItUntilLetGo) {
    Engine engine;
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    EventSystem& events = EventSystem::Ensure();
    GameObject* go = GameObject::Create("gas", &canvas->transform());
    auto* r = go->AddComponent<UiRect>();
    // With anchors and pivot at the origin the pedal covers (1000, 500) to (1200, 700), so the
    // press at (1100, 600) lands in its middle and the release at (10, 10) far outside.
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {1000, 500};
    r->sizeDelta = {200, 200};
    auto* pedal = go->AddComponent<PedalButton>();
    const Vector2 screen{1280, 720};
    engine.Step(1.0f / 60);
    events.PointerDown({1100, 600}, screen);
    EXPECT_TRUE(pedal->pressing);
    // Ten steps add 10 / 60 * 3 = 0.5. The one step after the release takes off 0.05, leaving
    // 0.45, and ten more with the flag set bring it to 0.95.
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(pedal->input, 0.5f, 1e-3f);
    // Released away from it: still a release.
    events.PointerUp({10, 10}, screen);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(pedal->pressing);
    EXPECT_NEAR(pedal->input, 0.45f, 1e-3f);
    // A key may hold it just the same.
    pedal->pressing = true;
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(pedal->pressing);
    EXPECT_NEAR(pedal->input, 0.95f, 1e-3f);
}

TEST_F(CarFixture, APassingVolumeHearsTheCarOnceAndTheCarHearsItToo) {
    GameObject* volume = MakeBox("gate", {0, 1, 60}, {20, 4, 2}, true);
    volume->AddComponent<ContactJournal>();
    go->AddComponent<ContactJournal>();
    ASSERT_GT(DriveTo(100), 0);
    // Drives on past the gate, since the leaving lines are written only once the car is out of it.
    Steps(engine, 50);
    // One entering and one leaving line for each side, in this order. An extra pair would mean
    // that the car was noticed more than once in a single pass.
    EXPECT_EQ(ContactJournal::lines(),
              (std::vector<std::string>{"car+gate", "gate+car", "car-gate", "gate-car"}));
}

} // namespace
} // namespace Velmora::Tests

namespace Velmora::Tests {
namespace {

TEST_F(CarFixture, LosingItsBodyWhileTimeStandsStillIsSafeAndItDrivesAgainWithANewOne) {
    ASSERT_GT(DriveTo(50), 0);
    // Steps now pass no game time. With its body disabled the car must report no wheels on the
    // ground, not the four it had before.
    engine.timeScale = 0;
    car->rigidbody()->SetEnabled(false);
    Steps(engine, 3);
    EXPECT_EQ(car->wheelsOnGround(), 0);
    car->rigidbody()->SetEnabled(true);
    engine.timeScale = 1;
    // The throttle is still open from DriveTo, so the car should both stand on its wheels again
    // and keep moving.
    Steps(engine, 50);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_GT(car->speed(), 20);
}

} // namespace
} // namespace Velmora::Tests
