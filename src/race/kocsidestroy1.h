#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// On every traffic car: once the player has passed it, it scores the pass and reappears far ahead.
class kocsidestroy1 : public Platform::Behaviour {
    VELMORA_COMPONENT(kocsidestroy1)
public:
    Platform::Ref<Platform::GameObject> Manager;
    Platform::Ref<Platform::GameObject> obj;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("Manager", &kocsidestroy1::Manager).Field("obj", &kocsidestroy1::obj);
    }

    static constexpr float Ahead = 620;
    static constexpr float Spread = 33;
    void OnStart() override;
    void OnTriggerExit(Platform::Collider& other) override;
};

} // namespace Velmora::Game
