#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::Player {

// The follow camera. The game manager switches it off while a revive moves the player back, so the
// camera does not sweep along the jump.
class CameraController : public Platform::Behaviour, public Platform::Singleton<CameraController> {
    VELMORA_COMPONENT(CameraController)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;

    // An obstacle hit: the view trembles briefly.
    virtual void Shake() {}
    // The track was lowered by amount after a slope: the camera goes down with the vehicle.
    virtual void TransitionHeight(float amount);
};

} // namespace Velmora::Player
