/*
 * Sets the follow camera's view distances at the start, while a coroutine waits half a second
 * before looking up the car to follow.
 */
#include "race/RaceCamera.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarCamera.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(RaceCamera)

std::array<float, 32> RaceCamera::CullDistances() {
    // The empty braces zero every layer that is not set below.
    std::array<float, 32> d{};
    d[9] = 300;
    d[11] = 300;
    d[10] = 60;
    d[13] = 50;
    d[14] = 1300;
    return d;
}

void RaceCamera::OnStart() {
    if (auto* follow = GetComponent<CarCamera>()) {
        follow->layerCullDistances = CullDistances();
        follow->ApplyCullDistances();
    }
    StartRoutine(FindCar());
}

Routine RaceCamera::FindCar() {
    co_await WaitSeconds(FindCarAfter);
    auto* follow = GetComponent<CarCamera>();
    GameObject* car = GameObject::FindWithTag(CarTag);
    // The lookup runs once: if either is absent now, no target is set later.
    if (follow && car) follow->SetTarget(&car->transform(), car->GetComponent<Rigidbody>());
}

} // namespace Velmora::Game
