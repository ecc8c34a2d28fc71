#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Adds a fixed gift to the race coin total each time its scene opens.
class coin20k : public Platform::Behaviour {
    VELMORA_COMPONENT(coin20k)
public:
    int cc = 0;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("cc", &coin20k::cc);
    }

    void OnStart() override;
};

} // namespace Velmora::Game
