#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// Plays its sound when the player drives into its volume.
class matrix : public Platform::Behaviour {
    VELMORA_COMPONENT(matrix)
public:
    int playerLayer = 0;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("playerLayer", &matrix::playerLayer);
    }

    void OnCreate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Game
