#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::InfiniteObjects {
class PlatformObject;
}

namespace Velmora::Player {

// On a junction platform: turns the player once per passage, towards the junction's branch (a
// coin toss where there are two).
class TurnTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(TurnTrigger)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnStart() override;
    void OnEnable() override { hasTurned = false; }
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    Platform::Ref<InfiniteObjects::PlatformObject> platform;
    bool hasTurned = false;
};

} // namespace Velmora::Player
