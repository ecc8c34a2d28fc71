#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioClipRef.h"
#include "platform/media/ParticleSystem.h"

namespace Velmora::Platform {
class Rigidbody;
}

namespace Velmora::Game {

// On the player's race car, beside the car controller: touching traffic ends the race. The car is pinned to
// the road, the score is banked, the view and the controls stop a second later and the race menu returns
// after five.
class CarCrash : public Platform::Behaviour {
    VELMORA_COMPONENT(CarCrash)
public:
    Platform::Ref<Platform::GameObject> camera1;
    // What the player sees and hears at the contact: sparks, a crash sound (on the car's audio source) and a
    // short shake of the view.
    Platform::Ref<Platform::ParticleSystem> sparks;
    Platform::AudioClipRef crashSound;
    float shake = 0.35f;
    float shakeTime = 0.5f;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("camera1", &CarCrash::camera1);
        t.Field("sparks", &CarCrash::sparks).Field("crashSound", &CarCrash::crashSound);
        t.Field("shake", &CarCrash::shake).Field("shakeTime", &CarCrash::shakeTime);
    }

    static constexpr float StopControlsAfter = 1;
    // At the contact the car drops to this share of the speed of the car it hit.
    static constexpr float ReboundShare = 0.6f;
    static constexpr float MenuAfter = 5;
    static constexpr const char* MenuScene = "Dravikmenu";

    void OnStart() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void Effects();
    void StandOff(Platform::Rigidbody& body, const Platform::Collider& hit);
    Platform::Routine StopControls();
    Platform::Routine BackToMenu();
};

} // namespace Velmora::Game
