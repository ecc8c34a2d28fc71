#pragma once

#include "objects/AppearanceRules.h"

namespace Velmora::InfiniteObjects {

class PlatformObject;

// Platforms: transition pieces only while a section change is due, no second junction while one
// is pending.
class PlatformAppearanceRules : public AppearanceRules {
    VELMORA_COMPONENT(PlatformAppearanceRules)
public:
    static void Describe(Platform::TypeBuilder& t) { AppearanceRules::Describe(t); }
    void Init() override;
    bool CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData) override;

private:
    Platform::Ref<PlatformObject> platformObject;
};

} // namespace Velmora::InfiniteObjects
