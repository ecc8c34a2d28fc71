/*
 * Drives a pursuer that each frame heads for one of two points in the player's frame, a visible
 * one or a hidden one. IsShown decides from timers and game state whether it should appear, and
 * ClearOffset then looks for a lane free of obstacles; if either fails, OnUpdate sends it to the
 * hidden point. StartGame must run before it moves, since it fetches the player and sets the
 * timers that IsShown reads. GameOver changes only animation and particles, so the movement goes
 * on until the pursuer reaches its target or Reset ends it.
 */
#include "player/ChaseController.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(ChaseController)

using Game::GameManager;
using Platform::Quaternion;
using Platform::Time;

namespace {
// Nearer than this (squared) the chaser eases in instead of stepping.
constexpr float EaseInSqrDistance = 2;
// The engine's smoothing needs a positive time; a zero setting means "almost at once".
constexpr float MinSmoothTime = 1e-4f;
// The stretch of a lane that must be free of obstacles: from this far behind the chaser's rear to
// this far ahead of its visible point (what comes at it within about half a second), at the
// heights of its bumper and its roof.
constexpr float ClearBehind = 4;
constexpr float ClearAhead = 12;
constexpr float BodyHeights[] = {0.5f, 1.3f};
} // namespace

void ChaseController::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("spawnPosition", &ChaseController::spawnPosition)
        .Field("spawnRotation", &ChaseController::spawnRotation)
        .Field("hiddenDistance", &ChaseController::hiddenDistance)
        .Field("visibleDistance", &ChaseController::visibleDistance);
    t.Field("moveSpeed", &ChaseController::moveSpeed).Range(0, 1e4);
    t.Field("rotateSpeed", &ChaseController::rotateSpeed).Range(0, 360);
    t.Field("smoothMoveTime", &ChaseController::smoothMoveTime).Range(0, 60);
    t.Field("previewDuration", &ChaseController::previewDuration).Range(0, 1e4);
    t.Field("visibleDuration", &ChaseController::visibleDuration).Range(0, 1e4);
    t.Field("attackParticles", &ChaseController::attackParticles)
        .Field("idleAnimationName", &ChaseController::idleAnimationName)
        .Field("runAnimationName", &ChaseController::runAnimationName)
        .Field("attackAnimationName", &ChaseController::attackAnimationName);
}

void ChaseController::OnCreate() {
    instance = this;
}

void ChaseController::OnStart() {
    clips = GetComponent<Platform::Animation>();
    transform().SetPosition(spawnPosition);
    transform().SetEulerAngles(spawnRotation);
    platformLayer = Platform::Layers::Mask({"Platform", "PlatformJump", "Floor"});
    obstacleLayer = Platform::Layers::Mask({"Obstacle"});
    if (GameManager* game = GameManager::instance) game->OnStartGame.Add(this, &ChaseController::StartGame);
}

void ChaseController::OnDestroy() {
    if (GameManager* game = GameManager::instance) {
        game->OnStartGame.Remove(this, &ChaseController::StartGame);
        game->OnPauseGame.Remove(this, &ChaseController::GamePaused);
    }
}

void ChaseController::PlayClip(const std::string& name) {
    // A name without a matching state is skipped, leaving the current clip as it is.
    if (clips && clips->GetState(name)) clips->Play(name);
}

void ChaseController::StartGame() {
    playerController = PlayerController::instance;
    startTime = Time::time();
    // Puts the approach window in the past: with visibleDuration 3 this is -3, so IsVisible
    // compares the time with 0 and fails. The value is also not above zero, which IsShown takes to
    // mean that no approach has happened yet.
    approachTime = -visibleDuration;
    PlayClip(runAnimationName);
    gameActive = true;
    GameManager::ListenToPause(this, &ChaseController::GamePaused, true);
}

