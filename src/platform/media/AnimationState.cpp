/*
 * Puts a clip's keys in time order once, at construction, and maps a running playback time onto
 * the clip's own span.
 */
#include "platform/media/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

// wrapMode is declared before clip_, so it is read before the clip is moved from.
AnimationState::AnimationState(AnimationClip clip) : wrapMode(clip.wrapMode), clip_(std::move(clip)) {
    for (AnimationTrack& t : clip_.tracks)
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    length_ = clip_.Length();
}

float AnimationState::SampleTime() const {
    if (length_ <= 0) return 0;
    if (wrapMode == WrapMode::Loop) {
        float t = std::fmod(time, length_);
        // fmod keeps the sign: -0.5 in a 2 second clip becomes 1.5.
        return t < 0 ? t + length_ : t;
    }
    return std::clamp(time, 0.0f, length_);
}

} // namespace Velmora::Platform
