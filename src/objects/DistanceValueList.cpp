/*
 * Evaluates a curve made of distance segments and can repeat its tail once the last segment has
 * ended. Init must run after the segments or loop settings change and before GetValue, as it
 * builds the end-distance tables and the shifted copies of the repeated segments. GetValue maps
 * the distance into one of the two tables, finds the segment there and lets it compute the value.
 * Both tables share one search position that is kept between calls, so a look-up changes the
 * object.
 */
#include "objects/DistanceValueList.h"

#include <cfloat>
#include <cmath>

namespace Velmora::InfiniteObjects {

void DistanceValueList::Describe(Platform::TypeBuilder& t) {
    t.Field("values", &DistanceValueList::values);
    t.Field("loop", &DistanceValueList::loop).Field("loopBackToIndex", &DistanceValueList::loopBackToIndex);
}

void DistanceValueList::Init() {
    endDistances.clear();
    for (const auto& v : values) endDistances.push_back(v.endDistance);
    lastEndDistanceIndex = 0;
    loopedValues.clear();
    loopedEndDistances.clear();
    // An index outside the list makes no copies, and GetValue then treats the curve as one that
    // does not repeat.
    if (loop && loopBackToIndex >= 0 && loopBackToIndex < Count()) {
        // The copies are shifted so that the repeated part starts at 0: segments 0 to 100 and 100
        // to 300 with index 1 leave one copy, 0 to 200.
        int base = values[static_cast<std::size_t>(loopBackToIndex)].startDistance;
        for (std::size_t i = static_cast<std::size_t>(loopBackToIndex); i < values.size(); ++i) {
            const DistanceValue& v = values[i];
            loopedValues.emplace_back(v.startDistance - base, v.startValue, v.endDistance - base, v.endValue,
                                      v.useEndDistance);
            loopedEndDistances.push_back(v.endDistance - base);
        }
    }
}

int DistanceValueList::GetIndexFromDistance(float distance, bool useLooped) {
    const std::vector<int>& a = useLooped ? loopedEndDistances : endDistances;
    for (int i = lastEndDistanceIndex; i < static_cast<int>(a.size()); ++i) {
        // A distance on a boundary belongs to the earlier segment: with ends 100 and 300, 100
        // gives index 0 and 101 gives index 1.
        if (static_cast<float>(a[static_cast<std::size_t>(i)]) >= distance) {
            lastEndDistanceIndex = i;
            return i;
        }
    }
    // Past the last end the last segment answers, which also serves an open segment whose
    // endDistance was left at 0. An empty table would give -1, so GetValue rules out an empty
    // curve first.
    return static_cast<int>(a.size()) - 1;
}

float DistanceValueList::GetValue(float distance) {
    if (values.empty()) return 0;
    if (!loop || loopedValues.empty()) {
        int i = GetIndexFromDistance(distance, false);
        return values[static_cast<std::size_t>(i)].GetValue(distance);
    }
    float last = static_cast<float>(values.back().endDistance);
    // The first pass reads the original segments, later ones the copies. With 0 to 100 and 100 to
    // 300 looping back to index 1, distance 350 gives n = 1 and local = (350 - 100) mod 200 = 50,
    // the same place on the curve as 150.
    float n = std::trunc(distance / last);
    float local;
    if (n >= 1)
        local = std::fmod(
            distance - static_cast<float>(values[static_cast<std::size_t>(loopBackToIndex)].startDistance),
            static_cast<float>(loopedValues.back().endDistance));
    else
        local = std::fmod(distance, last);
    // The local position jumps back at each repeat and the two tables can differ in length, so the
    // search starts again from the first entry.
    if (local <= distance) lastEndDistanceIndex = 0;
    if (n >= 1)
        return loopedValues[static_cast<std::size_t>(GetIndexFromDistance(local, true))].GetValue(local);
    return values[static_cast<std::size_t>(GetIndexFromDistance(local, false))].GetValue(local);
}

void DistanceValueList::GetMinMaxValue(float& min, float& max) const {
    // With no segments these stay as they are, leaving min above max.
    max = -FLT_MAX;
    min = FLT_MAX;
    for (const auto& v : values) {
        min = std::fmin(min, v.startValue);
        max = std::fmax(max, v.startValue);
        // endValue counts only where GetValue can reach it.
        if (v.useEndDistance) {
            min = std::fmin(min, v.endValue);
            max = std::fmax(max, v.endValue);
        }
    }
}

std::string DistanceValueList::Problem() const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const DistanceValue& v = values[i];
        std::string at = "segment " + std::to_string(i);
        if (v.useEndDistance && v.endDistance < v.startDistance)
            return at + " ends (" + std::to_string(v.endDistance) + ") before it starts (" +
                   std::to_string(v.startDistance) + ")";
        if (i > 0) {
            const DistanceValue& p = values[i - 1];
            if (v.startDistance < p.startDistance)
                return at + " starts at " + std::to_string(v.startDistance) + ", before segment " +
                       std::to_string(i - 1) + " (" + std::to_string(p.startDistance) +
                       "): segments go in distance order";
            if (p.useEndDistance && v.startDistance < p.endDistance)
                return at + " starts at " + std::to_string(v.startDistance) + ", inside segment " +
                       std::to_string(i - 1) + " (which ends at " + std::to_string(p.endDistance) + ")";
            if (p.useEndDistance && v.useEndDistance && v.endDistance < p.endDistance)
                return at + " ends at " + std::to_string(v.endDistance) + ", before segment " +
                       std::to_string(i - 1) + " ends (" + std::to_string(p.endDistance) + ")";
        }
    }
    if (loop) {
        // An empty list fails here too, so back() below has a segment to read.
        if (loopBackToIndex < 0 || loopBackToIndex >= Count())
            return "loopBackToIndex " + std::to_string(loopBackToIndex) + " is not a segment (0.." +
                   std::to_string(Count() - 1) + ")";
        // GetValue divides by this distance.
        if (values.back().endDistance <= 0) return "a looping curve needs a last endDistance above 0";
    }
    return {};
}

} // namespace Velmora::InfiniteObjects
