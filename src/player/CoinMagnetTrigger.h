#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Player {

// On the vehicle's magnet volume, switched on while the coin magnet runs: every coin it reaches
// flies to the player.
class CoinMagnetTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(CoinMagnetTrigger)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Player
