#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/media/WrapMode.h"

#include <string>

namespace Velmora::Platform {
class Animation;
class Animator;
class GameObject;
} // namespace Velmora::Platform

namespace Velmora::Player {

// The look of the vehicle: one call per action of the run, played either as named clips on the
// vehicle's clip player or as one-shot bools of its animator (useMecanim). The animator's bools
// clear themselves once its base layer starts moving into their state. The scene's "sky" runs its
// own clip while a run goes on. A pause holds all of it still.
class PlayerAnimation : public Platform::Behaviour {
    VELMORA_COMPONENT(PlayerAnimation)
public:
    // Designer settings.
    Platform::Ref<Platform::GameObject> sky;
    bool useMecanim = false;
    float runTransitionTime = 0;
    std::string runAnimationName = "Run";
    std::string runJumpAnimationName = "RunJump";
    std::string runSlideAnimationName = "RunSlide";
    std::string runRightStrafeAnimationName = "RunRightStrafe";
    std::string runLeftStrafeAnimationName = "RunLeftStrafe";
    std::string attackAnimationName = "Attack";
    std::string backwardDeathAnimationName = "BackwardDeath";
    std::string forwardDeathAnimationName = "ForwardDeath";
    std::string idleAnimationName = "Idle";
    float slowRunSpeed = 1; // run clip speed at the slow end of the run
    float fastRunSpeed = 1; // and at the fast end

    static void Describe(Platform::TypeBuilder& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void Init();
    void Run();
    // t: 0 at the slowest run, 1 at the fastest.
    void SetRunSpeed(float speed, float t);
    void Strafe(bool right);
    void Jump();
    void Slide();
    void Attack();
    void Idle();
    void GameOver(Game::GameOverType gameOverType);
    void ResetValues();
    void OnPauseGame(bool paused);

private:
    void Configure(const std::string& name, Platform::WrapMode wrap, int layer);
    void CrossFade(const std::string& name, float fadeLength);
    Platform::Animation* SkyClips() const;

    Platform::Animation* clips = nullptr;
    Platform::Animator* animator = nullptr;
    int jumpHash = 0, slideHash = 0, attackHash = 0, leftStrafeHash = 0, rightStrafeHash = 0,
        forwardDeathHash = 0, backwardDeathHash = 0;
};

} // namespace Velmora::Player
