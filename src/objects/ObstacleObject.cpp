/*
 * Decides what a contact with the player means: landing on top or a collision reported to the game
 * manager. Landing moves the obstacle to the platform layer, and being attacked switches its
 * reactions off. CollidableDeactivation undoes both and rewinds the destruction clip, so the same
 * object can be used again.
 */
#include "objects/ObstacleObject.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/AnimationState.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/WrapMode.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerController.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(ObstacleObject)

using Platform::Vector3;

void ObstacleObject::Describe(Platform::TypeBuilder& t) {
    CollidableObject::Describe(t);
    t.Field("canRunOnTop", &ObstacleObject::canRunOnTop)
        .Field("isDestructible", &ObstacleObject::isDestructible);
    t.Field("destructionParticles", &ObstacleObject::destructionParticles)
        .Field("destructionAnimation", &ObstacleObject::destructionAnimation)
        .Field("destructionAnimationName", &ObstacleObject::destructionAnimationName);
}

void ObstacleObject::OnCreate() {
    CollidableObject::OnCreate();
    playerLayer = Platform::Layers::NameToLayer("Player");
    platformLayer = Platform::Layers::NameToLayer("Platform");
    // Taken at creation too, so that a deactivation before OnStart has a layer to restore.
    startLayer = gameObject().layer();
}

void ObstacleObject::Init() {
    CollidableObject::Init();
    objectType = Game::ObjectType::Obstacle;
}

void ObstacleObject::OnStart() {
    startLayer = gameObject().layer();
    if (destructionAnimation && isDestructible) {
        // Once lets the clip end instead of looping. A missing clip is logged and set-up goes on.
        if (Platform::AnimationState* clip = destructionAnimation->GetState(destructionAnimationName))
            clip->wrapMode = Platform::WrapMode::Once;
        else
            Platform::Log::Error("ObstacleObject '" + gameObject().name +
                                 "': the destruction animation has no clip '" + destructionAnimationName +
                                 "'");
        if (!destructionParticles)
            Platform::Log::Error("ObstacleObject '" + gameObject().name +
                                 "': destructionParticles is not set");
    }
    collideWithPlayer = true;
}

void ObstacleObject::OnTriggerEnter(Platform::Collider& other) {
    // Contacts from other layers are ignored, as is the player after an attack has cleared
    // collideWithPlayer.
    if (other.gameObject().layer() != playerLayer || !collideWithPlayer) return;
    Vector3 position = transform().position();
    // The dot product with the up vector leaves the height difference. An obstacle at height 1 and
    // a player at 1.5 give 0.5, a landing; equal heights give 0 and count as a hit.
    if (canRunOnTop && Vector3::Dot(Vector3::Up(), other.transform().position() - position) > 0) {
        // From now on the player treats it as ground.
        gameObject().SetLayer(platformLayer);
        if (Player::PlayerController* player = Player::PlayerController::instance)
            if (auto* look = player->GetComponent<Player::PlayerAnimation>()) look->Run();
        return;
    }
    if (Game::GameManager* game = Game::GameManager::instance)
        game->ObstacleCollision(this, other.bounds().ClosestPoint(position));
}

void ObstacleObject::ObstacleAttacked() {
    // Cleared at once rather than after the delay, so the player can already pass during the wait
    // before the clip starts.
    collideWithPlayer = false;
    if (destructionAnimation) StartRoutine(PlayDestruction());
}

Platform::Routine ObstacleObject::PlayDestruction() {
    co_await Platform::WaitSeconds(DestructionDelay);
    // Tested again after the wait, since the reference checked in ObstacleAttacked may have
    // changed meanwhile.
    if (destructionAnimation) destructionAnimation->Play();
    if (destructionParticles) destructionParticles->Play();
}

void ObstacleObject::CollidableDeactivation() {
    CollidableObject::CollidableDeactivation();
    collideWithPlayer = true;
    // Undoes the switch made on landing; without it the next use would begin on the platform
    // layer.
    if (canRunOnTop) gameObject().SetLayer(startLayer);
    if (Platform::Animation* animation = destructionAnimation.Get()) {
        // Back to the first frame for the next use.
        animation->Rewind();
        animation->Play();
        // Sampled between Play and Stop, so the pose is applied while the clip is active at its
        // rewound start.
        animation->Sample();
        animation->Stop();
        if (destructionParticles) destructionParticles->Clear();
    }
}

} // namespace Velmora::InfiniteObjects
