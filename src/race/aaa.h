#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"

namespace Velmora::Game {

// Tilts with the phone: leans towards the device's sideways acceleration, easing most of the way each
// frame so sensor noise does not shake it.
class aaa : public Platform::Behaviour {
    VELMORA_COMPONENT(aaa)
public:
    Platform::Quaternion localRotation;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("localRotation", &aaa::localRotation);
    }

    static constexpr float Pitch = 20;
    static constexpr float RollPerG = -100;
    static constexpr float Ease = 0.8f;
    void OnUpdate() override;
};

} // namespace Velmora::Game
