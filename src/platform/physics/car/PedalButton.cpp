#include "platform/physics/car/PedalButton.h"

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(PedalButton)

void PedalButton::OnUpdate() {
    // The event system ends a press without a call of its own: let go when it does.
    if (heldByPointer_ && !IsPressed()) pressing = false;
    heldByPointer_ = IsPressed();
    float step = sensitivity * Time::deltaTime();
    input = Mathf::Clamp01(input + (pressing ? step : -step));
}

} // namespace Velmora::Platform
