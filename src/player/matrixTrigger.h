#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Player {

// A decorative volume: the player passing through plays its sound and its "matrix_up" clip.
class matrixTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(matrixTrigger)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Player
