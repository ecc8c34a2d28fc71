/*
 * Moves the camera relative to the player once per late update, either gliding in fixed steps or
 * smoothing towards the goal, with an optional shake laid over the rotation. StartGame sets the
 * target pose and chooses between glide and jump; OnLateUpdate then turns that target into a world
 * pose from the player's current transform. GameOver stops the following, though a shake in
 * progress keeps the update running until it ends. The pause listener is attached only between
 * StartGame and GameOver or destruction, and it shifts the shake's start time so that a pause does
 * not use it up.
 */
#include "player/CameraController.h"

#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Screen.h"
#include "player/PlayerController.h"

namespace Velmora::Player {

using Platform::Quaternion;
using Platform::Time;
using Platform::Vector3;

VELMORA_REGISTER_COMPONENT(CameraController)

namespace {
// Closer than this the glide has arrived: squared world units, and degrees.
constexpr float ArrivedSqrDistance = 0.01f;
constexpr float ArrivedAngle = 0.01f;
} // namespace

void CameraController::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("inGamePosition", &CameraController::inGamePosition);
    t.Field("inGameRotation", &CameraController::inGameRotation);
    t.Field("smoothMoveTime", &CameraController::smoothMoveTime).Range(0, 1e4);
    t.Field("moveSpeed", &CameraController::moveSpeed).Range(0, 1e4);
    t.Field("rotationSpeed", &CameraController::rotationSpeed).Range(0, 1e4);
    t.Field("steadyHeight", &CameraController::steadyHeight);
    t.Field("shakeDuration", &CameraController::shakeDuration).Range(0, 1e4);
    t.Field("shakeIntensity", &CameraController::shakeIntensity).Range(0, 360);
}

void CameraController::OnCreate() {
    // A run is watched, not touched, for long stretches: the screen must not dim under it.
    previousSleepTimeout = Platform::Screen::sleepTimeout();
    Platform::Screen::SetSleepTimeout(Platform::Screen::NeverSleep);
    instance = this;
    startPosition = transform().position();
    startRotation = transform().rotation();
}

// Until StartGame replaces them, the targets hold the camera's own world pose, which gives a shake
// before any run an angle to tremble around.
void CameraController::OnStart() {
    targetPosition = transform().position();
    targetRotation = transform().rotation();
}

void CameraController::OnDestroy() {
    Subscribe(false);
    Platform::Screen::SetSleepTimeout(previousSleepTimeout);
}

void CameraController::Subscribe(bool on) {
    Game::GameManager* game = Game::GameManager::instance;
    // The flag makes repeated calls harmless: the listener is added once and removed once. Without
    // a game manager the flag stays as it was, so a later call can still subscribe.
    if (on == pauseSubscribed || !game) return;
    if (on)
        game->OnPauseGame.Add(this, &CameraController::GamePaused);
    else
        game->OnPauseGame.Remove(this, &CameraController::GamePaused);
    pauseSubscribed = on;
}

void CameraController::StartGame(bool fromRestart) {
    playerController = PlayerController::instance;
    targetPosition = inGamePosition;
    targetRotation = Quaternion::Euler(inGameRotation);
    transitioning = !fromRestart;
    if (fromRestart && playerController) {
        const Platform::Transform& player = playerController->transform();
        // A restart has no glide, so the pose is written directly, built from the player's
        // position and yaw in the same way as the goal in OnLateUpdate.
        transform().SetPosition(player.TransformPoint(inGamePosition));
        transform().SetEulerAngles(inGameRotation + Vector3{0, player.eulerAngles().y, 0});
    }
    gameActive = true;
    Subscribe(true);
    isShaking = false;
}

void CameraController::GameOver(Game::GameOverType /*gameOverType*/) {
    gameActive = false;
    Subscribe(false);
}

// Compares the target pose, not where the camera is now, so it already holds during the glide that
// StartGame begins. IsTransitioning tells whether the camera is still on its way.
bool CameraController::IsInGameTransform() const {
    return Vector3::Approximately(targetPosition, inGamePosition) &&
           Quaternion::Angle(targetRotation, Quaternion::Euler(inGameRotation)) < ArrivedAngle;
}

