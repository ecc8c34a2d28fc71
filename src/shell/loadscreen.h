#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// A splash overlay that takes itself away two seconds after its scene starts.
class loadscreen : public Platform::Behaviour {
    VELMORA_COMPONENT(loadscreen)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr float ShowTime = 2;

    void OnStart() override;
    Platform::Routine Hide();
};

} // namespace Velmora::Game
