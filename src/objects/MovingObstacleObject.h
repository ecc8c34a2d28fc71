#pragma once

#include "objects/ObstacleObject.h"

namespace Velmora::Platform {
class Rigidbody;
}

namespace Velmora::InfiniteObjects {

// An obstacle that waits until the player is near on the same straight, then drives along the
// track at the player, steering into the player's lane and facing the player when the designer
// asks, and stops once it has passed. It needs a physics body and an audio source of its own.
class MovingObstacleObject : public ObstacleObject {
    VELMORA_COMPONENT(MovingObstacleObject)
public:
    // Below this squared distance to the player it starts; 0: it drives from its placement on.
    float startMoveSquaredDistance = 0;
    // Along its own forward axis, per second.
    float forwardSpeed = 10;
    // The largest sideways step towards the player's lane, per frame.
    float horizontalSpeed = 0.1f;
    bool moveTowardsPlayer = false;
    bool lookAtPlayer = false;
    Platform::Ref<Platform::Animation> obstacleAnimation;

    static void Describe(Platform::TypeBuilder& t);

    void OnStart() override;
    void OnDestroy() override;
    using CollidableObject::Orient;
    void Orient(PlatformObject* parent, Platform::Vector3 position, Platform::Quaternion rotation) override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void CollidableDeactivation() override;
    void UpdatePlayerTransform();
    void GamePaused(bool paused);

    bool IsMoving() const { return moving; }

private:
    bool moving = false;
    float yAngle = 0;
    float lastSquareMagnitude = 0;
    Platform::Ref<Platform::Rigidbody> thisRigidbody;
    Platform::Ref<Platform::Transform> playerTransform;
};

} // namespace Velmora::InfiniteObjects
