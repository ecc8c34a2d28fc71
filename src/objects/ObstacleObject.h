#pragma once

#include "objects/CollidableObject.h"

#include <string>

namespace Velmora::Platform {
class Animation;
class ParticleSystem;
} // namespace Velmora::Platform

namespace Velmora::InfiniteObjects {

// An obstacle in a lane. The player either lands on top of it (when the designer allows that) or
// hits it, which is reported to the game manager with the point of the player nearest to it.
// Destructible ones stop reacting when shot and play their destruction.
class ObstacleObject : public CollidableObject {
    VELMORA_COMPONENT(ObstacleObject)
public:
    bool canRunOnTop = false;
    bool isDestructible = false;
    Platform::Ref<Platform::ParticleSystem> destructionParticles;
    Platform::Ref<Platform::Animation> destructionAnimation;
    std::string destructionAnimationName = "Destruction";

    ObstacleObject() : CollidableObject(Game::ObjectType::Obstacle) {}
    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void Init() override;
    void OnStart() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void CollidableDeactivation() override;
    // A projectile hit it: it stays where it is but no longer reacts to the player.
    void ObstacleAttacked();

    bool CollidesWithPlayer() const { return collideWithPlayer; }

    // Seconds from the hit to the destruction clip and particles.
    static constexpr float DestructionDelay = 0.2f;

protected:
    Platform::Routine PlayDestruction();

    // Reacting from the moment it exists: a contact can come in the physics step before the
    // first-frame set-up of a freshly switched-on obstacle.
    bool collideWithPlayer = true;
    int playerLayer = -1;
    int startLayer = 0;
    int platformLayer = -1;
};

} // namespace Velmora::InfiniteObjects
