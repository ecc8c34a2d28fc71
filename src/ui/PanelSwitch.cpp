#include "ui/PanelSwitch.h"

#include "platform/widgets/UiActions.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(PanelSwitch)
VELMORA_UI_ACTION(PanelSwitch, Switch)

// Hides first, so a panel named in both lists ends up shown.
void PanelSwitch::Switch() {
    for (auto& go : hide)
        if (go) go->SetActive(false);
    for (auto& go : show)
        if (go) go->SetActive(true);
}

} // namespace Velmora::Game
