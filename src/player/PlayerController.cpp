/*
 * Keeps the vehicle's state during a run and turns lane changes, turns, collisions and pauses into
 * a target position, a target rotation, collider changes and effects. The game manager's spawn
 * event leads to Init, which caches the scene's managers, records the starting pose and calls
 * ResetValues. Lane changes, turns and curves all meet in UpdateTargetPosition, which adds the
 * lane offset to a point on the track's line or on the current curve. SetPlatform records the
 * piece under the vehicle and lets CheckForCurvedPlatform start or end a curve. Slides and
 * stumbles are timed routines that a pause stops and a resume starts again.
 */
#include "player/PlayerController.h"

#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/PlatformObject.h"
#include "objects/PowerUpManager.h"
#include "objects/VelmoraKitUtility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/ProjectileManager.h"

#include <cmath>

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(PlayerController)

using Game::GameOverType;
using Game::PowerUpTypes;
using InfiniteObjects::PlatformObject;
using Platform::Ref;

namespace {
constexpr float DegToRad = 0.017453292f;
// A sliding vehicle's collider is this share of its standing height, resting on the ground.
constexpr float SlideHeightShare = 0.4f;

// The heading in degrees; it needs DegToRad before it goes into a sine or cosine.
float Yaw(const Platform::Quaternion& q) {
    return q.EulerAngles().y;
}
} // namespace

void PlayerController::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("speed", &PlayerController::speed);
    t.Field("maxCollisions", &PlayerController::maxCollisions).Range(0, 1000);
    t.Field("forwardSpeeds", &PlayerController::forwardSpeeds);
    t.Field("horizontalSpeed", &PlayerController::horizontalSpeed).Range(0, 1e4);
    t.Field("slowRotationSpeed", &PlayerController::slowRotationSpeed).Range(0, 1e4);
    t.Field("fastRotationSpeed", &PlayerController::fastRotationSpeed).Range(0, 1e4);
    t.Field("stumbleSpeedDecrement", &PlayerController::stumbleSpeedDecrement);
    t.Field("stumbleDuration", &PlayerController::stumbleDuration).Range(-1e4, 1e4);
    t.Field("jumpHeight", &PlayerController::jumpHeight).Range(0, 1e4);
    t.Field("repeatedJumpDelay", &PlayerController::repeatedJumpDelay).Range(0, 1e4);
    t.Field("gravity", &PlayerController::gravity).Range(-1e4, 0);
    t.Field("slideDuration", &PlayerController::slideDuration).Range(0, 1e4);
    t.Field("attackType", &PlayerController::attackType);
    t.Field("closeAttackDistance", &PlayerController::closeAttackDistance);
    t.Field("farAttackDistance", &PlayerController::farAttackDistance);
    t.Field("restrictTurns", &PlayerController::restrictTurns)
        .Field("restrictTurnsToTurnTrigger", &PlayerController::restrictTurnsToTurnTrigger)
        .Field("autoTurn", &PlayerController::autoTurn)
        .Field("autoJump", &PlayerController::autoJump);
    t.Field("turnGracePeriod", &PlayerController::turnGracePeriod).Range(0, 1e4);
    t.Field("simultaneousTurnPreventionTime", &PlayerController::simultaneousTurnPreventionTime);
    t.Field("powerUpSpeedIncrease", &PlayerController::powerUpSpeedIncrease);
    t.Field("pivotOffset", &PlayerController::pivotOffset);
    t.Field("reviveGracePeriod", &PlayerController::reviveGracePeriod).Range(0, 1e4);
    t.Field("jumpForce", &PlayerController::jumpForce)
        .Field("jumpDownwardForce", &PlayerController::jumpDownwardForce);
    t.Field("coinCollectionParticleSystem", &PlayerController::coinCollectionParticleSystem);
    t.Field("secondaryCoinCollectionParticleSystem",
            &PlayerController::secondaryCoinCollectionParticleSystem);
    t.Field("collisionParticleSystem", &PlayerController::collisionParticleSystem);
    t.Field("powerUpParticleSystem", &PlayerController::powerUpParticleSystem);
    t.Field("groundCollisionParticleSystem", &PlayerController::groundCollisionParticleSystem);
    t.Field("coinMagnetTrigger", &PlayerController::coinMagnetTrigger);
}

