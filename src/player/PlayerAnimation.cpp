/*
 * Drives the vehicle's animation through one of two back ends chosen by useMecanim: named clips on
 * an Animation, or bools and a Speed float on an Animator. Init looks up the component and
 * prepares the state hashes or the clip layers, so until it has run the vehicle's actions have
 * nothing to play on, except Idle, which can find the clips itself. In animator mode an action
 * sets a bool and OnUpdate clears it again. Run starts the sky's clip and GameOver stops it. The
 * pause handler is registered while the component is enabled.
 */
#include "player/PlayerAnimation.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AnimatorStateInfo.h"

#include <algorithm>

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(PlayerAnimation)

using Game::GameManager;
using Platform::Animator;
using Platform::WrapMode;

namespace {
constexpr float StrafeFade = 0.05f;
constexpr float JumpFade = 0.1f;
constexpr float AttackFade = 0.1f;
} // namespace

void PlayerAnimation::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("sky", &PlayerAnimation::sky)
        .Field("useMecanim", &PlayerAnimation::useMecanim)
        .Field("runTransitionTime", &PlayerAnimation::runTransitionTime);
    t.Field("runAnimationName", &PlayerAnimation::runAnimationName)
        .Field("runJumpAnimationName", &PlayerAnimation::runJumpAnimationName)
        .Field("runSlideAnimationName", &PlayerAnimation::runSlideAnimationName);
    t.Field("runRightStrafeAnimationName", &PlayerAnimation::runRightStrafeAnimationName)
        .Field("runLeftStrafeAnimationName", &PlayerAnimation::runLeftStrafeAnimationName)
        .Field("attackAnimationName", &PlayerAnimation::attackAnimationName);
    t.Field("backwardDeathAnimationName", &PlayerAnimation::backwardDeathAnimationName)
        .Field("forwardDeathAnimationName", &PlayerAnimation::forwardDeathAnimationName)
        .Field("idleAnimationName", &PlayerAnimation::idleAnimationName);
    t.Field("slowRunSpeed", &PlayerAnimation::slowRunSpeed).Range(0, 100);
    t.Field("fastRunSpeed", &PlayerAnimation::fastRunSpeed).Range(0, 100);
}

void PlayerAnimation::OnEnable() {
    GameManager::ListenToPause(this, &PlayerAnimation::OnPauseGame, true);
}

void PlayerAnimation::OnDisable() {
    GameManager::ListenToPause(this, &PlayerAnimation::OnPauseGame, false);
}

// A name without a clip is passed over, so a vehicle may lack some of the clips; the methods that
// play them check for the clip again.
void PlayerAnimation::Configure(const std::string& name, WrapMode wrap, int layer) {
    if (Platform::AnimationState* state = clips ? clips->GetState(name) : nullptr) {
        state->wrapMode = wrap;
        state->layer = layer;
    }
}

void PlayerAnimation::Init() {
    if (useMecanim) {
        animator = GetComponent<Animator>();
        // The hashes come from these fixed state names, while the configurable animation names are
        // used for the bools. Renaming a state in the animator without changing it here would
        // leave its bool set, because OnUpdate would no longer recognise the state.
        auto hash = [](const std::string& state) { return Animator::StringToHash("Base Layer." + state); };
        jumpHash = hash("RunJump");
        slideHash = hash("RunSlide");
        attackHash = hash("Attack");
        rightStrafeHash = hash("RunRightStrafe");
        leftStrafeHash = hash("RunLeftStrafe");
        forwardDeathHash = hash("ForwardDeath");
        backwardDeathHash = hash("BackwardDeath");
    } else {
        clips = GetComponent<Platform::Animation>();
        // The looping run is the base on layer 0. Strafes and the attack play once on layer 1
        // above it, so the run shows again when they finish.
        Configure(runAnimationName, WrapMode::Loop, 0);
        for (const std::string* once :
             {&runRightStrafeAnimationName, &runLeftStrafeAnimationName, &attackAnimationName})
            if (!once->empty()) Configure(*once, WrapMode::Once, 1);
        // Jump and slide hold their last frame, since the movement and not the clip decides how
        // long they last. They stay on top of the run until another clip replaces them.
        for (const std::string* held : {&runJumpAnimationName, &runSlideAnimationName})
            if (!held->empty()) Configure(*held, WrapMode::ClampForever, 1);
        for (const std::string* death : {&backwardDeathAnimationName, &forwardDeathAnimationName})
            if (!death->empty()) Configure(*death, WrapMode::ClampForever, 2);
        Configure(idleAnimationName, WrapMode::Loop, 3);
    }
    // A sky set by the designer is kept. If none is found by name either, sky stays null and
    // SkyClips returns null, which its callers check.
    if (!sky) sky = Platform::GameObject::Find("sky");
}

void PlayerAnimation::OnUpdate() {
    if (!useMecanim || !animator) return;
    int next = animator->GetNextAnimatorStateInfo(0).fullPathHash;
    // There is a next state only during a transition; outside one the hash is 0 and no bool needs
    // clearing.
    if (next == 0) return;
    // Pairs the hash of each state with the bool that leads into it. Only one state can be next,
    // so the loop stops at the first match.
    const std::pair<int, const std::string*> triggers[] = {{jumpHash, &runJumpAnimationName},
                                                           {slideHash, &runSlideAnimationName},
                                                           {attackHash, &attackAnimationName},
                                                           {leftStrafeHash, &runLeftStrafeAnimationName},
                                                           {rightStrafeHash, &runRightStrafeAnimationName},
                                                           {forwardDeathHash, &forwardDeathAnimationName},
                                                           {backwardDeathHash, &backwardDeathAnimationName}};
    for (const auto& [hash, name] : triggers) {
        if (next == hash) {
            animator->SetBool(*name, false);
            return;
        }
    }
}

