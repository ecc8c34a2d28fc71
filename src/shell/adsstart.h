#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Without an internet connection a race does not run: the notice is shown and the race freezes
// a moment later, until the player resumes it through the pause buttons.
class adsstart : public Platform::Behaviour {
    VELMORA_COMPONENT(adsstart)
public:
    Platform::Ref<Platform::GameObject> nincsnet;
    Platform::Ref<Platform::GameObject> car;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("nincsnet", &adsstart::nincsnet);
    }

    static constexpr float FreezeDelay = 1.1f;

    void OnCreate() override;
    Platform::Routine Example3();
};

} // namespace Velmora::Game
