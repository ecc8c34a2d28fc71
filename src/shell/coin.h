#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// The race menu's best score and coin total, and the four lock objects the total opens.
class coin : public Platform::Behaviour {
    VELMORA_COMPONENT(coin)
public:
    Platform::Ref<Platform::Text> Cointext;
    Platform::Ref<Platform::Text> Cointext2;
    Platform::Ref<Platform::GameObject> bl1;
    Platform::Ref<Platform::GameObject> bl2;
    Platform::Ref<Platform::GameObject> bl3;
    Platform::Ref<Platform::GameObject> bl4;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("Cointext", &coin::Cointext).Field("Cointext2", &coin::Cointext2);
        t.Field("bl1", &coin::bl1).Field("bl2", &coin::bl2).Field("bl3", &coin::bl3).Field("bl4", &coin::bl4);
    }

    void OnStart() override;
};

} // namespace Velmora::Game