Platform::Animation* PlayerAnimation::SkyClips() const {
    return sky ? sky->GetComponent<Platform::Animation>() : nullptr;
}

void PlayerAnimation::CrossFade(const std::string& name, float fadeLength) {
    if (clips && clips->GetState(name)) clips->CrossFade(name, fadeLength);
}

void PlayerAnimation::Run() {
    // StopAll also ends clips on the higher layers; without it a jump or slide held on layer 1
    // would go on covering the run.
    if (!useMecanim && clips && clips->GetState(runAnimationName))
        clips->CrossFade(runAnimationName, runTransitionTime, Platform::PlayMode::StopAll);
    if (Platform::Animation* skyClips = SkyClips()) skyClips->Play();
}

void PlayerAnimation::SetRunSpeed(float speed, float t) {
    // The animator receives the real speed, whereas the clip gets a playback rate between
    // slowRunSpeed and fastRunSpeed. With 1 and 2 as those limits, t = 0.5 plays the run at 1.5,
    // and a t of 1.3 is clamped to 1 and plays it at 2.
    if (useMecanim) {
        if (animator) animator->SetFloat("Speed", speed);
    } else if (Platform::AnimationState* run = clips ? clips->GetState(runAnimationName) : nullptr) {
        t = std::clamp(t, 0.0f, 1.0f);
        run->speed = slowRunSpeed + (fastRunSpeed - slowRunSpeed) * t;
    }
}

void PlayerAnimation::Strafe(bool right) {
    const std::string& name = right ? runRightStrafeAnimationName : runLeftStrafeAnimationName;
    if (useMecanim) {
        if (animator) animator->SetBool(name, true);
    } else {
        CrossFade(name, StrafeFade);
    }
}

void PlayerAnimation::Jump() {
    if (useMecanim) {
        if (animator) animator->SetBool(runJumpAnimationName, true);
    } else {
        CrossFade(runJumpAnimationName, JumpFade);
    }
}

void PlayerAnimation::Slide() {
    if (useMecanim) {
        if (animator) animator->SetBool(runSlideAnimationName, true);
    } else {
        CrossFade(runSlideAnimationName, Platform::Animation::DefaultFadeLength);
    }
}

void PlayerAnimation::Attack() {
    if (useMecanim) {
        if (animator) animator->SetBool(attackAnimationName, true);
    } else {
        CrossFade(attackAnimationName, AttackFade);
    }
}

void PlayerAnimation::Idle() {
    if (useMecanim) return;
    // If Init has not run yet, the clip player is fetched here and the idle clip is set to loop,
    // which Init would otherwise have done.
    if (!clips) {
        clips = GetComponent<Platform::Animation>();
        if (Platform::AnimationState* idle = clips ? clips->GetState(idleAnimationName) : nullptr)
            idle->wrapMode = WrapMode::Loop;
    }
    if (clips && clips->GetState(idleAnimationName)) clips->Play(idleAnimationName);
}

void PlayerAnimation::GameOver(Game::GameOverType gameOverType) {
    using Game::GameOverType;
    if (!useMecanim && clips) clips->Stop(runAnimationName);
    // Quitting leaves the vehicle's pose alone. In animator mode a jump obstacle gives the forward
    // death, and the other endings give the backward one.
    if (gameOverType != GameOverType::Quit) {
        if (useMecanim) {
            if (animator)
                animator->SetBool(gameOverType == GameOverType::JumpObstacle ? forwardDeathAnimationName
                                                                             : backwardDeathAnimationName,
                                  true);
        } else if (clips) {
            // Disabling the clip player holds the vehicle in its current pose until ResetValues
            // enables it again.
            clips->SetEnabled(false);
        }
    }
    if (Platform::Animation* skyClips = SkyClips()) skyClips->Stop();
}

void PlayerAnimation::ResetValues() {
    if (useMecanim) {
        if (!animator) return;
        animator->SetFloat("Speed", 0);
        // A bool set just before the run ended may not have been cleared by OnUpdate yet, and
        // would start its action at once in the next run.
        for (const std::string* name : {&runJumpAnimationName, &runSlideAnimationName, &attackAnimationName,
                                        &runRightStrafeAnimationName, &runLeftStrafeAnimationName})
            animator->SetBool(*name, false);
    } else if (clips) {
        // GameOver may have disabled the clip player, so it has to be enabled before the idle clip
        // can play.
        clips->SetEnabled(true);
        if (clips->GetState(idleAnimationName)) clips->Play(idleAnimationName);
    }
}

void PlayerAnimation::OnPauseGame(bool paused) {
    // Pausing sets the speed to 0 instead of stopping the clips, so they keep their times and go
    // on from the same frame afterwards.
    float speed = paused ? 0.0f : 1.0f;
    if (useMecanim) {
        if (animator) animator->speed = speed;
    } else if (clips) {
        for (const auto& state : clips->states()) state->speed = speed;
    }
    // The sky runs with the run, so it holds still while the run does.
    if (Platform::Animation* skyClips = SkyClips())
        for (const auto& state : skyClips->states()) state->speed = speed;
}

} // namespace Velmora::Player
