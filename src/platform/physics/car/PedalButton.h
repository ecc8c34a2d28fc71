#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Platform {

// An on-screen pedal: its input rises towards 1 while it is held and falls back to 0 when let
// go, at `sensitivity` per second of game time.
class PedalButton : public Behaviour {
    VELMORA_COMPONENT(PedalButton)
public:
    float input = 0;
    float sensitivity = 3;
    bool pressing = false;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("input", &PedalButton::input)
            .Field("sensitivity", &PedalButton::sensitivity)
            .Field("pressing", &PedalButton::pressing);
    }

    // Pointer down and up on the button.
    void OnPointerDown() { pressing = true; }
    void OnPointerUp() { pressing = false; }
    void OnUpdate() override;
};

} // namespace Velmora::Platform
