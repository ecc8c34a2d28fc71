#pragma once

#include "platform/widgets/Selectable.h"

namespace Velmora::Platform {

// An on-screen pedal: its input rises towards 1 while it is held and falls back to 0 when let
// go, at `sensitivity` per second of game time. A press of the pointer on it holds it; code (a
// key) may hold it too by setting `pressing`.
class PedalButton : public Selectable {
    VELMORA_COMPONENT(PedalButton)
public:
    float input = 0;
    float sensitivity = 3;
    bool pressing = false;

    static void Describe(TypeBuilder& t) {
        Selectable::Describe(t);
        t.Field("input", &PedalButton::input)
            .Field("sensitivity", &PedalButton::sensitivity)
            .Field("pressing", &PedalButton::pressing);
    }

    // Pointer down and up on the button.
    void OnPointerDown() { pressing = true; }
    void OnPointerUp() { pressing = false; }
    void OnPointerDown(Vector2, const Rect&) override { OnPointerDown(); }
    void OnUpdate() override;

private:
    bool heldByPointer_ = false;
};

} // namespace Velmora::Platform
