#pragma once

#include "game/CoroutineData.h"
#include "game/Enumerations.h"
#include "objects/DistanceValueList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace Velmora::Platform {
class CapsuleCollider;
class GameObject;
class ParticleSystem;
} // namespace Velmora::Platform
namespace Velmora::InfiniteGenerator {
class InfiniteObjectGenerator;
}
namespace Velmora::InfiniteObjects {
class PlatformObject;
}
namespace Velmora::Game {
class GameManager;
class PowerUpManager;
} // namespace Velmora::Game

namespace Velmora::Player {

class CameraController;
class ProjectileManager;

enum class AttackType { None = 0, Fixed = 1, Projectile = 2 };

// The run's vehicle, on the character template. It keeps the lane, the target pose the vehicle
// eases towards, the platform under it and the feedback effects; the run driver beside it moves
// the vehicle and the track each frame. The track moves under the vehicle, so the target pose is
// built from the start pose, the offsets collected at junctions and the curve being followed.
// The run lifecycle drives it through these calls, which are virtual so a variant (or a test
// double) can stand in.
class PlayerController : public Platform::Behaviour, public Platform::Singleton<PlayerController> {
    VELMORA_COMPONENT(PlayerController)
public:
    using SlotPosition = Game::SlotPosition;
    using Vector3 = Platform::Vector3;
    using Quaternion = Platform::Quaternion;

    // Designer settings.
    Platform::Ref<Platform::GameObject> speed;
    // Non-zero keeps the chaser shown once it has caught up.
    int maxCollisions = 0;
    InfiniteObjects::DistanceValueList forwardSpeeds;
    float horizontalSpeed = 15;
    float slowRotationSpeed = 1;
    float fastRotationSpeed = 20;
    float stumbleSpeedDecrement = 3;
    float stumbleDuration = 1;
    float jumpHeight = 5;
    float repeatedJumpDelay = 0;
    float gravity = -15;
    float slideDuration = 0.75f;
    AttackType attackType = AttackType::None;
    float closeAttackDistance = 3;
    float farAttackDistance = 6;
    bool restrictTurns = true;
    bool restrictTurnsToTurnTrigger = false;
    bool autoTurn = false;
    bool autoJump = false;
    float turnGracePeriod = 0.5f;
    float simultaneousTurnPreventionTime = 2;
    float powerUpSpeedIncrease = 10;
    Vector3 pivotOffset;
    float reviveGracePeriod = 3;
    // Older names of jumpHeight and gravity, still read from old data.
    float jumpForce = 0;
    float jumpDownwardForce = 0;
    Platform::Ref<Platform::ParticleSystem> coinCollectionParticleSystem;
    Platform::Ref<Platform::ParticleSystem> secondaryCoinCollectionParticleSystem;
    // The crash effect; a track piece destroyed while the effect plays inside it lets it go first.
    Platform::Ref<Platform::ParticleSystem> collisionParticleSystem;
    // One per power-up type, by its number.
    std::vector<Platform::Ref<Platform::ParticleSystem>> powerUpParticleSystem;
    Platform::Ref<Platform::ParticleSystem> groundCollisionParticleSystem;
    Platform::Ref<Platform::GameObject> coinMagnetTrigger;

    // Run state, read by the run driver, the chaser and the camera.
    float totalMoveDistance = 0;
    SlotPosition currentSlotPosition = SlotPosition::Center;
    Quaternion targetRotation;
    Vector3 targetPosition;
    float targetHorizontalPosition = 0;
    bool canUpdatePosition = true;
    float minForwardSpeed = 0, maxForwardSpeed = 0, forwardSpeedDelta = 0;
    float jumpSpeed = 0;
    bool isJumping = false, isJumpPending = false, isSliding = false, isStumbling = false;
    float turnRequestTime = 0;
    bool turnRightRequest = false;
    float turnTime = 0, jumpLandTime = 0;
    bool onGround = true;
    bool skipFrame = false;
    float reviveTime = -1;
    // Just after a revive the vehicle passes through what stood where it died.
    bool InReviveGrace(float now) const { return reviveTime >= 0 && now - reviveTime < reviveGracePeriod; }
    unsigned platformLayer = 0, floorLayer = 0, wallLayer = 0, obstacleLayer = 0;
    Vector3 startPosition;
    Quaternion startRotation;
    Vector3 turnOffset, curveOffset, prevTurnOffset;
    float curveMoveDistance = 0;
    float curveTime = -1;
    int curveDistanceMapIndex = 0;
    bool followCurve = false;
    Game::CoroutineData slideData, stumbleData;