void ChaseController::Reset(bool fromRespawn) {
    // After a respawn the chaser stays where it is; otherwise it returns to its spawn pose.
    // Animation, particles and the pause listener are reset in both cases.
    if (!fromRespawn) {
        transform().SetPosition(spawnPosition);
        transform().SetEulerAngles(spawnRotation);
    }
    if (Platform::ParticleSystem* effect = attackParticles.Get()) effect->Stop(true, true);
    PlayClip(idleAnimationName);
    gameActive = false;
    GameManager::ListenToPause(this, &ChaseController::GamePaused, false);
}

bool ChaseController::IsShown() const {
    // Comes before the timers, so a player above a platform hides the chaser even during the
    // preview or an attack.
    if (!playerController || playerController->AbovePlatform(false)) return false;
    float now = Time::time();
    const Platform::ParticleSystem* effect = attackParticles.Get();
    return IsVisible() || now < startTime + previewDuration ||
           (playerController->maxCollisions != 0 && approachTime > 0) || (effect && effect->isPlaying());
}

Platform::Vector3 ChaseController::VisibleOffset() const {
    // The sign of x is the side and the sign of currentSlotPosition is the player's lane. With x 2
    // and slot 1 the product is positive and x becomes -2; slots 0 and -1 keep 2.
    Vector3 offset = visibleDistance;
    // In a side lane a chaser beside it on the outside would run off the road.
    if (playerController && offset.x * static_cast<float>(playerController->currentSlotPosition) > 0)
        offset.x = -offset.x;
    return offset;
}

bool ChaseController::LaneBlocked(Vector3 offset) const {
    const Platform::Transform& player = playerController->transform();
    // Starts behind whichever is further back, the chaser or its visible point, so the path it
    // still has to cover is checked too. With the chaser at z -10 and the offset at z 1, from is
    // -14.
    const float from =
        std::min(player.InverseTransformPoint(transform().position()).z, offset.z) - ClearBehind;
    // The ray reaches ClearAhead past the visible point wherever it starts: from -14 to an offset
    // of 1 gives 15 + 12 = 27, ending at z 13.
    const float length = std::max(offset.z - from, 0.0f) + ClearAhead;
    // One ray for each height, so an obstacle that one ray passes over or under can still be met
    // by the other.
    for (float height : BodyHeights) {
        Vector3 start = player.TransformPoint(Vector3(offset.x, offset.y + height, from));
        Platform::RaycastHit hit;
        if (Platform::Physics::Raycast(start, player.forward(), hit, length, obstacleLayer, true))
            return true;
    }
    return false;
}

// The offset is written even when the result is false; it then holds the last candidate tried and
// must not be used.
bool ChaseController::ClearOffset(Vector3& offset) const {
    offset = VisibleOffset();
    // Without a player or an obstacle mask there is nothing to test, so the preferred offset is
    // accepted as it is.
    if (!playerController || !obstacleLayer) return true;
    const float lane = std::fabs(visibleDistance.x);
    const int own = static_cast<int>(playerController->currentSlotPosition);
    const float preferred = offset.x;
    // The lanes beside the player nearest first, the preferred side first; all on the road.
    for (float x : {preferred, -preferred, 2 * preferred, -2 * preferred}) {
        if (x == 0 && lane > 0) continue;
        // Converts the sideways offset to a lane number. With the player in lane 1 and
        // visibleDistance.x 2, the preferred x is -2 and the candidates -2, 2, -4 and 4 lead to
        // lanes 0, 2, -1 and 3.
        const float at = static_cast<float>(own) + (lane > 0 ? x / lane : 0);
        // Road lanes run from -1 to 1, and the extra 0.01 absorbs rounding in the division. In the
        // example above, lanes 2 and 3 are dropped here.
        if (std::fabs(at) > 1.01f) continue;
        offset.x = x;
        if (!LaneBlocked(offset)) return true;
    }
    return false;
}

