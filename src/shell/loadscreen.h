#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// A splash overlay that takes itself away two seconds after its scene starts. It greets the program's start
// only: when its scene opens later (back from a race, or after the race the program started with) it goes
// at once.
class loadscreen : public Platform::Behaviour {
    VELMORA_COMPONENT(loadscreen)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr float ShowTime = 2;

    void OnStart() override;
    Platform::Routine Hide();
};

} // namespace Velmora::Game
