#include "race/CarCrash.h"

#include "platform/core/Layers.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarCamera.h"
#include "platform/physics/car/CarController.h"
#include "race/dragon.h"
#include "shell/Manager_Game.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(CarCrash)

void CarCrash::OnStart() {
    camera1 = GameObject::FindWithTag("MainCamera");
}

void CarCrash::OnTriggerEnter(Collider& other) {
    if (other.gameObject().layer() != Layers::NameToLayer("kocsi")) return;
    if (auto* body = GetComponentInParent<Rigidbody>())
        body->SetConstraints(int(RigidbodyConstraints::FreezePositionY) |
                             int(RigidbodyConstraints::FreezeRotationX));
    bool first = Manager_Game::instance && !Manager_Game::instance->crashed();
    if (Manager_Game::instance) Manager_Game::instance->Die();
    if (first) Effects();
    // The car falls back off what it hit instead of driving on into it.
    if (auto* body = GetComponentInParent<Rigidbody>()) {
        float hit = 0;
        if (auto* drive = other.GetComponentInParent<dragon>()) hit = drive->speed;
        Vector3 v = body->velocity();
        if (v.z > ReboundShare * hit) body->SetVelocity({v.x * ReboundShare, v.y, ReboundShare * hit});
    }
    StartRoutine(StopControls());
    StartRoutine(BackToMenu());
}

void CarCrash::Effects() {
    if (ParticleSystem* s = sparks) s->Play();
    if (auto* source = GetComponentInParent<AudioSource>()) source->PlayOneShot(crashSound);
    if (camera1)
        if (auto* follow = camera1->GetComponent<CarCamera>()) follow->Shake(shake, shakeTime);
}

Routine CarCrash::StopControls() {
    co_await WaitSeconds(StopControlsAfter);
    if (camera1)
        if (auto* follow = camera1->GetComponent<CarCamera>()) follow->SetEnabled(false);
    if (auto* car = GetComponentInParent<CarController>()) {
        car->canControl = false;
        car->throttleInput = 0;
    }
}

Routine CarCrash::BackToMenu() {
    co_await WaitSeconds(MenuAfter);
    SceneManager::LoadScene(MenuScene);
}

} // namespace Velmora::Game
