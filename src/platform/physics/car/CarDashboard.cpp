/*
 * Turns the car's speed, revs and gear into texts and needle angles; without a car it shows 0, 0
 * and N.
 */
#include "platform/physics/car/CarDashboard.h"

#include "platform/core/Mathf.h"
#include "platform/physics/car/CarController.h"

#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(CarDashboard)

void CarDashboard::Refresh() {
    CarController* c = car;
    float kmh = c ? std::fabs(c->speed()) : 0.0f;
    float rpm = c ? c->rpm() : 0.0f;
    speedText = std::to_string(static_cast<int>(std::lround(kmh)));
    rpmText = std::to_string(static_cast<int>(std::lround(rpm)));
    gearText = c ? c->GearText() : "N";
    // With the default dial, 120 of 240 km/h is half the sweep from 120 to -120, so the needle
    // stands at 0 degrees.
    speedNeedleAngle =
        Mathf::Lerp(needleAngleAtZero, needleAngleAtEnd, speedDialEnd > 0 ? kmh / speedDialEnd : 0);
    rpmNeedleAngle = Mathf::Lerp(needleAngleAtZero, needleAngleAtEnd, rpmDialEnd > 0 ? rpm / rpmDialEnd : 0);
    if (GameObject* n = KMHNeedle1) n->transform().SetLocalEulerAngles({0, 0, speedNeedleAngle});
    if (GameObject* n = RPMNeedle1) n->transform().SetLocalEulerAngles({0, 0, rpmNeedleAngle});
}

} // namespace Velmora::Platform
