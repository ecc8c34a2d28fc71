#pragma once

#include "platform/core/Behaviour.h"

#include <array>

namespace Velmora::Game {

// Beside the package's follow camera in a race scene: gives the camera its per-layer view distances and, once
// the scene has settled, hands it the player's car (tagged "kocsi") and its body.
class RaceCamera : public Platform::Behaviour {
    VELMORA_COMPONENT(RaceCamera)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr float FindCarAfter = 0.5f;
    static constexpr const char* CarTag = "kocsi";
    // Traffic and the small things by the road stop being drawn early; the far scenery stays.
    static std::array<float, 32> CullDistances();

    void OnStart() override;

private:
    Platform::Routine FindCar();
};

} // namespace Velmora::Game
