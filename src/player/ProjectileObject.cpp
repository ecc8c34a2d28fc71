#include "player/ProjectileObject.h"

#include "game/GameManager.h"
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
    SetEnabled(true);
    if (GameManager* game = GameManager::instance; game && !subscribed_) {
        game->OnPauseGame.Add(this, &ProjectileObject::GamePaused);
        subscribed_ = true;
    }
}

void ProjectileObject::OnUpdate() {
    float step = speed * Platform::Time::deltaTime();
    Vector3 position = transform().position();
    transform().SetPosition(Vector3::MoveTowards(position, position + forwardDirection * step, step));
    distanceTravelled += step;
    if (distanceTravelled > destroyDistance) Deactivate();
}

void ProjectileObject::OnTriggerEnter(Platform::Collider& other) {
    int layer = other.gameObject().layer();
    if (layer == playerLayer || layer == coinMagnetLayer) return;
    Deactivate();
}

void ProjectileObject::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Vector3::Up() * amount);
}

void ProjectileObject::GamePaused(bool paused) {
    SetEnabled(!paused);
}

void ProjectileObject::Deactivate() {
    transform().SetParent(startParent.Get());
    gameObject().SetActive(false);
    if (GameManager* game = GameManager::instance; game && subscribed_)
        game->OnPauseGame.Remove(this, &ProjectileObject::GamePaused);
    subscribed_ = false;
}

void ProjectileObject::OnDestroy() {
    if (GameManager* game = GameManager::instance; game && subscribed_)
        game->OnPauseGame.Remove(this, &ProjectileObject::GamePaused);
}

} // namespace Velmora::Player
