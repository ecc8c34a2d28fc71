#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Key.h"

namespace Velmora::Platform {

// A key that presses the button on the same object, as a click would (Escape for a pause button).
// Nothing happens while the button cannot be clicked.
class ButtonShortcut : public Behaviour {
    VELMORA_COMPONENT(ButtonShortcut)
public:
    Key key = Key::None;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("key", &ButtonShortcut::key);
    }

    void OnUpdate() override;
};

} // namespace Velmora::Platform
