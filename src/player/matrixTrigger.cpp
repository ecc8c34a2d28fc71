/*
 * Starts the object's sound and animation when a collider on the Player layer enters, and ignores
 * contacts from other layers.
 */
#include "player/matrixTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(matrixTrigger)

void matrixTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().layer() != Platform::Layers::NameToLayer("Player")) return;
    // Sound and clip are independent: a missing component skips only its own part.
    if (auto* audio = GetComponent<Platform::AudioSource>()) audio->Play();
    if (auto* animation = GetComponent<Platform::Animation>()) animation->Play("matrix_up");
}

} // namespace Velmora::Player
