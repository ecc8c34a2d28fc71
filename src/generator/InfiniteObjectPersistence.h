#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Velmora::InfiniteObjects {
class InfiniteObject;
}

namespace Velmora::InfiniteGenerator {

// The stored spawn history of a prebuilt opening stretch, on the stretch's root. Per-object blocks
// are laid out location by location (location l's entry for object i at l × objectCount + i), the
// per-type ones the same way with five types; flags are 0 or 1.
class InfiniteObjectPersistence : public Platform::Component {
    VELMORA_COMPONENT(InfiniteObjectPersistence)
public:
    using ObjectRefs = std::vector<Platform::Ref<InfiniteObjects::InfiniteObject>>;

    std::vector<int> objectSpawnIndex;
    std::vector<int> objectTypeSpawnIndex;
    std::vector<int> lastLocalIndex;
    std::vector<float> lastObjectSpawnDistance;
    std::vector<float> latestObjectTypeSpawnDistance;
    std::vector<float> totalDistance;
    std::vector<float> totalSceneDistance;
    std::vector<float> objectLocationAngle;
    ObjectRefs topPlatformObjectSpawned;
    ObjectRefs bottomPlatformObjectSpawned;
    ObjectRefs topSceneObjectSpawned;
    ObjectRefs bottomSceneObjectSpawned;
    std::vector<int> previousPlatformSection;
    std::vector<int> previousSceneSection;
    std::vector<int> spawnedPlatformSectionTransition;
    std::vector<int> spawnedSceneSectionTransition;

    static void Describe(Platform::TypeBuilder& t);
};

} // namespace Velmora::InfiniteGenerator