void PlayerController::OnCreate() {
    // The vehicle created last takes over the instance. OnPlayerSpawn compares against it, so if
    // several vehicles hear the event, just that one initialises, and only once.
    instance = this;
    // Set-up waits for the game manager's word that this is the spawned vehicle.
    if (Game::GameManager* game = Game::GameManager::instance) {
        game->OnPlayerSpawn.Add(this, &PlayerController::OnPlayerSpawn);
        // Remembered so that OnDestroy removes a subscription only if one was made; the game
        // manager may not have existed when this vehicle was created.
        spawnSubscribed = true;
    }
}

void PlayerController::OnDestroy() {
    if (spawnSubscribed && Game::GameManager::instance)
        Game::GameManager::instance->OnPlayerSpawn.Remove(this, &PlayerController::OnPlayerSpawn);
}

void PlayerController::OnPlayerSpawn() {
    if (instance.Get() == this && !initialised) Init();
}

void PlayerController::Init() {
    initialised = true;
    // The two deprecated settings are carried over only while their replacements are 0, so a value
    // set in jumpHeight or gravity wins.
    if (jumpForce != 0 && jumpHeight == 0) {
        Platform::Log::Error("PlayerController.jumpForce is deprecated. Use jumpHeight instead.");
        jumpHeight = jumpForce;
    }
    if (jumpDownwardForce != 0 && gravity == 0) {
        Platform::Log::Error("PlayerController.jumpDownwardForce is deprecated. Use gravity instead.");
        gravity = jumpDownwardForce;
    }
    // The vehicle is moved by writing its transform, so the physics engine must not move the body
    // as well.
    if (auto* body = GetComponent<Platform::Rigidbody>()) {
        if (body->useGravity()) {
            Platform::Log::Error("The rigidbody no longer needs to use gravity. Disabling.");
            body->SetUseGravity(false);
        }
        if (!body->isKinematic()) {
            Platform::Log::Error("The rigidbody should be kinematic. Enabling.");
            body->SetKinematic(true);
        }
    }
    cameraController = CameraController::instance;
    infiniteObjectGenerator = InfiniteGenerator::InfiniteObjectGenerator::instance;
    powerUpManager = Game::PowerUpManager::instance;
    gameManager = Game::GameManager::instance;
    // Stays null for other attack types, which is why the later uses check it first.
    projectileManager = attackType == AttackType::Projectile ? GetComponent<ProjectileManager>() : nullptr;

    // Each mask has one bit set, so layer 8 gives 256. The & 31 keeps the shift within the width
    // of the type: an index of -1 becomes 31, where shifting by -1 would be undefined.
    auto mask = [](const char* name) { return 1u << (Platform::Layers::NameToLayer(name) & 31); };
    platformLayer = mask("Platform");
    floorLayer = mask("Floor");
    wallLayer = mask("Wall");
    obstacleLayer = mask("Obstacle");

    capsule = GetComponent<Platform::CapsuleCollider>();
    if (capsule) {
        // The standing size has to be read before ResetValues below, because its StopSlide writes
        // these values back to the collider. The starting pose is recorded here for the same
        // reason.
        capsuleHeight = capsule->height();
        capsuleCenter = capsule->center();
    }
    startPosition = transform().position();
    startRotation = transform().rotation();
    slideData = Game::CoroutineData();
    stumbleData = Game::CoroutineData();

    forwardSpeeds.Init();
    forwardSpeeds.GetMinMaxValue(minForwardSpeed, maxForwardSpeed);
    forwardSpeedDelta = maxForwardSpeed - minForwardSpeed;

    ResetValues(false);
    // The vehicle is left set up but disabled, so it takes no collisions until it is enabled for
    // the run.
    SetEnabled(false);
}

