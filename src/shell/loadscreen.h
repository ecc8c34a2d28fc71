#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// A splash overlay that takes itself away two seconds after its scene starts, shown once in a run of the
// program: when its scene comes back later it goes at once.
class loadscreen : public Platform::Behaviour {
    VELMORA_COMPONENT(loadscreen)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr float ShowTime = 2;

    void OnStart() override;
    Platform::Routine Hide();
};

} // namespace Velmora::Game
