#pragma once

#include "platform/core/Event.h"
#include "platform/widgets/Selectable.h"

namespace Velmora::Platform {

// A push button: a click raises onClick.
class Button : public Selectable {
    VELMORA_COMPONENT(Button)
public:
    Event<> onClick;

    static void Describe(TypeBuilder& t) { Selectable::Describe(t); }

    // Clicks the button as the pointer would; false (and no event) when it is not interactable.
    bool Press();
    void OnPointerClick() override { Press(); }
};

} // namespace Velmora::Platform
