#include "platform/physics/car/PedalButton.h"

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(PedalButton)

void PedalButton::OnUpdate() {
    float step = sensitivity * Time::deltaTime();
    input = Mathf::Clamp01(input + (pressing ? step : -step));
}

} // namespace Velmora::Platform
