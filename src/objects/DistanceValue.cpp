/*
 * Evaluates one segment of a curve: 0 outside its distances, and inside them, both ends included,
 * either startValue throughout or a straight ramp to endValue.
 */
#include "objects/DistanceValue.h"

#include <algorithm>

namespace Velmora::InfiniteObjects {

void DistanceValue::Describe(Platform::TypeBuilder& t) {
    // The game's curves are speeds, weights and chances: none goes below 0.
    t.Field("startDistance", &DistanceValue::startDistance);
    t.Field("startValue", &DistanceValue::startValue).Range(0, 1e9);
    t.Field("endDistance", &DistanceValue::endDistance);
    t.Field("endValue", &DistanceValue::endValue).Range(0, 1e9);
    t.Field("useEndDistance", &DistanceValue::useEndDistance);
}

float DistanceValue::GetValue(float distance) const {
    if (distance < static_cast<float>(startDistance)) return 0;
    if (useEndDistance && static_cast<float>(endDistance) < distance) return 0;
    // A ramp of no length takes its start value, which also keeps the division below from having a
    // zero divisor.
    if (!useEndDistance || endDistance == startDistance) return startValue;
    // From 1 at distance 100 to 3 at 300, distance 200 gives t = 0.5 and a value of 2.
    float t =
        (distance - static_cast<float>(startDistance)) / static_cast<float>(endDistance - startDistance);
    return startValue + std::min(t, 1.0f) * (endValue - startValue);
}

bool DistanceValue::WithinDistance(float distance) const {
    return distance >= static_cast<float>(startDistance) &&
           (!useEndDistance || distance <= static_cast<float>(endDistance));
}

} // namespace Velmora::InfiniteObjects
