#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector2.h"
#include "platform/widgets/Rect.h"

namespace Velmora::Platform {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// A widget the pointer can reach (buttons, sliders). Only an interactable one on an active object,
// itself enabled, takes input. The event system keeps its hover and press state; the front end
// reads State() or TintColor() for its looks.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("interactable", &Selectable::interactable);
        t.Field("normalColor", &Selectable::normalColor)
            .Field("highlightedColor", &Selectable::highlightedColor);
        t.Field("pressedColor", &Selectable::pressedColor).Field("selectedColor", &Selectable::selectedColor);
        t.Field("disabledColor", &Selectable::disabledColor);
    }

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    SelectionState State() const;
    Color TintColor() const;

    // Pointer input from the event system; the rectangle is the widget's own, in screen pixels.
    virtual void OnPointerDown(Vector2 /*point*/, const Rect& /*rect*/) {}
    virtual void OnPointerDrag(Vector2 /*point*/, const Rect& /*rect*/) {}
    // Pressed and released over the widget.
    virtual void OnPointerClick() {}
    // The submit key while selected.
    virtual void OnSubmit() { OnPointerClick(); }

    void OnDisable() override {
        hovered_ = false;
        pressed_ = false;
    }

private:
    friend class EventSystem;
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::SelectionState, "SelectionState",
             {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}})
