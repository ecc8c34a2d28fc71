#pragma once

#include "objects/AppearanceRules.h"
#include "objects/PlatformPlacementRule.h"

#include <vector>

namespace Velmora::InfiniteObjects {

// Obstacles and coins: every platform condition must pass and a lane the platform offers must be
// one the collidable may use.
class CollidableAppearanceRules : public AppearanceRules {
    VELMORA_COMPONENT(CollidableAppearanceRules)
public:
    std::vector<PlatformPlacementRule> avoidPlatforms;

    static void Describe(Platform::TypeBuilder& t);
    void AssignIndexToObject(const InfiniteObject* infiniteObject, int index) override;
    bool CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData) override;
};

} // namespace Velmora::InfiniteObjects