void CameraController::OnLateUpdate() {
    if (!gameActive && !isShaking) return;
    // A frame on a stopped clock is a still picture: the fixed glide step must not creep on.
    if (Time::deltaTime() <= 0) return;
    Platform::Transform& self = transform();
    PlayerController* player = playerController.Get();
    // A shake before any run has no player to follow: it trembles around the camera's own pose.
    Vector3 goal = player ? player->transform().TransformPoint(targetPosition) : self.position();
    const float playerYaw = player ? player->transform().eulerAngles().y : 0;
    float h = goal.y;
    // The offset lowers the view only while the player is in the air and is dropped on landing.
    // With a goal height of 5 and an offset of 2, the camera aims at 3 during the jump and at 5
    // again afterwards.
    if (steadyHeight && verticalOffset > 0) {
        if (player && !player->InAir()) verticalOffset = 0;
        h -= verticalOffset;
    }
    const Vector3 aim{goal.x, h, goal.z};
    const Vector3 angles = targetRotation.EulerAngles() + Vector3{0, playerYaw, 0};
    const Quaternion wanted = Quaternion::Euler(angles);

    if (!player) {
        // Nothing to follow.
    } else if (transitioning) {
        // Position and rotation must both be within tolerance in the same frame to end the glide.
        // The test comes before the step, so the glide ends on the frame after the last step. The
        // squared limit 0.01 means a distance of 0.1: from 10 units away with moveSpeed 0.5, a
        // still target takes 20 steps.
        bool done = true;
        if ((self.position() - aim).SqrMagnitude() > ArrivedSqrDistance) {
            self.SetPosition(Vector3::MoveTowards(self.position(), aim, moveSpeed));
            done = false;
        }
        if (Quaternion::Angle(self.rotation(), wanted) > ArrivedAngle) {
            self.SetRotation(Quaternion::RotateTowards(self.rotation(), wanted, rotationSpeed));
            done = false;
        }
        transitioning = !done;
    } else {
        // Starts at zero in each frame, so the smoothing carries no speed over from the frame
        // before.
        Vector3 velocity;
        Vector3 next = Vector3::SmoothDamp(self.position(), aim, velocity, smoothMoveTime, Time::deltaTime());
        // Holding the height exactly keeps the lowered view steady through a jump.
        if (steadyHeight && player->InAir()) next.y = h;
        self.SetPosition(next);
        self.SetRotation(Quaternion::RotateTowards(self.rotation(), wanted, rotationSpeed));
    }

    if (isShaking) {
        // Each frame's jitter is added to the wanted angles, not to the current rotation, so the
        // offsets cannot pile up. This replaces the rotation set above.
        Vector3 e = angles;
        e.x += Platform::Random::Range(-currentShakeIntensity, currentShakeIntensity);
        e.y += Platform::Random::Range(-currentShakeIntensity, currentShakeIntensity);
        e.z += Platform::Random::Range(-currentShakeIntensity, currentShakeIntensity);
        currentShakeIntensity -= shakeDelta * Time::deltaTime();
        self.SetEulerAngles(e);
        if (Time::time() - shakeStartTime > shakeDuration) isShaking = false;
    }
}

// The sum is held at zero or above, so taking off more than was added cannot raise the view.
void CameraController::AdjustVerticalOffset(float amount) {
    const float sum = verticalOffset + amount;
    verticalOffset = sum > 0 ? sum : 0;
}

void CameraController::Shake() {
    // A second hit during a shake does not restart it. The zero duration must be turned away here
    // because it is the divisor below.
    if (isShaking || shakeIntensity == 0 || shakeDuration == 0) return;
    isShaking = true;
    shakeStartTime = Time::time();
    currentShakeIntensity = shakeIntensity;
    // Intensity lost per second, so the shake fades out over its duration: intensity 6 over 2
    // seconds gives 3, leaving 3 after one second.
    shakeDelta = shakeIntensity / shakeDuration;
}

void CameraController::ResetValues() {
    // A shake left over from the run would tremble the menu's view away from its pose.
    isShaking = false;
    transform().SetPosition(startPosition);
    transform().SetRotation(startRotation);
}

// Moves the shake's start by as much as the clock advanced during the pause. A shake begun at 10,
// paused at 11 and resumed at 15 then counts from 14, so one second of it is still used up.
void CameraController::GamePaused(bool paused) {
    if (paused)
        pauseTime = Time::time();
    else if (isShaking)
        shakeStartTime += Time::time() - pauseTime;
    SetEnabled(!paused);
}

void CameraController::TransitionHeight(float amount) {
    // Applied at once rather than through the target, so a camera lowered together with the player
    // keeps its distance to the goal and has nothing to catch up.
    transform().SetPosition(transform().position() - Vector3::Up() * amount);
}

} // namespace Velmora::Player