// Used for the first set-up as well as for a restart or revive. The first part clears jumps,
// slides, stumbles and curve progress. A revive returns after that and keeps the lane, distance,
// offsets, speeds and position, so the run goes on from where it ended.
void PlayerController::ResetValues(bool fromRevive) {
    onGround = true;
    canUpdatePosition = true;
    jumpSpeed = 0;
    isJumping = isJumpPending = false;
    // A revive or restart ends a slide or stumble still running.
    StopSlide();
    StopRoutine(StumbleRoutine);
    isStumbling = false;
    prevHitTransform = nullptr;
    if (projectileManager) projectileManager->ResetValues();
    pauseCollisionParticlePlaying = false;
    platformObject = nullptr;
    curveLeft = nullptr;
    curveMoveDistance = 0;
    curveDistanceMapIndex = 0;
    followCurve = false;
    // A curveTime of -1 means no curve, 0 means a curve the vehicle has not moved along yet, and a
    // value above 0 means it is under way. CheckForCurvedPlatform depends on telling these three
    // apart.
    curveTime = -1;
    // Places the last turn one full prevention time before zero, so a setting of 2 gives -2 and a
    // turn at time 0 already counts as 2 later.
    turnTime = -simultaneousTurnPreventionTime;
    if (fromRevive) return;

    currentSlotPosition = SlotPosition::Center;
    totalMoveDistance = 0;
    targetHorizontalPosition = 0;
    prevTurnOffset = turnOffset = curveOffset = Vector3::Zero();
    forwardSpeeds.ResetValues();
    transform().SetPosition(startPosition);
    transform().SetRotation(startRotation);
    // The target rotation must be back at the start before its yaw is used on the next line. The
    // call also needs canUpdatePosition, set to true above, or it would return without changing
    // the target.
    targetRotation = startRotation;
    UpdateTargetPosition(Yaw(targetRotation));
    reviveTime = -1;
}

void PlayerController::UpdateTargetPosition(float yAngle) {
    // Turn clears this flag when the generator refuses the new direction. The target then stays
    // where it is, even for lane changes, until a later turn is accepted or the values are reset.
    if (!canUpdatePosition) return;
    float theta = yAngle * DegToRad;
    PlatformObject* platform = platformObject.Get();
    // The curve replaces the straight line only while curveTime lies between 0 and 1 and the piece
    // still exists. Passing true lets the lookup move its stored segment index forward.
    if (curveTime != -1 && curveTime <= 1 && platform) {
        Vector3 point = GetCurvePoint(curveMoveDistance, true);
        targetPosition.x = point.x;
        targetPosition.z = point.z;
    } else {
        // The start position counts only along the axis of travel: a yaw of 0 keeps its z and
        // drops its x, and a yaw of 90 does the reverse. The absolute values make 180 and 270
        // behave like 0 and 90.
        targetPosition.x = startPosition.x * std::fabs(std::sin(theta));
        targetPosition.z = startPosition.z * std::fabs(std::cos(theta));
        targetPosition += turnOffset + curveOffset;
    }
    // Moves the point to the right of the heading. An offset of 2 adds 2 to x at yaw 0 and takes 2
    // from z at yaw 90; a negative offset goes left.
    targetPosition.x += targetHorizontalPosition * std::cos(theta);
    targetPosition.z -= targetHorizontalPosition * std::sin(theta);
}

void PlayerController::ChangeSlots(bool right) {
    int wanted = static_cast<int>(currentSlotPosition) + (right ? 1 : -1);
    // Slots run from -1 to 1. A step right from slot 1 asks for 2, is clamped back to 1 and then
    // ends at the equality check in the other overload.
    ChangeSlots(static_cast<SlotPosition>(std::clamp(wanted, -1, 1)));
}

void PlayerController::ChangeSlots(SlotPosition targetSlot) {
    if (targetSlot == currentSlotPosition) return;
    // In the air the slot stays as it was and the target is worked out from it again, so the
    // request is dropped and not kept for the landing.
    if (onGround) currentSlotPosition = targetSlot;
    float slotDistance = infiniteObjectGenerator ? infiniteObjectGenerator->slotDistance : 0;
    targetHorizontalPosition = static_cast<float>(currentSlotPosition) * slotDistance;
    UpdateTargetPosition(Yaw(targetRotation));
}

