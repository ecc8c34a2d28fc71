/*
 * Polls one key on each update and, on the frame it goes down, runs the Press of the Button on the
 * same object.
 */
#include "platform/widgets/ButtonShortcut.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Input.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(ButtonShortcut)

void ButtonShortcut::OnUpdate() {
    if (key == Key::None || !Input::GetKeyDown(key)) return;
    if (auto* button = GetComponent<Button>(); button && button->IsInteractable()) button->Press();
}

} // namespace Velmora::Platform
