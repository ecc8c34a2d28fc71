#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// The first car is always owned: its cover goes and the purchase is recorded.
class kocsi1megveve : public Platform::Behaviour {
    VELMORA_COMPONENT(kocsi1megveve)
public:
    Platform::Ref<Platform::GameObject> takaro1;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("takaro1", &kocsi1megveve::takaro1);
    }

    void OnStart() override;
};

} // namespace Velmora::Game
