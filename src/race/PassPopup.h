#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/widgets/Text.h"

namespace Velmora::Platform {
class UiRect;
}

namespace Velmora::Game {

// On a HUD label: each time the race score rises, shows what it rose by ("+10") and lets it drift up and fade
// over `duration` seconds, so every pass is felt. The start bonus and the frozen score after a crash show
// none.
class PassPopup : public Platform::Behaviour {
    VELMORA_COMPONENT(PassPopup)
public:
    Platform::Ref<Platform::Text> label;
    float duration = 0.7f;
    float rise = 40; // canvas units the label drifts up over its time

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("label", &PassPopup::label)
            .Field("duration", &PassPopup::duration)
            .Field("rise", &PassPopup::rise);
    }

    void OnUpdate() override;

private:
    int seen_ = -1;
    float shown_ = -1; // seconds since the last rise; below 0 when nothing shows
    float baseY_ = 0;
    float baseAlpha_ = 1;
    Platform::CachedComponent<Platform::UiRect> rect_;
};

} // namespace Velmora::Game
