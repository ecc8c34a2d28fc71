/*
 * Works out a car's gear, revs, drive force, steering angle and resistance for one physics step
 * from the figures on its CarController. Only the gearbox keeps state, its gear and shift timer;
 * the other functions are static and get the previous revs or angle passed in. Speeds come in two
 * units: DriveForce takes km/h, the steering and resistance metres per second.
 */
#include "platform/physics/car/CarParts.h"

#include "platform/core/Mathf.h"
#include "platform/physics/car/CarController.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

namespace {
// Of the engine's torque, what reaches the wheels.
constexpr float Efficiency = 0.9f;
// How far the clutch lets the engine rev above idle while it slips, and how fast the counter follows.
constexpr float SlipRevs = 1800;
constexpr float RevFollow = 12;
} // namespace

// A forward gear must not be above the number of ratios, since it indexes the list directly. With
// the default figures first gear gives 3.3 * 3.7 = 12.21.
float Gearbox::Ratio(const CarController& car, int gear) const {
    int gears = static_cast<int>(car.gearRatios.size());
    if (gear < 0) return car.reverseRatio * car.finalDrive;
    if (gear == 0 || gears == 0) return car.finalDrive;
    return car.gearRatios[static_cast<std::size_t>(gear - 1)] * car.finalDrive;
}

void Gearbox::Update(const CarController& car, float wheelRpm, float dt) {
    int gears = static_cast<int>(car.gearRatios.size());
    // Keeps the gear inside the list before Ratio indexes it, should the list have become shorter.
    if (gear_ > gears) gear_ = std::max(gears, 1);
    if (shiftTimer_ > 0) {
        shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    } else if (gear_ >= 1) {
        float r = wheelRpm * Ratio(car, gear_);
        // The shift points must lie further apart than the revs jump between gears, or the box
        // would hunt. By default, 6400 in first becomes about 4070 in second, well above 2600.
        if (r > car.shiftUpRpm && gear_ < gears) {
            ++gear_;
            shiftTimer_ = car.shiftTime;
        } else if (r < car.shiftDownRpm && gear_ > 1) {
            --gear_;
            shiftTimer_ = car.shiftTime * 0.5f;
        }
    }
}

float EngineTorque::CurveAt(const CarController& car, float rpm) {
    const std::vector<float>& curve = car.torqueCurve;
    if (curve.empty()) return 1;
    if (curve.size() == 1) return curve[0];
    // Eight points make seven segments: 3950 rpm is halfway from 900 to 7000, so t is 3.5 and the
    // result lies between 0.96 and 1.0, at 0.98. Capping i at size - 2 keeps i + 1 valid at the
    // very end of the curve.
    float t = Mathf::InverseLerp(car.idleRpm, car.maxRpm, rpm) * static_cast<float>(curve.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(t), curve.size() - 2);
    return Mathf::Lerp(curve[i], curve[i + 1], t - static_cast<float>(i));
}

float EngineTorque::NextRpm(const CarController& car, float shown, float engineRpm, float drive,
                            bool shifting, float dt) {
    // Full throttle at a standstill asks for 900 + 1800 = 2700 rpm. The slip shrinks as the road
    // speed catches up, to 900 at 1350 rpm and none from 2700 on.
    float wanted =
        std::max(engineRpm,
                 car.idleRpm + drive * SlipRevs * (1 - Mathf::Clamp01(engineRpm / (car.idleRpm + SlipRevs))));
    if (shifting) wanted = std::max(car.idleRpm, engineRpm);
    return shown + (std::min(wanted, car.maxRpm) - shown) * std::min(1.0f, dt * RevFollow);
}

float EngineTorque::DriveForce(const CarController& car, float drive, float engineRpm, float ratio, int gear,
                               bool shifting, float speedKmh) {
    // Torque is read at idle or above, so a standing car can pull away: by default 0.55 * 320 =
    // 176 N m at full throttle.
    float torque = drive * car.maxEngineTorque * CurveAt(car, std::max(engineRpm, car.idleRpm));
    if (shifting || engineRpm >= car.maxRpm) torque = 0;
    float limit = gear < 0 ? car.maxReverseSpeed : car.maxSpeed;
    torque *= Mathf::Clamp01((limit - std::fabs(speedKmh)) / 4);
    return torque * ratio * Efficiency / car.wheelRadius * (gear < 0 ? -1.0f : 1.0f);
}

float Steering::Lock(const CarController& car, float forwardSpeed) {
    float wheelBase = car.frontAxle + car.rearAxle;
    // The floor of 1 m/s avoids dividing by zero at rest. By default full lock holds up to about
    // 5.4 m/s, and at 20 m/s about 2.7 degrees remain.
    float fast = std::max(std::fabs(forwardSpeed), 1.0f);
    return std::min(car.maxSteerAngle,
                    std::atan(wheelBase * car.steerLateralAcceleration / (fast * fast)) * Mathf::Rad2Deg);
}

float Steering::Turn(const CarController& car, float angle, float steer, float forwardSpeed, float dt) {
    return Mathf::MoveTowards(angle, steer * Lock(car, forwardSpeed), car.steerSpeed * dt);
}

Vector3 Resistance::Force(const CarController& car, Vector3 velocity, float mass, float gravity) {
    float speed = velocity.Magnitude();
    if (speed <= 1e-3f) return Vector3::Zero();
    // Rolling resistance fades in up to 0.5 m/s; at full size it could push a nearly still car
    // back and forth around rest.
    float rolling = car.rollingResistance * mass * gravity * Mathf::Clamp01(speed / 0.5f);
    return velocity * (-(car.airDrag * speed * speed + rolling) / speed);
}

} // namespace Velmora::Platform
