#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/Transform.h"
#include "platform/physics/car/CarParts.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::Platform {

class Rigidbody;
struct BodyProxy;

// Drives a car body on four ray-cast wheels: an engine with a torque curve, an automatic
// gearbox, brakes and speed-sensitive steering. Whatever drives the car (a player's keys, pedal
// buttons, an autopilot) writes the three inputs; the controller reads them each physics step.
// Needs a Rigidbody on the same object; the body's origin is its centre of mass.
class CarController : public Behaviour {
    VELMORA_COMPONENT(CarController)
public:
    CarController();
    ~CarController() override;

    // Inputs, each physics step. Throttle 0..1 drives forward; below 0 it brakes, and once the
    // car stands it reverses. Steer -1 (left) .. 1 (right). Brake 0..1.
    float throttleInput = 0;
    float steerInput = 0;
    float brakeInput = 0;
    // Off: the inputs are ignored and the car coasts, wheels straight, braked by offBrake (0..1).
    bool canControl = true;
    float offBrake = 0;

    // Wheels: visual wheel objects, optional. Where given, their rest positions (in the car's
    // frame) are the wheels' mounting points and they are turned and spun to match.
    Ref<Transform> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
    // Mounting points used for wheels without an object: half the track, the height in the car's
    // frame, and the distances of the front and rear axles from the centre.
    float halfTrack = 0.78f;
    float wheelHeight = 0.45f;
    float frontAxle = 1.35f;
    float rearAxle = 1.3f;
    float wheelRadius = 0.34f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30;     // per unit of mass
    float suspensionCompression = 3.3f; // damping, per unit of mass
    float suspensionRelaxation = 5.5f;  // damping, per unit of mass
    float tyreGrip = 1.6f;
    float rollInfluence = 0.08f;

    // Engine: torque in N m at its peak; the curve gives the fraction of it at evenly spaced
    // revolutions from idleRpm to maxRpm.
    float maxEngineTorque = 320;
    std::vector<float> torqueCurve{0.55f, 0.72f, 0.86f, 0.96f, 1.0f, 0.97f, 0.9f, 0.78f};
    float idleRpm = 900;
    float maxRpm = 7000;
    // Gearbox: forward ratios, the final drive and when the automatic shifts.
    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.78f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.7f;
    float shiftUpRpm = 6400;
    float shiftDownRpm = 2600;
    float shiftTime = 0.2f;
    bool rearWheelDrive = true;
    // Top speed the engine is governed to, km/h.
    float maxSpeed = 200;
    float maxReverseSpeed = 30;
    // Brakes: force in N for the whole car at full brake; a little engine braking off throttle.
    float brakeForce = 13000;
    float engineBraking = 600;
    // Resistance: air drag per (m/s)^2 and rolling resistance as a fraction of weight.
    float airDrag = 0.42f;
    float rollingResistance = 0.015f;
    // Steering: wheel lock at a standstill, the sideways grip the steering is scaled to at speed
    // (m/s^2, so lane changes feel the same quick-but-calm at any speed) and how fast the wheels
    // turn towards the input (degrees per second).
    float maxSteerAngle = 32;
    float steerLateralAcceleration = 7;
    float steerSpeed = 120;

    static void Describe(TypeBuilder& t);

    Rigidbody* rigidbody() const;
    // Forward speed in km/h; negative when rolling backwards.
    float speed() const { return speedKmh_; }
    float rpm() const { return rpm_; }
    // 1.. forward gears, 0 neutral (no body yet), -1 reverse.
    int gear() const { return gearbox_.gear(); }
    // "R", "N" or the gear's number.
    std::string GearText() const;
    bool shifting() const { return gearbox_.shifting(); }
    // Front wheels' angle, degrees, positive to the right.
    float steerAngle() const { return steerAngle_; }
    int wheelsOnGround() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    struct Vehicle;
    void Build();
    void Release();
    BodyProxy* VehicleBody() const;
    // Throttle against the direction of travel brakes first; from a standstill it picks the gear.
    // Returns the drive, 0..1, and raises `brake` where the throttle brakes.
    float ReadThrottle(float throttle, float forwardSpeed, float& brake);

    std::unique_ptr<Vehicle> vehicle_;
    float speedKmh_ = 0;
    float rpm_ = 0;
    Gearbox gearbox_;
    float steerAngle_ = 0;
    // Looked up by every physics step and frame.
    mutable CachedComponent<Rigidbody> body_;
};

} // namespace Velmora::Platform
