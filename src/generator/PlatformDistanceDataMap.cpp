/*
 * Keeps a first-in, first-out queue of platform ends in three parallel vectors. One position in
 * all three describes one platform, so every change touches all of them together.
 */
#include "generator/PlatformDistanceDataMap.h"

namespace Velmora::InfiniteGenerator {

namespace {
// Enough for the platform ends between the scenery and the horizon, so play does not allocate.
constexpr std::size_t ReservedEntries = 64;
} // namespace

PlatformDistanceDataMap::PlatformDistanceDataMap() {
    distances.reserve(ReservedEntries);
    localIndexes.reserve(ReservedEntries);
    sections.reserve(ReservedEntries);
}

void PlatformDistanceDataMap::AddIndex(float distance, int index, int section) {
    distances.push_back(distance);
    localIndexes.push_back(index);
    sections.push_back(section);
}

void PlatformDistanceDataMap::CheckForRemoval(float distance) {
    // Only the front is tested, so entries must be added in rising distance. With the front at 50,
    // a distance of 49.95 removes it and 49.8 does not.
    if (!distances.empty() && distances.front() <= distance + 0.1f) {
        distances.erase(distances.begin());
        localIndexes.erase(localIndexes.begin());
        sections.erase(sections.begin());
    }
}

void PlatformDistanceDataMap::ResetValues() {
    // Clearing keeps the capacity, so the reserved room serves the next run too.
    distances.clear();
    localIndexes.clear();
    sections.clear();
}

void PlatformDistanceDataMap::CopyFrom(const PlatformDistanceDataMap& other) {
    distances = other.distances;
    localIndexes = other.localIndexes;
    sections = other.sections;
}

} // namespace Velmora::InfiniteGenerator