void PlayerController::MoveHorizontally(float amount) {
    float slotDistance = infiniteObjectGenerator ? infiniteObjectGenerator->slotDistance : 0;
    // The offset builds up over calls and stops at the outer lanes: with a slot distance of 2, an
    // offset of 1.8 plus 0.5 ends at 2. The current slot is left unchanged.
    targetHorizontalPosition = std::clamp(targetHorizontalPosition + amount, -slotDistance, slotDistance);
    UpdateTargetPosition(Yaw(targetRotation));
}

// Answers one of two questions: with true, whether the current piece is a junction; with false,
// whether it slopes. Without a piece both answers are no.
bool PlayerController::AbovePlatform(bool aboveTurn) const {
    const PlatformObject* platform = platformObject.Get();
    if (!platform) return false;
    if (aboveTurn) return platform->leftTurn || platform->rightTurn;
    return platform->slope != Game::PlatformSlope::None;
}

void PlayerController::ObstacleCollision(Platform::Transform* obstacle, Vector3 position) {
    if (!enabled()) return;
    if (Platform::ParticleSystem* effect = collisionParticleSystem.Get()) {
        Platform::GameObject& node = effect->gameObject();
        if (!node.activeSelf()) node.SetActive(true);
        // The effect is placed first and then attached with its world position kept, so it starts
        // at the point of impact and moves along with the obstacle.
        node.transform().SetPosition(position);
        if (obstacle) node.transform().SetParent(obstacle, true);
        effect->Clear();
        effect->Play();
    }
    prevHitTransform = obstacle;
    // A duration of 0 or less, which the settings allow, turns stumbling off; the hit still plays
    // its effect and shakes the camera.
    if (stumbleDuration > 0) StartStumble();
    if (cameraController) cameraController->Shake();
}

void PlayerController::StartStumble() {
    isStumbling = true;
    // Set afresh each time, because a pause changes the stored duration.
    stumbleData.duration = stumbleDuration;
    StartRoutine(StumbleRoutine, Stumble());
}

void PlayerController::StartSlide() {
    // A slide already running is neither restarted nor lengthened.
    if (isSliding || slideDuration <= 0) return;
    isSliding = true;
    slideData.duration = slideDuration;
    if (capsule) {
        capsule->SetHeight(capsuleHeight * SlideHeightShare);
        // Lowering the centre by half the lost height keeps the bottom in place. A capsule of
        // height 2 centred at 1 becomes 0.8 high and centred at 0.4, so its lowest point stays at
        // 0.
        capsule->SetCenter(
            Vector3(capsuleCenter.x, capsuleCenter.y - capsuleHeight * (1 - SlideHeightShare) * 0.5f, capsuleCenter.z));
    }
    StartRoutine(SlideRoutine, DoSlide());
}

// Can be called when no slide is running, as ResetValues does: it then just writes the standing
// size again.
void PlayerController::StopSlide() {
    StopRoutine(SlideRoutine);
    isSliding = false;
    if (capsule) {
        capsule->SetHeight(capsuleHeight);
        capsule->SetCenter(capsuleCenter);
    }
}

Platform::Routine PlayerController::DoSlide() {
    // Recorded again whenever the routine starts, including after a pause, so that the next pause
    // works from the start of the current stretch.
    slideData.startTime = Platform::Time::time();
    co_await Platform::WaitSeconds(slideData.duration);
    // Must stay the last step, since StopSlide stops this very routine.
    StopSlide();
}

Platform::Routine PlayerController::Stumble() {
    stumbleData.startTime = Platform::Time::time();
    co_await Platform::WaitSeconds(stumbleData.duration);
    isStumbling = false;
}

void PlayerController::CoinCollected(bool primaryCoin) {
    Platform::ParticleSystem* effect =
        primaryCoin ? coinCollectionParticleSystem.Get() : secondaryCoinCollectionParticleSystem.Get();
    if (effect) effect->Play();
}

