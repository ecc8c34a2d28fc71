/*
 * Looks up the "Player" layer once on creation and compares each entering collider's layer with
 * it, playing the object's AudioSource on a match.
 */
#include "race/matrix.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(matrix)

void matrix::OnCreate() {
    playerLayer = Layers::NameToLayer("Player");
}

void matrix::OnTriggerEnter(Collider& other) {
    if (other.gameObject().layer() != playerLayer) return;
    // An object without an AudioSource stays silent.
    if (auto* audio = GetComponent<AudioSource>()) audio->Play();
}

} // namespace Velmora::Game
