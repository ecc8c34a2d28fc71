#pragma once

#include "generator/ObjectSpawnData.h"
#include "objects/ObjectRuleMap.h"
#include "platform/core/Component.h"

#include <vector>

namespace Velmora::InfiniteObjects {

class InfiniteObject;

// On every template: may it appear now, and by what factor is its weight changed now. The rules
// read the spawn history and the spawn data and change nothing on the track.
class AppearanceRules : public Platform::Component {
    VELMORA_COMPONENT(AppearanceRules)
public:
    // Every rule of every map must allow.
    std::vector<ObjectRuleMap> avoidObjectRuleMaps;
    std::vector<ObjectRuleMap> probabilityAdjustmentMaps;

    static void Describe(Platform::TypeBuilder& t);

    virtual void Init();
    virtual void AssignIndexToObject(const InfiniteObject* infiniteObject, int index);
    virtual bool CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData);
    float ProbabilityAdjustment(float distance) const;

protected:
    Platform::Ref<InfiniteGenerator::InfiniteObjectHistory> infiniteObjectHistory;
    Platform::Ref<InfiniteObject> thisInfiniteObject;
};

} // namespace Velmora::InfiniteObjects
