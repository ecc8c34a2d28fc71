#pragma once

#include "game/Enumerations.h"
#include "objects/DistanceValue.h"
#include "platform/core/Ref.h"

namespace Velmora::InfiniteGenerator {
class InfiniteObjectHistory;
}

namespace Velmora::InfiniteObjects {

// One rule about a target template: as a permission, how far and how many pieces the owner must
// keep from it inside the probability's distance window; as a weight, the factor (or a force)
// while the target is recent.
struct ScoreObjectCountRule {
    static constexpr const char* RecordName = "ScoreObjectCountRule";
    bool minDistanceSameObjectType = false;
    int minDistance = 0;
    int minObjectSeparation = 0;
    bool forceOccurance = false;
    DistanceValue probability;

    ScoreObjectCountRule() = default;
    ScoreObjectCountRule(int md, bool mdsot, int mos, DistanceValue p, bool fo)
        : minDistanceSameObjectType(mdsot), minDistance(md), minObjectSeparation(mos), forceOccurance(fo),
          probability(p) {}
    static void Describe(Platform::TypeBuilder& t);

    void Init(InfiniteGenerator::InfiniteObjectHistory* history);
    bool CanSpawnObject(float distance, Game::ObjectType thisObjectType, int targetObjectIndex,
                        Game::ObjectType targetObjectType) const;
    // The factor, the largest float to force, or -1 when the rule does not apply now.
    float ProbabilityAdjustment(float distance, int targetObjectIndex,
                                Game::ObjectType targetObjectType) const;

private:
    Platform::Ref<InfiniteGenerator::InfiniteObjectHistory> infiniteObjectHistory;
};

} // namespace Velmora::InfiniteObjects
