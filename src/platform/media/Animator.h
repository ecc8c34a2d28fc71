#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/AnimationPose.h"
#include "platform/media/AnimatorParameter.h"
#include "platform/media/AnimatorState.h"
#include "platform/media/AnimatorStateInfo.h"
#include "platform/media/AnimatorTransition.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// A state machine of clips driven by parameters. One layer (index 0). Each frame, after the
// updates, it advances by game time times `speed`, takes the first transition whose conditions
// hold (from any state first, then from the current one), and blends the two states' clips while
// the transition runs. A transition lasts at least one frame, so the state being moved into can
// always be seen by the next frame's updates.
class Animator : public Behaviour {
    VELMORA_COMPONENT(Animator)
public:
    std::string layerName = "Base Layer";
    std::string defaultState; // empty: the first state
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationClip> clips;

    // Playback speed of the whole machine; 0 freezes it (transitions still start).
    float speed = 1;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("layerName", &Animator::layerName)
            .Field("defaultState", &Animator::defaultState)
            .Field("parameters", &Animator::parameters);
        t.Field("states", &Animator::states).Field("transitions", &Animator::transitions);
        t.Field("clips", &Animator::clips);
    }

    // The hash the state infos carry: StringToHash("Base Layer.Run").
    static int StringToHash(std::string_view text);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a running transition moves into; all zero when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // One step of the machine by `dt` seconds of game time; the frame calls it.
    void Advance(float dt);

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Runtime {
        int clip = -1; // into clips
        int fullHash = 0;
        int shortHash = 0;
    };
    void Build();
    int FindParameter(std::string_view name, AnimatorParameterType type, const char* use) const;
    int FindState(std::string_view name) const;
    bool Holds(const AnimatorTransition& t) const;
    float StateLength(int state) const;
    AnimatorStateInfo Info(int state, float time) const;
    float ClipTime(int state, float time) const;

    bool built_ = false;
    std::vector<float> values_; // bools as 0 / 1
    std::vector<Runtime> runtime_;
    int current_ = -1;
    int next_ = -1;
    float currentTime_ = 0, nextTime_ = 0;
    float elapsed_ = 0, duration_ = 0;
    bool warnedPath_ = false;
    AnimationPose pose_;
};

} // namespace Velmora::Platform
