#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Player {

// A pit volume: the player falling in ends the run.
class DeathTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(DeathTrigger)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Player