Platform::ParticleSystem* PlayerController::PowerUpEffect(PowerUpTypes type) const {
    // The list is indexed by the enum's value, so its entries must follow the order of
    // PowerUpTypes. A type beyond its end has no effect to play, and a negative value would turn
    // into a huge index and be rejected too.
    auto index = static_cast<std::size_t>(type);
    if (type == PowerUpTypes::None || index >= powerUpParticleSystem.size()) return nullptr;
    return powerUpParticleSystem[index].Get();
}

void PlayerController::ActivatePowerUp(PowerUpTypes powerUpType, bool activate) {
    if (powerUpType == PowerUpTypes::None) return;
    if (Platform::ParticleSystem* effect = PowerUpEffect(powerUpType)) {
        if (activate)
            effect->Play();
        else
            effect->Stop();
    }
    // Outside the effect check, so the magnet volume is switched even when no particle effect is
    // set for it.
    if (powerUpType == PowerUpTypes::CoinMagnet && coinMagnetTrigger) coinMagnetTrigger->SetActive(activate);
}

void PlayerController::GameOver(GameOverType gameOverType) {
    if (gameOverType != GameOverType::Pit && !isSliding) jumpSpeed = 0;
    // On the ground the vehicle stops at once; in the air it stays enabled so that it can still
    // come down.
    SetEnabled(!onGround);
}

void PlayerController::GamePaused(bool paused) {
    Platform::ParticleSystem* powerUpEffect =
        powerUpManager ? PowerUpEffect(powerUpManager->GetActivePowerUp()) : nullptr;
    // The flag is a reference to a member, so what a pause records is still there at the resume.
    // It marks effects that were playing when the pause came, and only those are started again.
    struct Tracked {
        Platform::ParticleSystem* effect;
        bool& flag;
    };
    Tracked effects[] = {{coinCollectionParticleSystem.Get(), pauseCoinParticlePlaying},
                         {secondaryCoinCollectionParticleSystem.Get(), pauseSecondaryCoinParticlePlaying},
                         {collisionParticleSystem.Get(), pauseCollisionParticlePlaying},
                         {groundCollisionParticleSystem.Get(), pauseGroundParticlePlaying}};
    for (Tracked& t : effects) {
        if (!t.effect) continue;
        if (paused && t.effect->isPlaying()) {
            t.effect->Pause();
            t.flag = true;
        } else if (!paused && t.flag) {
            t.effect->Play();
            t.flag = false;
        }
    }
    if (powerUpEffect) {
        if (paused)
            powerUpEffect->Pause();
        else
            powerUpEffect->Play();
    }
    // The routine is stopped directly and not through StopSlide, which would clear isSliding and
    // raise the collider. The flag staying true is how the resume knows to start the routine
    // again, now with the duration updated at the pause. Stumbles work the same way.
    if (isSliding) {
        if (paused) {
            StopRoutine(SlideRoutine);
            slideData.CalcuateNewDuration();
        } else {
            StartRoutine(SlideRoutine, DoSlide());
        }
    }
    if (isStumbling) {
        if (paused) {
            StopRoutine(StumbleRoutine);
            stumbleData.CalcuateNewDuration();
        } else {
            StartRoutine(StumbleRoutine, Stumble());
        }
    }
    SetEnabled(!paused);
}

// A positive amount moves the vehicle down. The camera and the projectiles are given the same
// amount so that they follow the shift.
void PlayerController::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Vector3::Up() * amount);
    if (cameraController) cameraController->TransitionHeight(amount);
    if (projectileManager) projectileManager->TransitionHeight(amount);
}

// ---- junctions and curves ----------------------------------------------------------------------

PlatformObject* PlayerController::GetPlatform() const {
    return platformObject.Get();
}

void PlayerController::SetPlatform(PlatformObject* platform) {
    // Meeting the same piece again must change nothing, or a curve under way would start over from
    // distance 0.
    if (!platform || platform == platformObject.Get()) return;
    // At the seam a ray can still catch the end of the curve just followed: that curve is behind
    // the vehicle, and entering it again would start it over. (Only until the next piece: the
    // pool hands the same curve out again further on.)
    if (platform == curveLeft.Get()) return;
    // Kept only if the vehicle actually moved along the old piece's curve. This has to come before
    // the next two lines, which replace the piece and reset curveTime.
    curveLeft = curveTime > 0 ? platformObject : nullptr;
    platformObject = platform;
    CheckForCurvedPlatform();
}

