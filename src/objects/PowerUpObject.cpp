#include "objects/PowerUpObject.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(PowerUpObject)

void PowerUpObject::Describe(Platform::TypeBuilder& t) {
    CollidableObject::Describe(t);
    t.Field("powerUpType", &PowerUpObject::powerUpType);
}

void PowerUpObject::OnCreate() {
    CollidableObject::OnCreate();
    playerLayer = Platform::Layers::NameToLayer("Player");
}

void PowerUpObject::Init() {
    CollidableObject::Init();
    objectType = Game::ObjectType::PowerUp;
}

void PowerUpObject::OnUpdate() {
    transform().Rotate({0, SpinSpeed * Platform::Time::deltaTime(), 0});
}

void PowerUpObject::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().layer() != playerLayer) return;
    if (Game::GameManager* game = Game::GameManager::instance) game->ActivatePowerUp(powerUpType, true);
    // Back to the pool at once, no longer tied to its platform: a later release of that platform
    // must not switch off the copy placed again further on.
    CollidableDeactivation();
}

} // namespace Velmora::InfiniteObjects