    // Names of the timed routines the pause stops and starts again.
    static constexpr const char* SlideRoutine = "DoSlide";
    static constexpr const char* StumbleRoutine = "Stumble";

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnDestroy() override;

    // Set-up, once the game manager has spawned this vehicle.
    virtual void Init();
    bool IsInitialised() const { return initialised; }
    virtual void ResetValues(bool fromRevive);
    virtual void StartGame() {}
    virtual void ChangeSlots(bool right);
    virtual void ChangeSlots(SlotPosition targetSlot);
    SlotPosition GetCurrentSlotPosition() const { return currentSlotPosition; }
    virtual void MoveHorizontally(float amount);
    bool AbovePlatform(bool aboveTurn) const;
    bool InAir() const { return !onGround; }
    virtual void ObstacleCollision(Platform::Transform* obstacle, Vector3 position);
    // A coin reached the player: the pickup effect of its currency.
    virtual void CoinCollected(bool primaryCoin);
    virtual void ActivatePowerUp(Game::PowerUpTypes powerUpType, bool activate);
    virtual void GameOver(Game::GameOverType gameOverType);
    virtual void GamePaused(bool paused);
    // The track was lowered by amount after a slope: the vehicle and its camera go down with it.
    virtual void TransitionHeight(float amount);

    // Junctions and curves. Returns false only when a turn request was stored instead of taken.
    virtual bool Turn(bool rightTurn, bool fromInputManager);
    // Turns the vehicle to run along the given world direction (after a revive).
    virtual void UpdateForwardVector(Vector3 forward);
    // The vehicle is over this platform now (found by the driver's downward ray or a turn's).
    void SetPlatform(InfiniteObjects::PlatformObject* platform);
    InfiniteObjects::PlatformObject* GetPlatform() const;
    Vector3 GetCurvePoint(float distance, bool updateMapIndex);
    void UpdateTargetPosition(float yAngle);

    // Slide and stumble: the driver starts a slide; an obstacle hit starts a stumble.
    void StartSlide();
    void StopSlide();
    void StartStumble();

private:
    void CheckForCurvedPlatform();
    void UpdateCurveOffset();
    Platform::Routine DoSlide();
    Platform::Routine Stumble();
    void OnPlayerSpawn();
    Platform::ParticleSystem* PowerUpEffect(Game::PowerUpTypes type) const;

    bool initialised = false;
    bool pauseCollisionParticlePlaying = false, pauseCoinParticlePlaying = false,
         pauseSecondaryCoinParticlePlaying = false, pauseGroundParticlePlaying = false;
    bool spawnSubscribed = false;
    float capsuleHeight = 2;
    Vector3 capsuleCenter;
    Platform::Ref<Platform::Transform> prevHitTransform;
    Platform::Ref<InfiniteObjects::PlatformObject> platformObject;
    // The curved platform the vehicle last left, which lies behind it.
    Platform::Ref<InfiniteObjects::PlatformObject> curveLeft;
    Platform::Ref<Platform::CapsuleCollider> capsule;
    Platform::Ref<ProjectileManager> projectileManager;
    Platform::Ref<CameraController> cameraController;
    Platform::Ref<InfiniteGenerator::InfiniteObjectGenerator> infiniteObjectGenerator;
    Platform::Ref<Game::PowerUpManager> powerUpManager;
    Platform::Ref<Game::GameManager> gameManager;
};

} // namespace Velmora::Player

VELMORA_ENUM(Velmora::Player::AttackType, "AttackType", {{"None", 0}, {"Fixed", 1}, {"Projectile", 2}})
