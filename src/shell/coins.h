#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// Shows the run mode's stored coin total (not the race's), refreshed every frame.
class coins : public Platform::Behaviour {
    VELMORA_COMPONENT(coins)
public:
    Platform::Ref<Platform::Text> statsCoinsText;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("statsCoinsText", &coins::statsCoinsText);
    }

    void OnUpdate() override;

private:
    int shown_ = -1;
};

} // namespace Velmora::Game
