#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Plays its scene's music at the volume stored by the menu's slider. Apply, bound to the slider in
// the menu, lets the menu's own music follow the slider.
class musicload : public Platform::Behaviour {
    VELMORA_COMPONENT(musicload)
public:
    float vol = 0;

    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnStart() override;
    void Apply();
};

} // namespace Velmora::Game