// Returns false only when a turn from input is stored for later. The other paths return true,
// including those where there is no platform or the generator refuses the direction.
bool PlayerController::Turn(bool rightTurn, bool fromInputManager) {
    Vector3 origin = transform().position() + (capsule ? capsule->center() : Vector3::Zero());
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast(origin, -transform().up(), hit, INFINITY, platformLayer)) {
        Platform::GameObject* node = hit.gameObject();
        // The component may sit on the object hit or on its direct parent.
        PlatformObject* found = node ? node->GetComponent<PlatformObject>() : nullptr;
        if (!found && node && node->transform().parent())
            found = node->transform().parent()->gameObject().GetComponent<PlatformObject>();
        SetPlatform(found);
    }
    PlatformObject* platform = platformObject.Get();
    // Without a platform under the vehicle there is nothing to turn onto.
    if (!platform) return true;

    bool playerAboveTurn = AbovePlatform(true);
    // While the restriction applies, a turn from input is just remembered in turnRightRequest. A
    // later call from elsewhere carries it out in that direction, unless autoTurn, invincibility
    // or the speed increase is active, in which case the caller's own direction is used.
    if (restrictTurns && (restrictTurnsToTurnTrigger || !playerAboveTurn)) {
        if (fromInputManager) {
            turnRightRequest = rightTurn;
            return false;
        }
        bool freeTurn =
            autoTurn || (powerUpManager && (powerUpManager->IsPowerUpActive(PowerUpTypes::Invincibility) ||
                                            powerUpManager->IsPowerUpActive(PowerUpTypes::SpeedIncrease)));
        if (!freeTurn) rightTurn = turnRightRequest;
    }
    Vector3 newDirection = platform->transform().right() * (rightTurn ? 1.0f : -1.0f);
    // Saved before the generator is handed turnOffset, so that UpdateForwardVector can go back to
    // the earlier value.
    prevTurnOffset = turnOffset;
    canUpdatePosition = infiniteObjectGenerator &&
                        infiniteObjectGenerator->UpdateSpawnDirection(
                            newDirection, platform->curveLength == 0, rightTurn, playerAboveTurn, turnOffset);
    // On a curved junction the vehicle follows the curve, and its target rotation is not set here
    // but when CheckForCurvedPlatform sees it leave the curve.
    if (canUpdatePosition && platform->curveLength > 0) {
        followCurve = true;
        return true;
    }
    // The rotation comes first because UpdateCurveOffset reads its yaw to choose the axis.
    targetRotation = Platform::Quaternion::LookRotation(newDirection, Vector3::Up());
    UpdateCurveOffset();
    if (playerAboveTurn) UpdateTargetPosition(Yaw(targetRotation));
    return true;
}

// Measures how far the vehicle is from the start position plus turnOffset along the heading's
// axis, so that the new line passes through its present place. At yaw 90 with a start x of 0, a
// turn offset of 10 and a position of 12, curveOffset.x becomes 2 and UpdateTargetPosition arrives
// at 12 again.
void PlayerController::UpdateCurveOffset() {
    float theta = Yaw(targetRotation) * DegToRad;
    Vector3 position = transform().position();
    curveOffset.x = (position.x - (startPosition.x + turnOffset.x)) * std::fabs(std::sin(theta));
    curveOffset.z = (position.z - (startPosition.z + turnOffset.z)) * std::fabs(std::cos(theta));
}

