#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// A one-off scoring volume beside a fixed obstacle: passing it scores once and removes it.
class rendeltun : public Platform::Behaviour {
    VELMORA_COMPONENT(rendeltun)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }
    void OnTriggerExit(Platform::Collider& other) override;
};

} // namespace Velmora::Game
