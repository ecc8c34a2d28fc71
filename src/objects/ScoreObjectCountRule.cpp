/*
 * Answers two questions about a target template from the spawn history: whether the owner may be
 * placed now, and how its weight changes while the target is recent. Both compare current totals
 * with what was recorded when the target last spawned. Init must hand over the history first,
 * since both methods dereference it.
 */
#include "objects/ScoreObjectCountRule.h"

#include "generator/InfiniteObjectHistory.h"

#include <cfloat>

namespace Velmora::InfiniteObjects {

using Game::ObjectType;

void ScoreObjectCountRule::Describe(Platform::TypeBuilder& t) {
    t.Field("minDistanceSameObjectType", &ScoreObjectCountRule::minDistanceSameObjectType);
    t.Field("minDistance", &ScoreObjectCountRule::minDistance).Range(0, 1e9);
    t.Field("minObjectSeparation", &ScoreObjectCountRule::minObjectSeparation).Range(0, 1e9);
    t.Field("forceOccurance", &ScoreObjectCountRule::forceOccurance)
        .Field("probability", &ScoreObjectCountRule::probability);
}

void ScoreObjectCountRule::Init(InfiniteGenerator::InfiniteObjectHistory* history) {
    infiniteObjectHistory = history;
}

bool ScoreObjectCountRule::CanSpawnObject(float distance, ObjectType thisObjectType, int targetObjectIndex,
                                          ObjectType targetObjectType) const {
    // Both ends belong to the window; outside it the rule forbids nothing.
    if (distance < static_cast<float>(probability.startDistance) ||
        (probability.useEndDistance && distance > static_cast<float>(probability.endDistance)))
        return true;
    const auto& history = *infiniteObjectHistory;
    float total = history.GetTotalDistance(thisObjectType == ObjectType::Scene);
    if (minDistanceSameObjectType &&
        total - history.GetLastObjectTypeSpawnDistance(thisObjectType) <= static_cast<float>(minDistance))
        return false;
    if (targetObjectIndex == -1) return true;
    int s = history.GetObjectSpawnIndex(targetObjectIndex);
    if (s == -1) return true;
    // With the type at index 7, the target at 5 and a separation of 2, the difference of 2 still
    // refuses; from index 8 on, the distance decides.
    if (history.GetObjectTypeSpawnIndex(targetObjectType) - s <= minObjectSeparation) return false;
    return total - history.GetSpawnDistance(targetObjectIndex) > static_cast<float>(minDistance);
}

float ScoreObjectCountRule::ProbabilityAdjustment(float distance, int targetObjectIndex,
                                                  ObjectType targetObjectType) const {
    const auto& history = *infiniteObjectHistory;
    int s = history.GetObjectSpawnIndex(targetObjectIndex);
    if (s == -1) return -1;
    // Passing either limit ends the rule's effect, and a limit of 0 is not tested. With both at 0,
    // a target that has spawned once keeps the rule in force.
    if (minObjectSeparation != 0 &&
        history.GetObjectTypeSpawnIndex(targetObjectType) - s > minObjectSeparation)
        return -1;
    if (minDistance != 0 && history.GetTotalDistance(targetObjectType == ObjectType::Scene) -
                                    history.GetSpawnDistance(targetObjectIndex) >
                                static_cast<float>(minDistance))
        return -1;
    if (forceOccurance) return FLT_MAX;
    return probability.GetValue(distance);
}

} // namespace Velmora::InfiniteObjects
