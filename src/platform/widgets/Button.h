#pragma once

#include "platform/core/Event.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/UiCall.h"

#include <vector>

namespace Velmora::Platform {

// A push button. A click makes the calls bound in scene data (`onClickCalls`, the field "onClick"),
// then raises onClick for listeners added in code.
class Button : public Selectable {
    VELMORA_COMPONENT(Button)
public:
    Event<> onClick;
    std::vector<UiCall> onClickCalls;

    static void Describe(TypeBuilder& t) {
        Selectable::Describe(t);
        t.Field("onClick", &Button::onClickCalls);
    }

    // Clicks the button as the pointer would; false (and no event) when it is not interactable.
    bool Press();
    void OnPointerClick() override { Press(); }
    void OnCreate() override;
};

} // namespace Velmora::Platform
