#pragma once

#include "platform/media/AnimationClip.h"

#include <string>

namespace Velmora::Platform {

// The playback of one clip on a clip player. Game code sets speed, time, wrap mode and layer
// directly, as the clip player's own settings.
class AnimationState {
public:
    explicit AnimationState(AnimationClip clip);

    float speed = 1;   // negative plays backwards
    float time = 0;    // seconds; grows past the length while looping
    WrapMode wrapMode; // from the clip, changeable
    int layer = 0;     // higher layers take their weight first
    float weight = 0;
    bool enabled = false; // playing

    const std::string& name() const { return clip_.name; }
    float length() const { return length_; }
    float normalizedTime() const { return length_ > 0 ? time / length_ : 0; }
    void SetNormalizedTime(float t) { time = t * length_; }
    const AnimationClip& clip() const { return clip_; }
    // The time within the clip that is shown now, after wrapping or clamping.
    float SampleTime() const;

private:
    friend class Animation;
    AnimationClip clip_;
    float length_;
    float targetWeight_ = 1;
    float fadeSpeed_ = 0; // weight per second; 0 while no fade runs
    bool warnedPath_ = false;
};

} // namespace Velmora::Platform
