/*
 * Drives an obstacle that waits on its platform and sets off when the player comes near on the
 * same straight. Two flags hold its state: while waiting, only collideWithPlayer is on; moving
 * marks the run; with both off it is finished until Orient resets it. OnUpdate steers and decides
 * when to start, and OnFixedUpdate keeps up the forward speed through the rigidbody. A run ends at
 * release, on touching the player if moveTowardsPlayer is set, or on passing the player if
 * lookAtPlayer is set.
 */
#include "objects/MovingObstacleObject.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

#include <cmath>
#include <limits>

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(MovingObstacleObject)

using Game::GameManager;
using Platform::Vector3;

void MovingObstacleObject::Describe(Platform::TypeBuilder& t) {
    ObstacleObject::Describe(t);
    t.Field("startMoveSquaredDistance", &MovingObstacleObject::startMoveSquaredDistance)
        .Field("forwardSpeed", &MovingObstacleObject::forwardSpeed)
        .Field("horizontalSpeed", &MovingObstacleObject::horizontalSpeed);
    t.Field("moveTowardsPlayer", &MovingObstacleObject::moveTowardsPlayer)
        .Field("lookAtPlayer", &MovingObstacleObject::lookAtPlayer)
        .Field("obstacleAnimation", &MovingObstacleObject::obstacleAnimation);
}

void MovingObstacleObject::OnStart() {
    ObstacleObject::OnStart();
    thisRigidbody = GetComponent<Platform::Rigidbody>();
    if (!thisRigidbody)
        Platform::Log::Error("MovingObstacleObject '" + gameObject().name + "' has no Rigidbody to drive it");
    if (!GetComponent<Platform::AudioSource>())
        Platform::Log::Error("MovingObstacleObject '" + gameObject().name + "' has no AudioSource");
    // Updates stay off until there is a player to react to; UpdatePlayerTransform turns them on,
    // either just below or at a later spawn.
    SetEnabled(false);
    if (Player::PlayerController::instance) UpdatePlayerTransform();
    GameManager* game = GameManager::instance;
    // The Contains test keeps the handler from being added twice.
    if (game && !game->OnPlayerSpawn.Contains(this, &MovingObstacleObject::UpdatePlayerTransform))
        game->OnPlayerSpawn.Add(this, &MovingObstacleObject::UpdatePlayerTransform);
}

void MovingObstacleObject::OnDestroy() {
    GameManager::ListenToPause(this, &MovingObstacleObject::GamePaused, false);
    if (GameManager* game = GameManager::instance)
        game->OnPlayerSpawn.Remove(this, &MovingObstacleObject::UpdatePlayerTransform);
}

void MovingObstacleObject::UpdatePlayerTransform() {
    Player::PlayerController* player = Player::PlayerController::instance;
    playerTransform = player ? &player->transform() : nullptr;
    SetEnabled(true);
}

void MovingObstacleObject::Orient(PlatformObject* parent, Vector3 position, Platform::Quaternion rotation) {
    CollidableObject::Orient(parent, position, rotation);
    collideWithPlayer = true;
    // A start distance of 0 means it moves from the moment it is placed.
    moving = startMoveSquaredDistance == 0;
    // Infinity lets the first distance measured in OnUpdate pass as an approach, whatever the last
    // use of this copy left behind.
    lastSquareMagnitude = std::numeric_limits<float>::infinity();
    // Read after the base call, which sets the rotation for this placement.
    yAngle = transform().eulerAngles().y;
    GameManager::ListenToPause(this, &MovingObstacleObject::GamePaused, true);
}

void MovingObstacleObject::OnUpdate() {
    if (!playerTransform) return;
    Platform::Transform& self = transform();
    Vector3 player = playerTransform->position();
    if (moving) {
        // horizontalSpeed is the largest step per update and is not scaled by the frame time.
        if (moveTowardsPlayer) {
            Vector3 p = self.position();
            // Facing along z (either way) it steers in x, else in z.
            if (std::fmod(yAngle, 180.0f) < 0.01f)
                p.x = Platform::Mathf::MoveTowards(p.x, player.x, horizontalSpeed);
            else
                p.z = Platform::Mathf::MoveTowards(p.z, player.z, horizontalSpeed);
            self.SetPosition(p);
        }
        if (lookAtPlayer) {
            float s = (player - self.position()).SqrMagnitude();
            // The squared distance shrinks on the way in, so the first rise means the player is
            // behind: 25, 16, then 20 ends the run.
            if (s > lastSquareMagnitude) {
                // It has passed the player: done, and harmless from now on. The body is stopped
                // too, or it would coast on at full speed.
                moving = false;
                collideWithPlayer = false;
                if (thisRigidbody) thisRigidbody->SetVelocity(Vector3::Zero());
            }
            lastSquareMagnitude = s;
            self.LookAt(player);
        }
    } else if (collideWithPlayer) {
        // The absolute value accepts facing the same way or head-on. Around a corner the product
        // is near 0 and the obstacle keeps waiting, however close the player is.
        bool sameStraight = std::abs(Vector3::Dot(self.forward(), playerTransform->forward())) > 0.99f;
        // Both sides are squared, so a setting of 400 starts the run within 20 units.
        if (sameStraight && (player - self.position()).SqrMagnitude() < startMoveSquaredDistance) {
            moving = true;
            if (auto* sound = GetComponent<Platform::AudioSource>()) sound->Play();
        }
    }
}

void MovingObstacleObject::OnFixedUpdate() {
    if (!moving || !thisRigidbody) return;
    Vector3 v = thisRigidbody->localVelocity();
    // Only the missing forward speed is added: at a forwardSpeed of 10 and a current 7 it adds 3,
    // and at 10 nothing. The -3 pushes the body down along its own vertical at each step.
    thisRigidbody->AddRelativeForce({0, -3, forwardSpeed - v.z}, Platform::ForceMode::VelocityChange);
}

void MovingObstacleObject::OnTriggerEnter(Platform::Collider& other) {
    ObstacleObject::OnTriggerEnter(other);
    if (other.gameObject().layer() == playerLayer && moveTowardsPlayer) {
        // Both flags go off together; with collideWithPlayer left on, OnUpdate would see a waiting
        // obstacle near the player and start it again.
        collideWithPlayer = false;
        moving = false;
        if (thisRigidbody) thisRigidbody->SetVelocity(Vector3::Zero());
    }
}

void MovingObstacleObject::CollidableDeactivation() {
    ObstacleObject::CollidableDeactivation();
    moving = false;
    if (thisRigidbody) thisRigidbody->SetVelocity(Vector3::Zero());
    // Must match the subscription in Orient: a resume would otherwise enable a released obstacle
    // through GamePaused.
    GameManager::ListenToPause(this, &MovingObstacleObject::GamePaused, false);
}

void MovingObstacleObject::GamePaused(bool paused) {
    SetEnabled(!paused);
    // Disabling the component stops the steering but not the body, so the body is made kinematic
    // for the length of the pause.
    if (thisRigidbody) thisRigidbody->SetKinematic(paused);
    if (Platform::Animation* animation = obstacleAnimation.Get()) {
        if (paused)
            animation->Stop();
        else
            animation->Play();
    }
}

} // namespace Velmora::InfiniteObjects
