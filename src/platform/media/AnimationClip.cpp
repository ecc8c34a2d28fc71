/*
 * Gives a clip's duration: its set length if positive, otherwise the latest final key among its
 * tracks.
 */
#include "platform/media/AnimationClip.h"

#include <algorithm>

namespace Velmora::Platform {

float AnimationClip::Length() const {
    if (length > 0) return length;
    float last = 0;
    for (const AnimationTrack& t : tracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    return last;
}

} // namespace Velmora::Platform
