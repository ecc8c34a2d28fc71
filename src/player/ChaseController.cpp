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
    if (GameManager* game = GameManager::instance) game->OnStartGame.Add(this, &ChaseController::StartGame);
}

void ChaseController::OnDestroy() {
    if (GameManager* game = GameManager::instance) {
        game->OnStartGame.Remove(this, &ChaseController::StartGame);
        game->OnPauseGame.Remove(this, &ChaseController::GamePaused);
    }
}

void ChaseController::PlayClip(const std::string& name) {
    if (clips && clips->GetState(name)) clips->Play(name);
}

void ChaseController::StartGame() {
    playerController = PlayerController::instance;
    startTime = Time::time();
    approachTime = -visibleDuration;
    PlayClip(runAnimationName);
    gameActive = true;
    GameManager::ListenToPause(this, &ChaseController::GamePaused, true);
}

void ChaseController::Reset(bool fromRespawn) {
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
    if (!playerController || playerController->AbovePlatform(false)) return false;
    float now = Time::time();
    const Platform::ParticleSystem* effect = attackParticles.Get();
    return IsVisible() || now < startTime + previewDuration ||
           (playerController->maxCollisions != 0 && approachTime > 0) || (effect && effect->isPlaying());
}

Platform::Vector3 ChaseController::VisibleOffset() const {
    Vector3 offset = visibleDistance;
    // In a side lane a chaser beside it on the outside would run off the road.
    if (playerController && offset.x * static_cast<float>(playerController->currentSlotPosition) > 0)
        offset.x = -offset.x;
    return offset;
}

void ChaseController::OnUpdate() {
    if (!gameActive || !playerController) return;
    // A frame on a stopped clock is a still picture: the per-frame steps must not creep on.
    if (Time::deltaTime() <= 0) return;
    Platform::Transform& self = transform();
    const Platform::Transform& player = playerController->transform();
    if (IsShown()) {
        Vector3 target = player.TransformPoint(VisibleOffset());
        Vector3 position = self.position();
        if (position != target) {
            if ((target - position).SqrMagnitude() < EaseInSqrDistance) {
                Vector3 velocity; // from rest each frame, so it eases in without overshooting
                position = Vector3::SmoothDamp(position, target, velocity,
                                               std::max(smoothMoveTime, MinSmoothTime), Time::deltaTime());
            } else {
                position = Vector3::MoveTowards(position, target, moveSpeed);
            }
            self.SetPosition(position);
        } else if (GameManager* game = GameManager::instance; game && !game->IsGameActive()) {
            gameActive = false;
        }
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
        Vector3 target = player.TransformPoint(hiddenDistance);
        if (self.position() != target)
            self.SetPosition(Vector3::MoveTowards(self.position(), target, moveSpeed));
    }
    Quaternion wanted = Quaternion::Euler(0, player.eulerAngles().y, 0);
    if (self.rotation() != wanted)
        self.SetRotation(Quaternion::RotateTowards(self.rotation(), wanted, rotateSpeed));
}

void ChaseController::Approach() {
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
        float pause = Time::time() - pauseTime;
        startTime += pause;
        approachTime += pause;
    }
    SetEnabled(!paused);
}

} // namespace Velmora::Player
