/*
 * Plays clips by keeping one state per clip name, with its time, weight and fade, and blending the
 * enabled states into a pose. Play, CrossFade and Stop only change states; the late update calls
 * Advance, which moves times, collects events, runs fades, samples the pose, stops what is over
 * and finally tells the receivers. States are built on first use, so calls made before OnCreate
 * work too. The scratch vectors are members so that their storage is reused from frame to frame.
 */
#include "platform/media/Animation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AnimationEventReceiver.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Animation)

void Animation::BuildStates() {
    // Set before the loop because AddClip calls back here while it is false, which would recurse
    // without end.
    built_ = true;
    for (const AnimationClip& c : clips) AddClip(c);
}

const std::vector<std::unique_ptr<AnimationState>>& Animation::states() {
    if (!built_) BuildStates();
    return states_;
}

void Animation::AddClip(const AnimationClip& added) {
    // The designer clips go in first, so an added clip of the same name replaces the designer's
    // and not the other way round.
    if (!built_) BuildStates();
    if (added.name.empty()) {
        Log::Warning("Animation on '" + gameObject().name + "': a clip without a name is ignored");
        return;
    }
    for (auto& s : states_)
        if (s->name() == added.name) {
            // The old state is destroyed, so a pointer from GetState for this name must be fetched
            // again.
            s = std::make_unique<AnimationState>(added);
            return;
        }
    states_.push_back(std::make_unique<AnimationState>(added));
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states())
        if (s->name() == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::GetState(std::string_view name) const {
    // The lookup may have to build the states first, which a const method cannot do directly.
    return const_cast<Animation*>(this)->GetState(name);
}

void Animation::OnCreate() {
    if (!built_) BuildStates();
}

void Animation::OnEnable() {
    // The empty name is tested here so that an object without a default clip gets no warning from
    // Play.
    if (playAutomatically && !clip.empty()) Play();
}

bool Animation::Play(PlayMode mode) {
    if (clip.empty()) {
        Log::Warning("Animation on '" + gameObject().name + "' has no default clip to play");
        return false;
    }
    return Play(clip, mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("Animation on '" + gameObject().name + "': no clip named '" + std::string(name) +
                     "' to play");
        return false;
    }
    for (auto& s : states_)
        if (s.get() != target && s->enabled && (mode == PlayMode::StopAll || s->layer == target->layer))
            StopState(*s);
    // `time` is left alone: a clip that is already playing goes on and does not restart. Zero fade
    // speed cancels a fade under way.
    target->enabled = true;
    target->weight = 1;
    target->targetWeight_ = 1;
    target->fadeSpeed_ = 0;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    // Without a fade time the switch is immediate, which also keeps the division below from
    // dividing by zero.
    if (fadeLength <= 0) {
        Play(name, mode);
        return;
    }
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("Animation on '" + gameObject().name + "': no clip named '" + std::string(name) +
                     "' to cross-fade to");
        return;
    }
    // Weight per second: a 0.5 second fade gives 2, so a clip at weight 1 needs the full half
    // second and one at 0.5 only half of it.
    float rate = 1 / fadeLength;
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        if (mode == PlayMode::StopAll || s->layer == target->layer) {
            s->targetWeight_ = 0;
            s->fadeSpeed_ = rate;
        }
    }
    // A target that is already playing keeps its weight and fades on from there without a jump.
    if (!target->enabled) target->weight = 0;
    target->enabled = true;
    target->targetWeight_ = 1;
    target->fadeSpeed_ = rate;
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fadeSpeed_ = 0;
    // Back to 1 because Advance takes target 0 with weight 0 as faded out, and would stop a state
    // that was merely enabled again.
    s.targetWeight_ = 1;
}

void Animation::Stop() {
    for (auto& s : states()) StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) StopState(*s);
}

void Animation::Rewind() {
    for (auto& s : states()) s->time = 0;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    auto& all = const_cast<Animation*>(this)->states();
    return std::any_of(all.begin(), all.end(), [](const auto& s) { return s->enabled; });
}

void Animation::Sample() {
    SamplePose();
}

void Animation::OnLateUpdate() {
    Advance(Time::deltaTime());
}

