#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>

namespace Velmora::Platform {

class CarController;

// Reads a car for its instruments: speed, revolutions and gear as texts, and the two needles'
// angles, turning the needle objects when it has them (about their own z, like a dial).
class CarDashboard : public Behaviour {
    VELMORA_COMPONENT(CarDashboard)
public:
    Ref<CarController> car;
    Ref<GameObject> KMHNeedle1;
    Ref<GameObject> RPMNeedle1;
    // The dials: the needle's angle at zero and at the dial's end, and what the end reads.
    float needleAngleAtZero = 120;
    float needleAngleAtEnd = -120;
    float speedDialEnd = 240;
    float rpmDialEnd = 8000;

    // Outputs, refreshed each frame.
    std::string speedText = "0";
    std::string rpmText = "0";
    std::string gearText = "N";
    float speedNeedleAngle = 0;
    float rpmNeedleAngle = 0;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("car", &CarDashboard::car)
            .Field("KMHNeedle1", &CarDashboard::KMHNeedle1)
            .Field("RPMNeedle1", &CarDashboard::RPMNeedle1);
        t.Field("needleAngleAtZero", &CarDashboard::needleAngleAtZero)
            .Field("needleAngleAtEnd", &CarDashboard::needleAngleAtEnd)
            .Field("speedDialEnd", &CarDashboard::speedDialEnd)
            .Field("rpmDialEnd", &CarDashboard::rpmDialEnd);
    }

    // Reads the car now (also done each frame).
    void Refresh();
    void OnUpdate() override { Refresh(); }
};

} // namespace Velmora::Platform
