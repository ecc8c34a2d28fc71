/*
 * Combines a template's rule maps into two answers: whether it may appear, and the factor for its
 * weight. Init must come first, as it fetches the history and the template's own object that both
 * answers consult.
 */
#include "objects/AppearanceRules.h"

#include "generator/InfiniteObjectHistory.h"
#include "objects/InfiniteObject.h"
#include "platform/core/GameObject.h"

#include <cfloat>

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(AppearanceRules)

void AppearanceRules::Describe(Platform::TypeBuilder& t) {
    Component::Describe(t);
    t.Field("avoidObjectRuleMaps", &AppearanceRules::avoidObjectRuleMaps)
        .Field("probabilityAdjustmentMaps", &AppearanceRules::probabilityAdjustmentMaps);
}

void AppearanceRules::Init() {
    infiniteObjectHistory = InfiniteGenerator::InfiniteObjectHistory::instance;
    thisInfiniteObject = GetComponent<InfiniteObject>();
    // Last stands in as the type when the component has no InfiniteObject beside it.
    Game::ObjectType type = thisInfiniteObject ? thisInfiniteObject->GetObjectType() : Game::ObjectType::Last;
    for (auto& map : avoidObjectRuleMaps) map.Init(infiniteObjectHistory, type);
    for (auto& map : probabilityAdjustmentMaps) map.Init(infiniteObjectHistory, type);
}

void AppearanceRules::AssignIndexToObject(const InfiniteObject* infiniteObject, int index) {
    for (auto& map : avoidObjectRuleMaps) map.AssignIndexToObject(infiniteObject, index);
    for (auto& map : probabilityAdjustmentMaps) map.AssignIndexToObject(infiniteObject, index);
}

bool AppearanceRules::CanSpawnObject(float distance, const InfiniteGenerator::ObjectSpawnData& spawnData) {
    // The section is the only part of the spawn data read here. Without an InfiniteObject this
    // test is skipped and the maps alone decide.
    if (thisInfiniteObject && !thisInfiniteObject->CanSpawnInSection(spawnData.section)) return false;
    for (const auto& map : avoidObjectRuleMaps)
        if (!map.CanSpawnObject(distance)) return false;
    return true;
}

float AppearanceRules::ProbabilityAdjustment(float distance) const {
    // Starting from FLT_MAX lets any nearer map take over; 1 leaves the weight unchanged when no
    // map applies.
    float result = 1, closest = FLT_MAX;
    const InfiniteGenerator::InfiniteObjectHistory* history = infiniteObjectHistory.Get();
    if (!history) return result;
    for (const auto& map : probabilityAdjustmentMaps) {
        float localDistance = 0, probability = 0;
        if (!map.ProbabilityAdjustment(*history, distance, localDistance, probability)) continue;
        // FLT_MAX overrides the other maps at once, however near they are.
        if (probability == FLT_MAX) return FLT_MAX;
        // Factors are not multiplied; the nearest map wins. Factor 0.5 at distance 30 and factor 2
        // at distance 10 give 2, and on a tie the earlier map stays.
        if (localDistance < closest) {
            result = probability;
            closest = localDistance;
        }
    }
    return result;
}

} // namespace Velmora::InfiniteObjects
