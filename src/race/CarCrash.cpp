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

#include <algorithm>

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
        StandOff(*body, other);
    }
    StartRoutine(StopControls());
    StartRoutine(BackToMenu());
}

void CarCrash::StandOff(Rigidbody& body, const Collider& hit) {
    // The contact is found after the step that made it, by when the car may have driven a little way into
    // the one it hit: it is put back out, the shorter way (back along the road or off to the side), and
    // stops moving sideways into it.
    const auto* own = body.GetComponent<BoxCollider>();
    if (!own || own->isTrigger() || hit.isTrigger()) return;
    Bounds a = own->bounds(), b = hit.bounds();
    float alongRoad = std::min(a.max().z, b.max().z) - std::max(a.min().z, b.min().z);
    float across = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
    if (alongRoad <= 0 || across <= 0) return;
    Vector3 p = body.transform().position();
    if (alongRoad <= across) {
        p.z += a.center.z < b.center.z ? -alongRoad : alongRoad;
    } else {
        float away = a.center.x < b.center.x ? -1.0f : 1.0f;
        p.x += away * across;
        Vector3 v = body.velocity();
        if (v.x * away < 0) body.SetVelocity({-ReboundShare * v.x, v.y, v.z});
    }
    body.transform().SetPosition(p);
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
