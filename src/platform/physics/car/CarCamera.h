#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/Transform.h"

#include <array>

namespace Velmora::Platform {

class Camera;
class Rigidbody;

// A chase view: stays behind and above its target car, swinging round after it smoothly, and
// looks a little ahead of it. Disabled, it stays where it is.
class CarCamera : public Behaviour {
    VELMORA_COMPONENT(CarCamera)
public:
    // The car followed, and its body (read for its speed; optional).
    Ref<Transform> target;
    Ref<Rigidbody> targetBody;
    float distance = 6.5f;
    float height = 2.4f;
    float lookAtHeight = 1.0f;
    // How far ahead of the car the view looks, and how much further at speed, per m/s.
    float lookAhead = 2;
    float lookAheadPerSpeed = 0.05f;
    // Pull-back at speed, per m/s.
    float distancePerSpeed = 0.02f;
    // Larger follows more tightly: per second.
    float rotationDamping = 3.5f;
    float heightDamping = 4;
    // A sense of speed: the Camera's field of view widens by this many degrees per m/s above
    // speedForWiderView, by at most maxFieldOfViewGain.
    float fieldOfViewPerSpeed = 0;
    float speedForWiderView = 15;
    float maxFieldOfViewGain = 10;
    // Per-layer draw distances applied to the Camera on this object at start and on Apply; 0 is no limit.
    std::array<float, 32> layerCullDistances{};

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("target", &CarCamera::target).Field("targetBody", &CarCamera::targetBody);
        t.Field("distance", &CarCamera::distance)
            .Field("height", &CarCamera::height)
            .Field("lookAtHeight", &CarCamera::lookAtHeight)
            .Field("lookAhead", &CarCamera::lookAhead)
            .Field("lookAheadPerSpeed", &CarCamera::lookAheadPerSpeed)
            .Field("distancePerSpeed", &CarCamera::distancePerSpeed);
        t.Field("rotationDamping", &CarCamera::rotationDamping)
            .Field("heightDamping", &CarCamera::heightDamping);
        t.Field("fieldOfViewPerSpeed", &CarCamera::fieldOfViewPerSpeed)
            .Field("speedForWiderView", &CarCamera::speedForWiderView)
            .Field("maxFieldOfViewGain", &CarCamera::maxFieldOfViewGain);
    }

    // Follows this car from now on, jumping straight to the chase position.
    void SetTarget(Transform* car, Rigidbody* body = nullptr);
    // Copies layerCullDistances to the Camera on this object.
    void ApplyCullDistances();
    // Puts the view straight at its chase position.
    void Snap();
    // Shakes the view by up to `amount` units, dying away over `seconds`.
    void Shake(float amount, float seconds);

    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Follow(float dt, bool snap);
    const Transform* followed_ = nullptr;
    float yaw_ = 0;
    float height_ = 0;
    float baseFieldOfView_ = -1;
    float shakeAmount_ = 0;
    float shakeTime_ = 0;
    float shakeLeft_ = 0;
    CachedComponent<Camera> camera_;
};

} // namespace Velmora::Platform
