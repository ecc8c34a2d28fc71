#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Hides a button (the no-adverts offer) once the no-adverts flag is set.
class adblokkvane : public Platform::Behaviour {
    VELMORA_COMPONENT(adblokkvane)
public:
    Platform::Ref<Platform::GameObject> gomb;
    int vanad = 0;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("gomb", &adblokkvane::gomb);
    }

    void OnStart() override;
};

} // namespace Velmora::Game
