/*
 * Moves one pooled shot through the world until it touches something or exceeds its range. Fire
 * detaches it from its start parent and activates it; Deactivate reverses both, which makes it
 * available to the pool again. It listens for pauses only between those two calls.
 */
#include "player/ProjectileObject.h"

#include "game/GameManager.h"
#include "objects/ObstacleObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(ProjectileObject)

using Game::GameManager;
using Platform::Vector3;

void ProjectileObject::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("speed", &ProjectileObject::speed).Field("destroyDistance", &ProjectileObject::destroyDistance);
}

void ProjectileObject::Init() {
    playerLayer = Platform::Layers::NameToLayer("Player");
    coinMagnetLayer = Platform::Layers::NameToLayer("CoinMagnet");
}

bool ProjectileObject::IsActive() const {
    return gameObject().activeSelf();
}

void ProjectileObject::Fire(Vector3 position, Platform::Quaternion rotation, Vector3 forward) {
    distanceTravelled = 0;
    forwardDirection = forward;
    transform().SetParent(nullptr);
    transform().SetPositionAndRotation(position, rotation);
    gameObject().SetActive(true);
    // A shot deactivated during a pause no longer hears the resume, so reuse has to enable it
    // again.
    SetEnabled(true);
    GameManager::ListenToPause(this, &ProjectileObject::GamePaused, true);
}

void ProjectileObject::OnUpdate() {
    float step = speed * Platform::Time::deltaTime();
    Vector3 position = transform().position();
    transform().SetPosition(Vector3::MoveTowards(position, position + forwardDirection * step, step));
    distanceTravelled += step;
    // The limit itself is still in range: with steps of 1 and a limit of 50, the shot ends at 51.
    if (distanceTravelled > destroyDistance) Deactivate();
}

void ProjectileObject::OnTriggerEnter(Platform::Collider& other) {
    int layer = other.gameObject().layer();
    // Shots start close to the player, so contact with these two layers must not end them. Other
    // contacts do, whether or not they damage an obstacle.
    if (layer == playerLayer || layer == coinMagnetLayer) return;
    // The obstacle's volume may sit on a child of the obstacle.
    auto* obstacle = other.GetComponentInParent<InfiniteObjects::ObstacleObject>();
    if (obstacle && obstacle->isDestructible) obstacle->ObstacleAttacked();
    Deactivate();
}

void ProjectileObject::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Vector3::Up() * amount);
}

void ProjectileObject::GamePaused(bool paused) {
    // Only the component is disabled. The object stays active, so the pool still counts a paused
    // shot as in flight.
    SetEnabled(!paused);
}

void ProjectileObject::Deactivate() {
    transform().SetParent(startParent.Get());
    gameObject().SetActive(false);
    GameManager::ListenToPause(this, &ProjectileObject::GamePaused, false);
}

void ProjectileObject::OnDestroy() {
    GameManager::ListenToPause(this, &ProjectileObject::GamePaused, false);
}

} // namespace Velmora::Player
