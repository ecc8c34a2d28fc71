#pragma once

// The pieces of a car's drive, each reading the designer's figures on its CarController: the
// automatic gearbox, the engine's torque and revs, the steering and the road and air resistance.
// They know nothing of the physics world, so each can be checked on its own.

#include "platform/core/Vector3.h"

namespace Velmora::Platform {

class CarController;

// The automatic gearbox: which gear is in, when it shifts, and the overall ratio of each gear.
class Gearbox {
public:
    // 1.. forward gears, 0 neutral, -1 reverse.
    int gear() const { return gear_; }
    bool shifting() const { return shiftTimer_ > 0; }
    void Engage(int gear) { gear_ = gear; }
    // Gear and final drive together; neutral reads as the final drive alone.
    float Ratio(const CarController& car, int gear) const;
    float Ratio(const CarController& car) const { return Ratio(car, gear_); }
    // One physics step at this wheel speed: a shift under way runs on, otherwise a forward gear
    // goes up above the shift-up revs and down below the shift-down revs.
    void Update(const CarController& car, float wheelRpm, float dt);

private:
    int gear_ = 0;
    float shiftTimer_ = 0;
};

// The engine: its torque curve, the revs the counter shows and the force at the driven wheels.
struct EngineTorque {
    // The fraction of peak torque at those revs, read off the curve between idle and the limit.
    static float CurveAt(const CarController& car, float rpm);
    // The counter's next reading: it follows the road speed, revs with the throttle while the
    // clutch slips below idle speed, and drops to idle during a shift.
    static float NextRpm(const CarController& car, float shown, float engineRpm, float drive, bool shifting,
                         float dt);
    // The force along the car at the driven wheels (negative in reverse), none during a shift or
    // past the rev limit, fading out over the last 4 km/h before the governed speed.
    static float DriveForce(const CarController& car, float drive, float engineRpm, float ratio, int gear,
                            bool shifting, float speedKmh);
};

// Speed-sensitive steering.
struct Steering {
    // The wheel lock, degrees, that gives the chosen sideways acceleration at this forward speed
    // (m/s), never beyond full lock.
    static float Lock(const CarController& car, float forwardSpeed);
    // The front wheels' next angle, turning towards the input at the steering speed.
    static float Turn(const CarController& car, float angle, float steer, float forwardSpeed, float dt);
};

// Air drag and rolling resistance.
struct Resistance {
    // The force against the velocity of a car of that mass under that gravity; none at rest.
    static Vector3 Force(const CarController& car, Vector3 velocity, float mass, float gravity);
};

} // namespace Velmora::Platform
