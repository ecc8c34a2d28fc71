// The pieces of the car's drive on their own, with the standard car's figures.

#include "platform/physics/car/CarParts.h"
#include "platform/physics/car/CarController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmora::Platform;

namespace {

constexpr float Dt = 0.02f;

TEST(CarGearbox, ShiftsUpAboveAndDownBelowItsRevsAndHoldsEachShiftForItsTime) {
    CarController car; // 3.3 2.1 1.5 1.15 0.92 0.78, final drive 3.7, up at 6400, down at 2600
    Gearbox box;
    box.Engage(1);
    float upInFirst = 6400 / (3.3f * 3.7f);
    box.Update(car, upInFirst - 1, Dt);
    EXPECT_EQ(box.gear(), 1);
    box.Update(car, upInFirst + 1, Dt);
    EXPECT_EQ(box.gear(), 2);
    EXPECT_TRUE(box.shifting());
    // Far past second's shift point, yet the next shift waits for this one (0.2 s).
    int steps = 0;
    while (box.gear() == 2 && steps < 100) {
        box.Update(car, 2000, Dt);
        ++steps;
    }
    EXPECT_EQ(box.gear(), 3);
    EXPECT_GE(steps, 11); // ten steps of the shift (one more for rounding), then the next shift
    EXPECT_LE(steps, 12);
    // Slow: down one gear at a time, each down shift half as long.
    while (box.shifting()) box.Update(car, 2000, Dt);
    box.Update(car, 10, Dt);
    EXPECT_EQ(box.gear(), 2);
    steps = 0;
    while (box.gear() == 2 && steps < 100) {
        box.Update(car, 10, Dt);
        ++steps;
    }
    EXPECT_EQ(box.gear(), 1);
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 7);
    box.Update(car, 10, Dt);
    EXPECT_EQ(box.gear(), 1); // never below first
}

TEST(CarGearbox, RatiosOfReverseNeutralAndAGearboxWithFewerGears) {
    CarController car;
    Gearbox box;
    EXPECT_FLOAT_EQ(box.Ratio(car, -1), 3.2f * 3.7f);
    EXPECT_FLOAT_EQ(box.Ratio(car, 0), 3.7f);
    EXPECT_FLOAT_EQ(box.Ratio(car, 6), 0.78f * 3.7f);
    box.Engage(6);
    car.gearRatios = {3.0f, 1.0f};
    box.Update(car, 1000, Dt); // 3,700 rpm in the top gear left: no shift
    EXPECT_EQ(box.gear(), 2);
}

TEST(CarEngine, TheCurveGivesItsPointsBetweenIdleAndTheLimit) {
    CarController car; // 0.55 .. 1.0 at the fifth point .. 0.78, 900 to 7000 rpm
    struct Case {
        float rpm, fraction;
    };
    const Case cases[] = {{900, 0.55f},
                          {0, 0.55f},
                          {7000, 0.78f},
                          {9000, 0.78f},
                          {900 + 4 * 6100.0f / 7, 1.0f},
                          {900 + 6100.0f / 14, (0.55f + 0.72f) / 2}};
    for (const Case& c : cases) EXPECT_NEAR(EngineTorque::CurveAt(car, c.rpm), c.fraction, 1e-4f) << c.rpm;
    car.torqueCurve.clear();
    EXPECT_EQ(EngineTorque::CurveAt(car, 3000), 1);
}

TEST(CarEngine, DriveForceAtTheWheelsAndWhereItFades) {
    CarController car;
    float ratio = 3.3f * 3.7f;
    // Peak torque through first gear: 320 N m * 12.21 * 0.9 / 0.34 m.
    float peak = EngineTorque::DriveForce(car, 1, 900 + 4 * 6100.0f / 7, ratio, 1, false, 50);
    EXPECT_NEAR(peak, 320 * ratio * 0.9f / 0.34f, 1);
    EXPECT_EQ(EngineTorque::DriveForce(car, 1, 4000, ratio, 1, true, 50), 0);   // shifting
    EXPECT_EQ(EngineTorque::DriveForce(car, 1, 7000, ratio, 1, false, 50), 0);  // rev limit
    EXPECT_EQ(EngineTorque::DriveForce(car, 1, 4000, ratio, 1, false, 200), 0); // governed speed
    float full = EngineTorque::DriveForce(car, 1, 4000, ratio, 1, false, 100);
    EXPECT_NEAR(EngineTorque::DriveForce(car, 1, 4000, ratio, 1, false, 198), full / 2, 1);
    EXPECT_NEAR(EngineTorque::DriveForce(car, 0.5f, 4000, ratio, 1, false, 100), full / 2, 1);
    EXPECT_LT(EngineTorque::DriveForce(car, 1, 4000, 3.2f * 3.7f, -1, false, 10), 0); // reverse
    EXPECT_EQ(EngineTorque::DriveForce(car, 1, 4000, 3.2f * 3.7f, -1, false, 30), 0);
}

