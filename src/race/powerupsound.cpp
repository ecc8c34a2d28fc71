#include "race/powerupsound.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(powerupsound)

// Both sounds are read now rather than at the first pickup, in the middle of the race.
void powerupsound::OnCreate() {
    sound.Get();
    sound2.Get();
}

void powerupsound::OnTriggerEnter(Collider& other) {
    auto* audio = GetComponent<AudioSource>();
    if (!audio) return;
    bool bab = other.gameObject().layer() == Layers::NameToLayer("bab");
    audio->PlayOneShot(bab ? sound : sound2, 1.0f);
}

} // namespace Velmora::Game
