#include "ui/PanelSwitch.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/widgets/UiActions.h"

#include <algorithm>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(PanelSwitch)
VELMORA_UI_ACTION(PanelSwitch, Switch)

static bool Names(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.Get() == go; });
}

// Whether a panel another dialog switch opens is open now: one dialog at a time.
bool PanelSwitch::AnotherPanelOpen() const {
    std::vector<PanelSwitch*> switches;
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        switches.clear();
        go->GetComponents(switches);
        for (const PanelSwitch* s : switches)
            for (const auto& panel : s->show)
                if (s->dialog && panel && panel->activeInHierarchy() && !Names(show, panel.Get()) &&
                    !Names(hide, panel.Get()))
                    return true;
    }
    return false;
}

// Hides first, so a panel named in both lists ends up shown.
void PanelSwitch::Switch() {
    if (dialog && AnotherPanelOpen()) return;
    for (auto& go : hide)
        if (go) go->SetActive(false);
    for (auto& go : show)
        if (go) go->SetActive(true);
}

} // namespace Velmora::Game
