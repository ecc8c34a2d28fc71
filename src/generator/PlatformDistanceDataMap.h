#pragma once

#include <vector>

namespace Velmora::InfiniteGenerator {

// The platform ends of one location not yet passed by its scenery, oldest first: which platform
// the next scenery piece stands beside, and in which section.
class PlatformDistanceDataMap {
public:
    PlatformDistanceDataMap();
    void AddIndex(float distance, int index, int section);
    // Drops the oldest entry once the scenery has reached it; one entry per call at most.
    void CheckForRemoval(float distance);
    int FirstIndex() const { return localIndexes.empty() ? -1 : localIndexes.front(); }
    int FirstSection() const { return sections.empty() ? -1 : sections.front(); }
    int Count() const { return static_cast<int>(distances.size()); }
    void ResetValues();
    void CopyFrom(const PlatformDistanceDataMap& other);

private:
    std::vector<float> distances;
    std::vector<int> localIndexes;
    std::vector<int> sections;
};

} // namespace Velmora::InfiniteGenerator
