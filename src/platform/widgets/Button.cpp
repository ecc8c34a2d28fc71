#include "platform/widgets/Button.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

} // namespace Velmora::Platform
