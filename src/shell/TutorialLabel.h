#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// On the run menu's tutorial button (which calls the game manager's toggle): shows whether the next
// run opens with the tutorial stretch.
class TutorialLabel : public Platform::Behaviour {
    VELMORA_COMPONENT(TutorialLabel)
public:
    Platform::Ref<Platform::Text> label;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("label", &TutorialLabel::label);
    }

    void OnUpdate() override;
};

} // namespace Velmora::Game
