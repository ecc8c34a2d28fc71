/*
 * Runs a one-layer state machine over animation clips and poses the object's transform tree from
 * it on each late update. Build turns names into indices and fills in the starting parameter
 * values; it runs in OnCreate or at the first earlier call that needs it, so parameters can be set
 * before then. Advance moves the clocks, finishes or starts a transition, and then applies the
 * pose, in that order. The current and next state indices and their clocks carry the machine from
 * one step to the next, and the state info queries read those same fields.
 */
#include "platform/media/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Animator)

int Animator::StringToHash(std::string_view text) {
    // FNV-1a: stable across runs and platforms, so hashes may be stored in data.
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        // The cast stops bytes above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnCreate() {
    if (!built_) Build();
}

// Fills values_ parallel to parameters and runtime_ parallel to states. Both are indexed by
// position afterwards, so those lists must keep their order and size once this has run.
void Animator::Build() {
    built_ = true;
    values_.clear();
    for (const AnimatorParameter& p : parameters)
        values_.push_back(p.type == AnimatorParameterType::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                                : p.defaultFloat);
    runtime_.clear();
    for (const AnimatorState& s : states) {
        Runtime r;
        r.fullHash = StringToHash(layerName + "." + s.name);
        r.shortHash = StringToHash(s.name);
        if (!s.clip.empty()) {
            // The first clip with the name wins. A state whose clip is not found keeps index -1
            // and then behaves like a state without motion.
            auto it = std::find_if(clips.begin(), clips.end(),
                                   [&](const AnimationClip& c) { return c.name == s.clip; });
            if (it == clips.end())
                Log::Warning("Animator on '" + gameObject().name + "': state '" + s.name + "' names clip '" +
                             s.clip + "', which it does not have");
            else
                r.clip = static_cast<int>(it - clips.begin());
        }
        runtime_.push_back(r);
    }
    // Evaluate searches the keys by time and needs them ordered. The stable sort keeps keys with
    // equal times in their given order, so two keys at one time make a step from the first value
    // to the second.
    for (AnimationClip& c : clips)
        for (AnimationTrack& t : c.tracks)
            std::stable_sort(t.keys.begin(), t.keys.end(),
                             [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    for (const AnimatorTransition& t : transitions) {
        if (t.from != AnimatorTransition::AnyState && FindState(t.from) < 0)
            Log::Warning("Animator on '" + gameObject().name + "': transition from unknown state '" + t.from +
                         "'");
        if (FindState(t.to) < 0)
            Log::Warning("Animator on '" + gameObject().name + "': transition to unknown state '" + t.to +
                         "'");
        // FindParameter is called only for its warnings here; Holds looks the parameter up again
        // whenever it tests the condition.
        for (const AnimatorCondition& c : t.conditions) {
            bool isBool = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            FindParameter(c.parameter, isBool ? AnimatorParameterType::Bool : AnimatorParameterType::Float,
                          "a transition condition");
        }
    }
    // An unknown default state falls back to the first one. With no states the index stays -1, and
    // Advance then returns before touching the pose.
    current_ = defaultState.empty() ? (states.empty() ? -1 : 0) : FindState(defaultState);
    if (!defaultState.empty() && current_ < 0) {
        Log::Warning("Animator on '" + gameObject().name + "': default state '" + defaultState +
                     "' does not exist");
        current_ = states.empty() ? -1 : 0;
    }
    next_ = -1;
    currentTime_ = nextTime_ = elapsed_ = duration_ = 0;
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives -1 after a warning when the name is unknown or the type differs. The setters then change
// nothing and the getters return false or 0.
int Animator::FindParameter(std::string_view name, AnimatorParameterType type, const char* use) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) {
            if (parameters[i].type == type) return static_cast<int>(i);
            Log::Warning("Animator on '" + gameObject().name + "': parameter '" + std::string(name) +
                         "' has another type than " + use + " needs");
            return -1;
        }
    Log::Warning("Animator on '" + gameObject().name + "': no parameter '" + std::string(name) + "' for " +
                 use);
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!built_) Build();
    int i = FindParameter(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    // The getters are const but may come before OnCreate, and values_ has no entries until Build
    // has run.
    if (!built_) const_cast<Animator*>(this)->Build();
    int i = FindParameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!built_) Build();
    int i = FindParameter(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    if (!built_) const_cast<Animator*>(this)->Build();
    int i = FindParameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}

// All conditions must pass, so a transition without conditions holds at once, or as soon as its
// exit time is reached. A condition on an unknown parameter keeps the transition from being taken.
bool Animator::Holds(const AnimatorTransition& t) const {
    // The state's clock is not wrapped, so the fraction counts loops: with a 2 second clip and
    // exitTime 1.5, the transition waits until the clock reaches 3 seconds.
    if (t.hasExitTime && current_ >= 0 && currentTime_ / StateLength(current_) < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        int i = -1;
        for (std::size_t k = 0; k < parameters.size(); ++k)
            if (parameters[k].name == c.parameter) i = static_cast<int>(k);
        if (i < 0) return false;
        float v = values_[static_cast<std::size_t>(i)];
        switch (c.mode) {
        case AnimatorConditionMode::If:
            if (v == 0) return false;
            break;
        case AnimatorConditionMode::IfNot:
            if (v != 0) return false;
            break;
        case AnimatorConditionMode::Greater:
            if (!(v > c.threshold)) return false;
            break;
        case AnimatorConditionMode::Less:
            if (!(v < c.threshold)) return false;
            break;
        }
    }
    return true;
}

// The result is always above zero, which Holds and Info rely on when they divide by it.
float Animator::StateLength(int state) const {
    int clip = runtime_[static_cast<std::size_t>(state)].clip;
    float len = clip >= 0 ? clips[static_cast<std::size_t>(clip)].Length() : 0;
    return len > 0 ? len : 1; // a state without motion counts as one second long
}

// Requires a state that has a clip, since index -1 is not handled here; Advance checks that before
// calling.
float Animator::ClipTime(int state, float time) const {
    int clip = runtime_[static_cast<std::size_t>(state)].clip;
    const AnimationClip& c = clips[static_cast<std::size_t>(clip)];
    float len = c.Length();
    if (len <= 0) return 0;
    if (c.wrapMode == WrapMode::Loop) {
        float t = std::fmod(time, len);
        return t < 0 ? t + len : t;
    }
    return std::clamp(time, 0.0f, len);
}

AnimatorStateInfo Animator::Info(int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const Runtime& r = runtime_[static_cast<std::size_t>(state)];
    info.fullPathHash = r.fullHash;
    info.shortNameHash = r.shortHash;
    info.length = StateLength(state);
    // Not wrapped for looping clips: 3 seconds into a 2 second clip gives 1.5.
    info.normalizedTime = time / info.length;
    info.speed = states[static_cast<std::size_t>(state)].speed;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!built_) const_cast<Animator*>(this)->Build();
    return layer == 0 ? Info(current_, currentTime_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!built_) const_cast<Animator*>(this)->Build();
    return layer == 0 ? Info(next_, nextTime_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && next_ >= 0;
}

void Animator::OnLateUpdate() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float dt) {
    if (!built_) Build();
    if (current_ < 0) return;
    // The machine's speed scales the state clocks and the transition alike, so at speed 2 a 0.2
    // second transition takes 0.1 seconds of game time. A state's own speed scales only that
    // state's clock.
    float step = dt * speed;
    currentTime_ += step * states[static_cast<std::size_t>(current_)].speed;
    if (next_ >= 0) {
        nextTime_ += step * states[static_cast<std::size_t>(next_)].speed;
        elapsed_ += step;
        if (elapsed_ >= duration_) {
            current_ = next_;
            // The incoming state's clock is carried over so its clip continues from where the
            // blend had brought it instead of restarting.
            currentTime_ = nextTime_;
            next_ = -1;
        }
    } else {
        // Looked for only when no transition was running at the start of the step, so a running
        // one is not interrupted and the step that finishes one does not start another.
        const AnimatorTransition* taken = nullptr;
        // Pass 0 tries the any-state transitions and pass 1 those leaving the current state.
        // Within a pass, list order decides.
        for (int pass = 0; pass < 2 && !taken; ++pass)
            for (const AnimatorTransition& t : transitions) {
                bool any = t.from == AnimatorTransition::AnyState;
                if (pass == 0 ? !any : (any || FindState(t.from) != current_)) continue;
                int to = FindState(t.to);
                // Skipping the current state keeps an any-state transition whose conditions stay
                // true from restarting its own target every frame.
                if (to < 0 || to == current_ || !Holds(t)) continue;
                taken = &t;
                break;
            }
        if (taken) {
            next_ = FindState(taken->to);
            nextTime_ = 0;
            elapsed_ = 0;
            duration_ = std::max(0.0f, taken->duration);
        }
    }

    pose_.Begin();
    // With duration 0.2 and elapsed 0.05 the blend is 0.25, so the old state weighs 0.75 and the
    // new one 0.25. On the step that starts a transition the blend is 0.
    float blend = next_ >= 0 && duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 0;
    if (runtime_[static_cast<std::size_t>(current_)].clip >= 0)
        pose_.Add(clips[static_cast<std::size_t>(runtime_[static_cast<std::size_t>(current_)].clip)],
                  ClipTime(current_, currentTime_), 1 - blend, transform(), warnedPath_);
    if (next_ >= 0 && runtime_[static_cast<std::size_t>(next_)].clip >= 0)
        pose_.Add(clips[static_cast<std::size_t>(runtime_[static_cast<std::size_t>(next_)].clip)],
                  ClipTime(next_, nextTime_), blend, transform(), warnedPath_);
    pose_.Apply();
}

} // namespace Velmora::Platform
