#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

namespace Velmora::Player {

class PlayerController;

// The run's follow camera. It keeps a fixed offset and angle in the player's own frame, glides there
// from the menu view when a run starts, trembles after an obstacle hit and works after every frame
// update so it sees the vehicle's final pose. The game manager switches it off while a revive moves
// the player back, so the camera does not sweep along the jump.
class CameraController : public Platform::Behaviour, public Platform::Singleton<CameraController> {
    VELMORA_COMPONENT(CameraController)
public:
    static void Describe(Platform::TypeBuilder& t);

    // Designer values: the pose in the player's frame during a run (the yaw adds to the player's).
    Platform::Vector3 inGamePosition;
    Platform::Vector3 inGameRotation;
    float smoothMoveTime = 0;
    // Steps per frame, not per second: the glide takes the same frames at any frame rate.
    float moveSpeed = 0;
    float rotationSpeed = 0;
    bool steadyHeight = false;
    float shakeDuration = 0;
    float shakeIntensity = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

    // A restart jumps straight to the chase view; a run from the menu glides there.
    virtual void StartGame(bool fromRestart);
    virtual void GameOver(Game::GameOverType gameOverType);
    bool IsInGameTransform() const;
    bool IsTransitioning() const { return transitioning; }
    bool IsShaking() const { return isShaking; }
    float CurrentShakeIntensity() const { return currentShakeIntensity; }
    float VerticalOffset() const { return verticalOffset; }
    void AdjustVerticalOffset(float amount);
    // An obstacle hit: the view trembles briefly.
    virtual void Shake();
    // Back to the pose the scene gave the camera.
    void ResetValues();
    void GamePaused(bool paused);
    // The track was lowered by amount after a slope: the camera goes down with the vehicle.
    virtual void TransitionHeight(float amount);

private:
    void Subscribe(bool on);

    bool isShaking = false;
    float shakeStartTime = 0;
    float shakeDelta = 0;
    float currentShakeIntensity = 0;
    Platform::Vector3 targetPosition;
    Platform::Quaternion targetRotation;
    bool transitioning = false;
    bool gameActive = false;
    float verticalOffset = 0;
    Platform::Vector3 startPosition;
    Platform::Quaternion startRotation;
    Platform::Ref<PlayerController> playerController;
    float pauseTime = 0;
    bool pauseSubscribed = false;
    int previousSleepTimeout = 0;
};

} // namespace Velmora::Player
