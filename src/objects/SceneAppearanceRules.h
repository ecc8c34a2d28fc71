#pragma once

#include "objects/AppearanceRules.h"
#include "objects/PlatformPlacementRule.h"

#include <vector>

namespace Velmora::InfiniteGenerator {
class InfiniteObjectManager;
}

namespace Velmora::InfiniteObjects {

// Scenery: beside the platforms it is linked to (which then require it), or, unlinked, wherever
// there is room behind the track's end.
class SceneAppearanceRules : public AppearanceRules {
    VELMORA_COMPONENT(SceneAppearanceRules)
public:
    std::vector<PlatformPlacementRule> linkedPlatforms;

    static void Describe(Platform::TypeBuilder& t);
    void Init() override;
    void AssignIndexToObject(const InfiniteObject* infiniteObject, int index) override;
    bool CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData) override;
    void SetSizes(float buffer, float size) {
        platformSceneWidthBuffer = buffer;
        zSize = size;
    }

private:
    Platform::Ref<InfiniteGenerator::InfiniteObjectManager> infiniteObjectManager;
    float platformSceneWidthBuffer = 0;
    float zSize = 0;
};

} // namespace Velmora::InfiniteObjects
