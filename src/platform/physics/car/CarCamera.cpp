/*
 * Places a chase view behind a car once per frame, after the frame's ordinary updates. Follow does
 * the work: it eases a remembered yaw and height towards the car's, derives the position from
 * them, adds any shake, then aims and widens the view. A snap skips the easing, and happens at
 * start, on request or when the target differs from the one last followed.
 */
#include "platform/physics/car/CarCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/media/Camera.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(CarCamera)

void CarCamera::SetTarget(Transform* car, Rigidbody* body) {
    target = car;
    targetBody = body ? body : (car ? car->GetComponent<Rigidbody>() : nullptr);
    Snap();
}

void CarCamera::ApplyCullDistances() {
    if (auto* cam = GetComponent<Camera>()) cam->layerCullDistances = layerCullDistances;
}

void CarCamera::Shake(float amount, float seconds) {
    // A new shake replaces the one still running; a time of zero or less ends it.
    shakeAmount_ = amount;
    shakeTime_ = shakeLeft_ = std::max(seconds, 0.0f);
}

void CarCamera::Snap() {
    Follow(0, true);
}

void CarCamera::OnStart() {
    if (auto* cam = GetComponent<Camera>()) baseFieldOfView_ = cam->fieldOfView;
    ApplyCullDistances();
    Snap();
}

void CarCamera::OnLateUpdate() {
    // Catches a target assigned directly to the field, without SetTarget.
    Follow(Time::deltaTime(), followed_ != target.Get());
}

void CarCamera::Follow(float dt, bool snap) {
    Transform* car = target;
    // Recorded even when null, so a car that returns after a gap is snapped to.
    followed_ = car;
    if (!car) return;
    Vector3 carPos = car->position();
    Vector3 forward = car->forward();
    float speed = targetBody ? targetBody->velocity().Magnitude() : 0.0f;
    float wantedYaw = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    float wantedHeight = carPos.y + height;
    if (snap) {
        yaw_ = wantedYaw;
        height_ = wantedHeight;
    } else {
        // Exponential easing, so the chase feels the same at any frame rate.
        yaw_ = Mathf::LerpAngle(yaw_, wantedYaw, 1 - std::exp(-rotationDamping * dt));
        height_ = Mathf::Lerp(height_, wantedHeight, 1 - std::exp(-heightDamping * dt));
    }
    float back = distance + distancePerSpeed * speed;
    Vector3 behind = Quaternion::Euler(0, yaw_, 0) * Vector3::Forward();
    Vector3 position = carPos - behind * back;
    position.y = height_;
    if (shakeLeft_ > 0) {
        // A quick wobble on two unrelated frequencies, no random draws: a shaken race replays the same.
        shakeLeft_ = std::max(shakeLeft_ - dt, 0.0f);
        // The strength falls linearly: an amount of 0.5 over 2 seconds is down to 0.25 with 1
        // second left. shakeTime_ can't be zero here, since shakeLeft_ started equal to it.
        float k = shakeAmount_ * shakeLeft_ / shakeTime_, t = shakeLeft_ * 60;
        position += Vector3{std::sin(t * 1.7f), std::sin(t * 2.3f + 1), 0} * k;
    }
    transform().SetPosition(position);
    // Aimed after the shake, so the wobble shifts the camera while the look point stays steady.
    Vector3 look = carPos + Vector3::Up() * lookAtHeight + forward * (lookAhead + lookAheadPerSpeed * speed);
    transform().LookAt(look);
    if (fieldOfViewPerSpeed > 0 && baseFieldOfView_ > 0)
        if (auto* cam = camera_.Of(gameObject()))
            cam->fieldOfView =
                baseFieldOfView_ +
                std::clamp(fieldOfViewPerSpeed * (speed - speedForWiderView), 0.0f, maxFieldOfViewGain);
}

} // namespace Velmora::Platform