void ChaseController::OnUpdate() {
    if (!gameActive || !playerController) return;
    // A frame on a stopped clock is a still picture: the per-frame steps must not creep on.
    if (Time::deltaTime() <= 0) return;
    Platform::Transform& self = transform();
    const Platform::Transform& player = playerController->transform();
    Vector3 offset;
    // IsShown is tested first, so the rays of ClearOffset are cast only when the chaser is meant
    // to appear.
    if (IsShown() && ClearOffset(offset)) {
        Vector3 target = player.TransformPoint(offset);
        Vector3 position = self.position();
        if (position != target) {
            if ((target - position).SqrMagnitude() < EaseInSqrDistance) {
                Vector3 velocity; // from rest each frame, so it eases in without overshooting
                position = Vector3::SmoothDamp(position, target, velocity,
                                               std::max(smoothMoveTime, MinSmoothTime), Time::deltaTime());
            } else {
                // moveSpeed is a step per frame and is not scaled by the frame time.
                position = Vector3::MoveTowards(position, target, moveSpeed);
            }
            self.SetPosition(position);
        } else if (GameManager* game = GameManager::instance; game && !game->IsGameActive()) {
            // Reached only when the chaser stands exactly on its target: after the game has ended
            // it finishes coming up to the player, and then the updates stop.
            gameActive = false;
        }
        // The target is taken from the player's transform and so rises with a jump. The height is
        // therefore set again from the ground under the chaser, which keeps it from lifting off
        // with the player. The ray starts one unit up so that it does not begin at or just below
        // the surface.
        if (playerController->InAir()) {
            Platform::RaycastHit hit;
            if (Platform::Physics::Raycast(self.position() + Vector3::Up(), -self.up(), hit, INFINITY,
                                           platformLayer)) {
                Vector3 p = self.position();
                p.y = hit.point.y + visibleDistance.y;
                self.SetPosition(p);
            }
        }
    } else {
        // Also used when the chaser should be shown but every lane is blocked, so it falls back
        // until one clears.
        Vector3 target = player.TransformPoint(hiddenDistance);
        if (self.position() != target)
            self.SetPosition(Vector3::MoveTowards(self.position(), target, moveSpeed));
    }
    // Only the player's yaw is followed; pitch and roll are held at zero.
    Quaternion wanted = Quaternion::Euler(0, player.eulerAngles().y, 0);
    if (self.rotation() != wanted)
        self.SetRotation(Quaternion::RotateTowards(self.rotation(), wanted, rotateSpeed));
}

void ChaseController::Approach() {
    // Calling this again during the window restarts it. With visibleDuration 3, an approach at 20
    // shows the chaser until 23, and another at 22 extends that to 25.
    approachTime = Time::time();
}

bool ChaseController::IsVisible() const {
    return Time::time() < approachTime + visibleDuration;
}

void ChaseController::TransitionHeight(float amount) {
    transform().SetPosition(transform().position() - Vector3::Up() * amount);
}

void ChaseController::GameOver(Game::GameOverType gameOverType) {
    using Game::GameOverType;
    // Only these two endings play the attack. While its particles run, IsShown keeps asking for
    // the visible point, so the chaser stays up for the effect.
    if (gameOverType == GameOverType::JumpObstacle || gameOverType == GameOverType::DuckObstacle) {
        PlayClip(attackAnimationName);
        if (Platform::ParticleSystem* effect = attackParticles.Get()) effect->Play();
    } else if (clips) {
        clips->Stop();
    }
}

void ChaseController::GamePaused(bool paused) {
    if (clips) clips->SetEnabled(!paused);
    if (paused) {
        pauseTime = Time::time();
    } else {
        // Both timers move by as much as the clock advanced, so the preview and approach windows
        // keep their remaining time. An approach at 20 lasting 3, paused at 21 and resumed at 26,
        // now counts from 25 and ends at 28, with 2 seconds left.
        float pause = Time::time() - pauseTime;
        startTime += pause;
        approachTime += pause;
    }
    SetEnabled(!paused);
}

} // namespace Velmora::Player