TEST(CarEngine, TheCounterRevsWithTheThrottleAtAStandAndFollowsTheRoadSpeed) {
    CarController car;
    float rpm = 900;
    for (int i = 0; i < 100; ++i) rpm = EngineTorque::NextRpm(car, rpm, 0, 1, false, Dt);
    EXPECT_NEAR(rpm, 900 + 1800, 1); // clutch slipping: idle plus the slip revs
    for (int i = 0; i < 100; ++i) rpm = EngineTorque::NextRpm(car, rpm, 5000, 1, false, Dt);
    EXPECT_NEAR(rpm, 5000, 1);
    for (int i = 0; i < 100; ++i) rpm = EngineTorque::NextRpm(car, rpm, 9000, 1, false, Dt);
    EXPECT_NEAR(rpm, 7000, 1); // never past the limit
    for (int i = 0; i < 100; ++i) rpm = EngineTorque::NextRpm(car, rpm, 500, 1, true, Dt);
    EXPECT_NEAR(rpm, 900, 1); // a shift drops to idle
}

TEST(CarSteering, FullLockAtWalkingPaceAndTheSameSidewaysGripAtSpeed) {
    CarController car; // 32 degrees, 7 m/s^2, wheel base 2.65 m
    EXPECT_FLOAT_EQ(Steering::Lock(car, 0), 32);
    EXPECT_FLOAT_EQ(Steering::Lock(car, -3), 32);
    for (float kmh : {60.0f, 150.0f, 200.0f}) {
        float v = kmh / 3.6f;
        float lock = Steering::Lock(car, v) * 3.14159265f / 180;
        // The turn circle of that lock at that speed: v^2 / r = 7 m/s^2.
        EXPECT_NEAR(v * v * std::tan(lock) / 2.65f, 7, 0.01f) << kmh;
    }
    // The wheels turn at 120 degrees a second towards the input.
    EXPECT_FLOAT_EQ(Steering::Turn(car, 0, 1, 0, Dt), 2.4f);
    EXPECT_FLOAT_EQ(Steering::Turn(car, 31, 1, 0, Dt), 32);
    EXPECT_FLOAT_EQ(Steering::Turn(car, 10, 0, 0, Dt), 7.6f);
}

TEST(CarResistance, AirDragGrowsWithTheSquareOfSpeedOnTopOfRolling) {
    CarController car; // 0.42 per (m/s)^2, rolling 1.5 % of the weight
    EXPECT_EQ(Resistance::Force(car, Vector3::Zero(), 1200, 9.81f), Vector3::Zero());
    float v = 100 / 3.6f;
    Vector3 f = Resistance::Force(car, {0, 0, v}, 1200, 9.81f);
    EXPECT_NEAR(f.z, -(0.42f * v * v + 0.015f * 1200 * 9.81f), 0.1f);
    EXPECT_NEAR(f.x, 0, 1e-4f);
    // Rolling resistance fades in over the first half metre a second; it scales with gravity.
    EXPECT_NEAR(Resistance::Force(car, {0.25f, 0, 0}, 1200, 9.81f).x,
                -(0.42f * 0.0625f + 0.015f * 1200 * 9.81f / 2), 0.01f);
    EXPECT_NEAR(Resistance::Force(car, {0, 0, -v}, 1200, 1.62f).z, 0.42f * v * v + 0.015f * 1200 * 1.62f,
                0.1f);
}

} // namespace