// A step covers the times after `from` up to and including `to`, so an event on the border of two
// steps fires in just one of them.
void Animation::FireEvents(AnimationState& s, float from, float to) {
    const AnimationClip& c = s.clip();
    if (c.events.empty() || from == to) return;
    float len = s.length();
    bool forward = to > from;
    // Marks where this state's events begin, so the sort below leaves those of earlier states in
    // place.
    std::size_t first = fired_.size();
    float lo = forward ? from : to, hi = forward ? to : from;
    for (const AnimationClipEvent& e : c.events) {
        // Looping time is not wrapped. With length 2, an event at 0.5 and a step from 2.4 to 2.6,
        // `k` starts at 0, where 0.5 lies outside, and at 1 the event falls on 2.5 and fires.
        if (s.wrapMode == WrapMode::Loop && len > 0) {
            // Every repeat of the event that playback passed, within this step.
            for (float k = std::floor((lo - e.time) / len); e.time + k * len <= hi; k += 1) {
                float at = e.time + k * len;
                if (forward ? (at > lo && at <= hi) : (at >= lo && at < hi)) fired_.push_back({at, &e});
            }
        } else {
            // An event on the first frame of the playback direction fires as playback leaves it.
            float at = e.time;
            if (forward ? (at > from && at <= to) || (from == 0 && at == 0)
                        : (at >= to && at < from) || (from == len && at == len))
                fired_.push_back({at, &e});
        }
    }
    // In the order playback meets them; a step passes few events, and sorting in place allocates nothing.
    for (std::size_t i = first + 1; i < fired_.size(); ++i)
        for (std::size_t j = i; j > first; --j) {
            // The strict comparison leaves events with equal times in clip order.
            bool swap =
                forward ? fired_[j].first < fired_[j - 1].first : fired_[j].first > fired_[j - 1].first;
            if (!swap) break;
            std::swap(fired_[j], fired_[j - 1]);
        }
}

void Animation::Advance(float dt) {
    if (!built_) BuildStates();
    fired_.clear();
    bool any = false;
    for (auto& s : states_) {
        if (!s->enabled) continue;
        any = true;
        float before = s->time;
        s->time += dt * s->speed;
        FireEvents(*s, before, s->time);
        if (s->fadeSpeed_ > 0) {
            float step = s->fadeSpeed_ * dt;
            // Clamping lands exactly on the target weight, which is what makes the equality test
            // below reliable.
            s->weight = s->weight < s->targetWeight_ ? std::min(s->targetWeight_, s->weight + step)
                                                     : std::max(s->targetWeight_, s->weight - step);
            if (s->weight == s->targetWeight_) s->fadeSpeed_ = 0;
        }
    }
    if (!any) return;
    SamplePose();
    // Ends are settled after the pose, so a clip that ran out shows its last frame.
    for (auto& s : states_) {
        if (!s->enabled) continue;
        bool faded = s->targetWeight_ == 0 && s->weight <= 0;
        // Only Once clips end by themselves, at the end when playing forward and at 0 when playing
        // backward. A clip that did not move in this step, for example at speed 0, is kept.
        bool ended = s->wrapMode == WrapMode::Once &&
                     (s->speed >= 0 ? s->time >= s->length() : s->time <= 0) && dt * s->speed != 0;
        if (faded || ended) StopState(*s);
    }
    if (fired_.empty()) return;
    // Receivers may start, stop or even replace clips, so they hear the names once the step is done.
    receivers_.clear();
    for (const auto& c : gameObject().components())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers_.push_back(r);
    if (receivers_.empty()) {
        Log::Warning("Animation on '" + gameObject().name + "' fired '" + fired_.front().second->function +
                     "' but nothing on the object receives clip events");
        return;
    }
    firedNames_.resize(fired_.size());
    // Copied because `fired_` points into the clips, and a receiver that replaces a clip destroys
    // those events.
    for (std::size_t i = 0; i < fired_.size(); ++i) firedNames_[i] = fired_[i].second->function;
    std::size_t count = fired_.size();
    for (std::size_t i = 0; i < count; ++i)
        for (AnimationEventReceiver* r : receivers_) r->OnAnimationEvent(firedNames_[i]);
}

void Animation::SamplePose() {
    if (!built_) BuildStates();
    // Weight goes to the highest layer first; lower layers get what it leaves.
    std::vector<int>& layers = layers_;
    layers.clear();
    for (auto& s : states_)
        if (s->enabled && std::find(layers.begin(), layers.end(), s->layer) == layers.end())
            layers.push_back(s->layer);
    if (layers.empty()) return;
    std::sort(layers.begin(), layers.end(), std::greater<>());
    pose_.Begin();
    // The share still to be given out. If layer 1 has total weight 0.25, layer 0 gets 0.75, and
    // two clips of weight 1 there receive 0.375 each.
    float remaining = 1;
    for (int layer : layers) {
        if (remaining <= 0) break;
        float sum = 0;
        for (auto& s : states_)
            if (s->enabled && s->layer == layer) sum += s->weight;
        // Skips a layer that is just starting to fade in and avoids dividing by zero below.
        if (sum <= 0) continue;
        // A total above 1 is scaled down to 1, but a smaller one is not scaled up, so the rest
        // passes to lower layers.
        float used = std::min(sum, 1.0f);
        for (auto& s : states_)
            if (s->enabled && s->layer == layer)
                pose_.Add(s->clip(), s->SampleTime(), remaining * used * (s->weight / sum), transform(),
                          s->warnedPath_);
        remaining -= remaining * used;
    }
    pose_.Apply();
}

} // namespace Velmora::Platform
