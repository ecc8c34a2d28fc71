/*
 * Finds a track's value by interpolating between the two keys around a time, which relies on the
 * keys being sorted.
 */
#include "platform/media/AnimationTrack.h"

#include <algorithm>

namespace Velmora::Platform {

Vector3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns leave a time between two keys: with keys at 0 and 2, time 0.5 gives u =
    // 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1;
    return Vector3::Lerp(a.value, b.value, u);
}

} // namespace Velmora::Platform
