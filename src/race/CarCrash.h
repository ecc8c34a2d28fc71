#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// On the player's race car, beside the car controller: touching traffic ends the race. The car is pinned to
// the road, the score is banked, the view and the controls stop a second later and the race menu returns
// after five.
class CarCrash : public Platform::Behaviour {
    VELMORA_COMPONENT(CarCrash)
public:
    Platform::Ref<Platform::GameObject> camera1;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("camera1", &CarCrash::camera1);
    }

    static constexpr float StopControlsAfter = 1;
    static constexpr float MenuAfter = 5;
    static constexpr const char* MenuScene = "Dravikmenu";

    void OnStart() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    Platform::Routine StopControls();
    Platform::Routine BackToMenu();
};

} // namespace Velmora::Game
