#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::InfiniteObjects {

// One segment of a distance curve: a constant from startDistance on, or a ramp that ends.
struct DistanceValue {
    static constexpr const char* RecordName = "DistanceValue";
    int startDistance = 0;
    float startValue = 0;
    int endDistance = 0;
    float endValue = 0;
    bool useEndDistance = false;

    DistanceValue() = default;
    DistanceValue(int sd, float sv, int ed, float ev, bool ued)
        : startDistance(sd), startValue(sv), endDistance(ed), endValue(ev), useEndDistance(ued) {}
    static void Describe(Platform::TypeBuilder& t);

    float GetValue(float distance) const;
    bool WithinDistance(float distance) const;
};

} // namespace Velmora::InfiniteObjects
