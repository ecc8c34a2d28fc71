#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Spins about its own up axis at a steady rate.
class rotatepower : public Platform::Behaviour {
    VELMORA_COMPONENT(rotatepower)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr float DegreesPerSecond = -50;
    void OnUpdate() override;
};

} // namespace Velmora::Game
