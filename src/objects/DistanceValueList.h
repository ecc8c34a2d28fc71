#pragma once

#include "objects/DistanceValue.h"

#include <string>
#include <vector>

namespace Velmora::InfiniteObjects {

// A designer curve of a value over the distance travelled, optionally repeating its tail for ever.
// Look-ups resume from the segment found last, so distances must not go back until ResetValues.
class DistanceValueList {
public:
    static constexpr const char* RecordName = "DistanceValueList";
    std::vector<DistanceValue> values;
    bool loop = false;
    int loopBackToIndex = 0;

    DistanceValueList() = default;
    DistanceValueList(bool l, int index) : loop(l), loopBackToIndex(index) {}
    explicit DistanceValueList(DistanceValue v) : values{v} {}
    static void Describe(Platform::TypeBuilder& t);

    void Init();
    void ResetValues() { lastEndDistanceIndex = 0; }
    int Count() const { return static_cast<int>(values.size()); }
    float GetValue(float distance);
    void GetMinMaxValue(float& min, float& max) const;
    // What is wrong with the curve as designer data, or empty: segments out of order or
    // overlapping, a ramp that ends before it starts, a loop that cannot repeat.
    std::string Problem() const;

private:
    int GetIndexFromDistance(float distance, bool useLoopedEndDistances);

    std::vector<DistanceValue> loopedValues;
    int lastEndDistanceIndex = 0;
    std::vector<int> endDistances;
    std::vector<int> loopedEndDistances;
};

} // namespace Velmora::InfiniteObjects
