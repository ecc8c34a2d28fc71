/*
 * Works out a widget's look afresh on each call: State() returns the first case that holds, and
 * TintColor() maps that case to one of the color fields.
 */
#include "platform/widgets/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/EventSystem.h"

namespace Velmora::Platform {

SelectionState Selectable::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Being pressed without being hovered does not count as Pressed; it falls through to Selected
    // or Normal.
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    if (EventSystem::current && EventSystem::current->currentSelectedGameObject() == &gameObject())
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::TintColor() const {
    switch (State()) {
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Selected:
        return selectedColor;
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Normal:
        break;
    }
    return normalColor;
}

} // namespace Velmora::Platform
