#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/Ref.h"

namespace Velmora::Platform {

class CarController;
class PedalButton;

// The player's controls for the car controller on the same object: keys (W or up for throttle, S
// or down to brake and then reverse, A/D or left/right to steer, space to brake), a gamepad (right
// trigger or south button throttle, left trigger brake, left stick steers), the device's tilt
// (sideways acceleration steers; on a desktop the arrow keys emulate it) and on-screen pedal buttons.
// The controls take over the car while any of them is in use; let go, they release it once and leave
// the car to whatever else drives it (an autopilot), so a headless run without devices is unaffected.
class CarPlayerInput : public Behaviour {
    VELMORA_COMPONENT(CarPlayerInput)
public:
    Ref<PedalButton> gasPedal;
    Ref<PedalButton> brakePedal;
    bool useTilt = true;
    // Steering per g of sideways acceleration, and the tilt below which the car goes straight.
    float tiltSteering = 2.5f;
    float tiltDeadZone = 0.06f;
    // Key steering eases towards full lock at this rate per second (and back when let go); the rate and the
    // lock fall as the speed rises, halved at gentleSteerSpeed (m/s), so a tap at speed is a lane change.
    float keySteerRate = 5;
    float gentleSteerSpeed = 25;
    // Keys and the stick self-centre: let go, the car steers back to the heading it started with (the
    // road's), by this much steering per degree off it. Tilt steers as it is held, without centring.
    float selfCentring = 0.1f;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("gasPedal", &CarPlayerInput::gasPedal).Field("brakePedal", &CarPlayerInput::brakePedal);
        t.Field("useTilt", &CarPlayerInput::useTilt).Field("tiltSteering", &CarPlayerInput::tiltSteering);
        t.Field("tiltDeadZone", &CarPlayerInput::tiltDeadZone)
            .Field("keySteerRate", &CarPlayerInput::keySteerRate)
            .Field("gentleSteerSpeed", &CarPlayerInput::gentleSteerSpeed)
            .Field("selfCentring", &CarPlayerInput::selfCentring);
    }

    // Whether the controls drove the car in the last physics step.
    bool inControl() const { return inControl_; }

    void OnStart() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    float Centring() const;
    float keySteer_ = 0;
    bool inControl_ = false;
    // Keys or the stick steered last, so letting go straightens the car.
    bool centring_ = false;
    float straightYaw_ = 0;
    CachedComponent<CarController> car_;
};

} // namespace Velmora::Platform
