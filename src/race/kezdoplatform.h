/*
 * Declares the component that lays road pieces from its own position in steps of one piece length
 * and destroys itself once they are spawned.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Lays the first four road pieces, then leaves.
class kezdoplatform : public Platform::Behaviour {
    VELMORA_COMPONENT(kezdoplatform)
public:
    Platform::Ref<Platform::GameObject> Manager2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("Manager2", &kezdoplatform::Manager2);
    }

    // The spacing puts pieces at 0, 95.4, 190.8 and 286.2 ahead of the starter.
    static constexpr float PieceLength = 95.4f;
    void OnStart() override;
};

} // namespace Velmora::Game
