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
};

} // namespace Velmora::Player
