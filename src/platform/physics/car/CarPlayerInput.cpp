/*
 * Merges keys, gamepad, pedal buttons and tilt into one throttle, brake and steer each physics
 * step and writes them to the car. For gas and brake the strongest device wins. Steering goes by
 * rank: the stick replaces the keys, tilt acts only when neither steers, and centring only when
 * nothing else does. Centring relies on the heading stored by OnStart.
 */
#include "platform/physics/car/CarPlayerInput.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/car/CarController.h"
#include "platform/physics/car/PedalButton.h"
#include "platform/widgets/Input.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(CarPlayerInput)

namespace {
float Held(Key a, Key b) {
    return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f;
}
} // namespace

void CarPlayerInput::OnStart() {
    Vector3 f = transform().forward();
    // Yaw is 0 along +z and 90 degrees along +x.
    straightYaw_ = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Steering back towards the starting heading; 0 once the car is straight again.
float CarPlayerInput::Centring() const {
    Vector3 f = transform().forward();
    float off = Mathf::DeltaAngle(straightYaw_, std::atan2(f.x, f.z) * Mathf::Rad2Deg);
    // By default 5 degrees off gives half steering back and 10 or more gives all of it. The exact
    // 0 within 0.1 degrees lets OnFixedUpdate end the centring and release the car.
    return std::fabs(off) < 0.1f ? 0.0f : Mathf::Clamp(-selfCentring * off, -1.0f, 1.0f);
}

void CarPlayerInput::OnDisable() {
    // Inputs are cleared only if these controls wrote them last, so another driver's values
    // survive.
    if (!inControl_) return;
    if (auto* car = GetComponent<CarController>()) car->throttleInput = car->steerInput = car->brakeInput = 0;
    inControl_ = false;
    keySteer_ = 0;
}

void CarPlayerInput::OnFixedUpdate() {
    auto* car = car_.Of(gameObject());
    if (!car) return;
    float dt = Time::fixedDeltaTime();

    float gas = Held(Key::W, Key::UpArrow);
    float brake = std::max(Held(Key::S, Key::DownArrow), Held(Key::Space, Key::Space));
    float keyTarget = Held(Key::D, Key::RightArrow) - Held(Key::A, Key::LeftArrow);
    float speed = std::fabs(car->speed()) / 3.6f;
    if (keyTarget != 0 || keySteer_ != 0) {
        // By default, at 25 m/s gentle is 2, so the lock is 0.5 and the rate 2.5 per second:
        // holding a key reaches the lock in 0.2 s.
        float gentle = 1 + speed / std::max(gentleSteerSpeed, 0.1f);
        float step = keySteerRate * dt / gentle;
        float lock = 1 / gentle;
        // On release the last partial step lands on exactly 0. Overshooting would leave a small
        // steer that flips sign and keeps the car under control here.
        keySteer_ = keyTarget != 0
                        ? Mathf::Clamp(keySteer_ + keyTarget * step, -lock, lock)
                        : (std::fabs(keySteer_) <= step ? 0.0f : keySteer_ - std::copysign(step, keySteer_));
    }
    float steer = keySteer_;
    if (Input::gamepadConnected()) {
        gas = std::max({gas, Input::GetAxis(GamepadAxis::RightTrigger),
                        Input::GetButton(GamepadButton::South) ? 1.0f : 0.0f});
        brake = std::max(brake, Input::GetAxis(GamepadAxis::LeftTrigger));
        float stick = Input::GetAxis(GamepadAxis::LeftX);
        if (std::fabs(stick) > 0.15f) steer = stick;
    }
    if (steer != 0) centring_ = true;
    if (const PedalButton* p = gasPedal.Get()) gas = std::max(gas, p->input);
    if (const PedalButton* p = brakePedal.Get()) brake = std::max(brake, p->input);
    if (useTilt && steer == 0) {
        // Taking the dead zone off the tilt makes steering start from 0 at its edge: a tilt of
        // 0.16 gives 0.10 * 2.5 = 0.25.
        float tilt = Input::acceleration().x;
        if (std::fabs(tilt) > tiltDeadZone)
            steer = Mathf::Clamp((tilt - std::copysign(tiltDeadZone, tilt)) * tiltSteering, -1.0f, 1.0f);
        if (steer != 0) centring_ = false;
    }
    // A car that stands cannot turn back: the centring ends with it.
    if (steer == 0 && centring_) {
        steer = speed < 1 ? 0.0f : Centring();
        centring_ = steer != 0;
    }

    bool used = gas > 0 || brake > 0 || steer != 0;
    if (!used && !inControl_) return;
    // The last step of use writes the release, so nothing stays pressed.
    inControl_ = used;
    // Braking at a standstill reverses, as the controller's throttle below zero does.
    car->throttleInput = gas > 0 ? gas : (brake > 0 && car->speed() < 1 ? -brake : 0.0f);
    // Gas overrides the brake. The speed is signed, so a car rolling backwards also counts as
    // below 1 km/h, and holding the brake goes on reversing it.
    car->brakeInput = gas > 0 || car->speed() < 1 ? 0.0f : brake;
    car->steerInput = steer;
}

} // namespace Velmora::Platform
