#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Sets the stored no-adverts flag when its scene opens.
class adblock : public Platform::Behaviour {
    VELMORA_COMPONENT(adblock)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr const char* Key = "noad";

    void OnStart() override;
};

} // namespace Velmora::Game
