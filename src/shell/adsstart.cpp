#include "shell/adsstart.h"

#include "platform/services/Application.h"
#include "ui/GUIClickEventReceiver.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(adsstart)

void adsstart::OnCreate() {
    if (Application::internetReachability() != NetworkReachability::NotReachable) return;
    if (nincsnet) nincsnet->SetActive(true);
    StartRoutine("Example3", Example3());
}

Routine adsstart::Example3() {
    car = GameObject::FindWithTag(GUIClickEventReceiver::CarTag);
    co_await WaitSeconds(FreezeDelay);
    // A car placed after this scene object was created is found now.
    if (!car) car = GameObject::FindWithTag(GUIClickEventReceiver::CarTag);
    GUIClickEventReceiver::FreezeRace(car.Get());
}

} // namespace Velmora::Game
