#include "platform/widgets/Button.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/UiActions.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!IsInteractable()) return false;
    // A copy: a call may change the button's own list.
    std::vector<UiCall> calls = onClickCalls;
    for (const UiCall& c : calls) UiActions::Invoke(c, "Button \"" + gameObject().name + "\" onClick");
    onClick.Raise();
    return true;
}

void Button::OnCreate() {
    UiActions::Validate(onClickCalls, gameObject(), "onClick");
}

} // namespace Velmora::Platform
