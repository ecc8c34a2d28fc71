/*
 * A coroutine hands the dashboard reader its two needles a tenth of a second after the start,
 * while each late update copies the reader's three texts into the HUD labels.
 */
#include "race/RaceDashboard.h"

#include "platform/core/GameObject.h"
#include "platform/physics/car/CarController.h"
#include "platform/physics/car/CarDashboard.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(RaceDashboard)

void RaceDashboard::OnStart() {
    StartRoutine(FindNeedles());
}

Routine RaceDashboard::FindNeedles() {
    co_await WaitSeconds(FindNeedlesAfter);
    if (auto* dash = GetComponent<CarDashboard>()) {
        dash->KMHNeedle1 = GameObject::FindWithTag("kmh");
        dash->RPMNeedle1 = GameObject::FindWithTag("rpm");
    }
}

// After the frame's updates, so the labels show this frame's reading.
void RaceDashboard::OnLateUpdate() {
    auto* dash = dash_.Of(gameObject());
    if (!dash) return;
    auto show = [](const Ref<Text>& label, const std::string& value) {
        // An unset label is skipped, and a label is written only when its text differs, so a
        // steady reading causes no writes.
        if (label && label->text != value) label->text = value;
    };
    show(speedLabel, dash->speedText);
    show(rpmLabel, dash->rpmText);
    show(gearLabel, dash->gearText);
}

} // namespace Velmora::Game
