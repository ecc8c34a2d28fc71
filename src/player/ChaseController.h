#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

#include <string>

namespace Velmora::Platform {
class Animation;
class ParticleSystem;
} // namespace Velmora::Platform

namespace Velmora::Player {

class PlayerController;

// The pursuer on the chase template. It waits out of view at the hidden offset behind the player
// and comes up to the visible offset for the preview at the start of a run, for a while after an
// approach, while its attack plays and, when collisions are limited, for good once it has
// approached. It joins each run through the game manager's start event; the game manager ends and
// resets it.
class ChaseController : public Platform::Behaviour, public Platform::Singleton<ChaseController> {
    VELMORA_COMPONENT(ChaseController)
public:
    using Vector3 = Platform::Vector3;

    // Designer settings.
    Vector3 spawnPosition;
    Vector3 spawnRotation;   // degrees
    Vector3 hiddenDistance;  // in the player's frame
    Vector3 visibleDistance; // in the player's frame; its height is also kept over the ground while the
                             // player is airborne; to the side of the vehicle, it stays on the road
    float moveSpeed = 0;     // units per frame, far from the target
    float rotateSpeed = 0;   // degrees per frame
    float smoothMoveTime = 0;
    float previewDuration = 0;
    float visibleDuration = 0;
    Platform::Ref<Platform::ParticleSystem> attackParticles;
    std::string idleAnimationName = "Idle";
    std::string runAnimationName = "Run";
    std::string attackAnimationName = "Attack";

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    virtual void StartGame();
    virtual void GameOver(Game::GameOverType gameOverType);
    virtual void Reset(bool fromRespawn);
    virtual void GamePaused(bool paused);
    // Comes up to the player for the visible duration.
    void Approach();
    // Inside the window of the last approach.
    bool IsVisible() const;
    // Whether this frame's rules want it beside the player.
    bool IsShown() const;
    // Where it shows in the player's frame: visibleDistance, on the side of the player's lane
    // towards the road's middle.
    Vector3 VisibleOffset() const;
    // Where it runs while shown: in the lane of VisibleOffset when no obstacle stands in its way
    // there, else in another lane beside the player that is clear; false when none is (it then
    // drops back out of view until one is).
    bool ClearOffset(Vector3& offset) const;
    bool IsChasing() const { return gameActive; }
    // The track was lowered by amount after a slope.
    virtual void TransitionHeight(float amount);

private:
    void PlayClip(const std::string& name);
    // Whether an obstacle stands in the lane `offset.x` to the side of the player, over the
    // chaser's length from where it runs now up to a little ahead of its visible point.
    bool LaneBlocked(Vector3 offset) const;

    float startTime = 0, approachTime = 0, pauseTime = 0;
    unsigned platformLayer = 0, obstacleLayer = 0;
    bool gameActive = false;
    Platform::Ref<PlayerController> playerController;
    Platform::Animation* clips = nullptr;
};

} // namespace Velmora::Player
