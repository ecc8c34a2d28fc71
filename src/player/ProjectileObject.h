#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Velmora::Player {

// A shot from the player: flies straight at a fixed speed, damages a destructible obstacle it
// touches and goes back under the player when it hits something or has flown far enough.
// The template carries a trigger collider and a kinematic body, since contacts need a body.
class ProjectileObject : public Platform::Behaviour {
    VELMORA_COMPONENT(ProjectileObject)
public:
    float speed = 20;
    float destroyDistance = 50;

    static void Describe(Platform::TypeBuilder& t);

    void Init();
    bool IsActive() const;
    void SetStartParent(Platform::Transform* parent) { startParent = parent; }
    void Fire(Platform::Vector3 position, Platform::Quaternion rotation, Platform::Vector3 forward);
    void TransitionHeight(float amount);
    void GamePaused(bool paused);
    void Deactivate();

    float DistanceTravelled() const { return distanceTravelled; }

    void OnUpdate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Transform> startParent;
    float distanceTravelled = 0;
    Platform::Vector3 forwardDirection;
    int playerLayer = -1;
    int coinMagnetLayer = -1;
};

} // namespace Velmora::Player
