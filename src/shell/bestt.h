#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// The best score as this process knows it: 0 until a race scene has loaded or set it.
class bestt : public Platform::Behaviour {
    VELMORA_COMPONENT(bestt)
public:
    Platform::Ref<Platform::Text> best;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("best", &bestt::best);
    }

    void OnStart() override;
};

} // namespace Velmora::Game
