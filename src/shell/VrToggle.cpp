#include "shell/VrToggle.h"

#include "platform/services/VrLayer.h"
#include "platform/widgets/UiActions.h"
#include "shell/vr.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(VrToggle)
VELMORA_UI_ACTION(VrToggle, Toggle)

// The starter turns the view on a frame after the click, so the label follows the layer itself.
void VrToggle::OnUpdate() {
    if (!label) return;
    const char* text = VrLayer::enabled() ? "VR: ON" : "VR: OFF";
    if (label->text != text) label->text = text;
}

void VrToggle::Toggle() {
    if (VrLayer::enabled()) {
        VrLayer::SetEnabled(false);
    } else if (starter && !starter->activeSelf()) {
        starter->SetActive(true);
    } else {
        VrLayer::LoadDeviceByName(vr::Device);
        VrLayer::SetEnabled(true);
    }
}

} // namespace Velmora::Game