void PlayerController::CheckForCurvedPlatform() {
    PlatformObject* platform = platformObject.Get();
    if (!platform) return;
    if (platform->curveLength > 0) {
        curveDistanceMapIndex = 0;
        curveMoveDistance = 0;
        curveTime = 0;
        // A plain curve is followed at once, whereas a curved junction waits for Turn to set this
        // flag.
        followCurve = !platform->leftTurn && !platform->rightTurn;
    } else if (curveTime == 0) {
        // A curve left before the vehicle moved along it (a curved junction not turned at) changed
        // no offsets; its curve must not go on standing in for the track's line.
        followCurve = false;
        curveTime = -1;
    } else if (curveTime > 0) {
        // The vehicle has come off a curve it moved along. curveTime must be -1 before the target
        // is updated, or the curve would still be used. The turn offset and rotation are renewed
        // before UpdateCurveOffset, which reads both.
        followCurve = false;
        curveTime = -1;
        prevTurnOffset = turnOffset;
        if (infiniteObjectGenerator) turnOffset = infiniteObjectGenerator->GetTurnOffset();
        Vector3 forward = platform->transform().forward();
        targetRotation = Platform::Quaternion::LookRotation(forward, Vector3::Up());
        UpdateCurveOffset();
        if (infiniteObjectGenerator) infiniteObjectGenerator->SetMoveDirection(forward);
        UpdateTargetPosition(Yaw(platform->transform().rotation()));
    }
}

// Returns the world point at a distance along the platform's curve, which is a chain of
// three-point Bezier segments in the platform's own space. Entry i of the map holds the distance
// at which segment i ends, and segment i needs control points i to i + 2.
Platform::Vector3 PlayerController::GetCurvePoint(float distance, bool updateMapIndex) {
    PlatformObject* platform = platformObject.Get();
    if (!platform) return transform().position();
    const std::vector<float>& map = platform->curveIndexDistanceMap;
    const std::vector<Vector3>& cp = platform->controlPoints;
    int count = static_cast<int>(map.size());
    int i = curveDistanceMapIndex;
    // Designer data the curve cannot be read from: stay where the vehicle is.
    if (count == 0 || i >= count || static_cast<int>(cp.size()) < i + 3) return transform().position();
    // Moves on by at most one segment per call, so the distance should grow in steps shorter than
    // a segment. Without updateMapIndex the stored index stays put, which allows looking ahead.
    if (distance > map[static_cast<std::size_t>(i)] && i < count - 1) {
        i += 1;
        if (updateMapIndex) curveDistanceMapIndex = i;
        if (static_cast<int>(cp.size()) < i + 3) return transform().position();
    }
    auto at = [&](int k) { return cp[static_cast<std::size_t>(k)]; };
    // The share of the current segment already covered. With a map of 4 and 10, a distance of 7
    // lies in segment 1 and gives (7 - 4) / (10 - 4) = 0.5. The clamp holds the point at the
    // curve's end beyond the last entry.
    float t = i < 1 ? distance / map[0]
                    : (distance - map[static_cast<std::size_t>(i - 1)]) /
                          (map[static_cast<std::size_t>(i)] - map[static_cast<std::size_t>(i - 1)]);
    t = Platform::Mathf::Clamp01(t);
    // Inner segments meet halfway between control points, which keeps the joins smooth. With four
    // points, segment 0 runs from point 0 to the middle of points 1 and 2, and segment 1 from
    // there to point 3.
    Vector3 p0 = i == 0 ? at(0) : (at(i) + at(i + 1)) * 0.5f;
    Vector3 p1 = at(i + 1);
    Vector3 p2 = i + 3 == static_cast<int>(cp.size()) ? at(i + 2) : (at(i + 1) + at(i + 2)) * 0.5f;
    Vector3 local = InfiniteObjects::VelmoraKitUtility::CalculateBezierPoint(p0, p1, p2, t);
    return platform->transform().TransformPoint(local);
}

void PlayerController::UpdateForwardVector(Vector3 forward) {
    // A zero vector has no direction, so the vehicle then keeps its rotation.
    if (forward.SqrMagnitude() > 0) transform().SetForward(forward);
    targetRotation = transform().rotation();
    // Goes back to the offset from before the last turn, then puts the vehicle straight onto the
    // resulting target while keeping its height.
    turnOffset = prevTurnOffset;
    UpdateTargetPosition(Yaw(targetRotation));
    Vector3 position = transform().position();
    transform().SetPosition(Vector3(targetPosition.x, position.y, targetPosition.z));
}

} // namespace Velmora::Player
