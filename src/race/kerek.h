#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Moves forward along the world's z axis after every frame, without physics.
class kerek : public Platform::Behaviour {
    VELMORA_COMPONENT(kerek)
public:
    float speed = 0; // world units per second

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("speed", &kerek::speed);
    }

    void OnLateUpdate() override;
};

} // namespace Velmora::Game
