/*
 * Decides whether an obstacle or coin may be placed at a distance: the base rules, the platform
 * conditions and the lanes must all agree.
 */
#include "objects/CollidableAppearanceRules.h"

#include "generator/InfiniteObjectHistory.h"
#include "objects/InfiniteObject.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(CollidableAppearanceRules)

void CollidableAppearanceRules::Describe(Platform::TypeBuilder& t) {
    AppearanceRules::Describe(t);
    t.Field("avoidPlatforms", &CollidableAppearanceRules::avoidPlatforms);
}

void CollidableAppearanceRules::AssignIndexToObject(const InfiniteObject* infiniteObject, int index) {
    AppearanceRules::AssignIndexToObject(infiniteObject, index);
    // The rules are asked in order, and the first to return true ends the search.
    for (auto& rule : avoidPlatforms)
        if (rule.AssignIndexToObject(infiniteObject, index)) break;
}

bool CollidableAppearanceRules::CanSpawnObject(float distance,
                                               const InfiniteGenerator::ObjectSpawnData& spawnData) {
    if (!AppearanceRules::CanSpawnObject(distance, spawnData)) return false;
    const auto* history = infiniteObjectHistory.Get();
    // Without a history the last platform cannot be looked up, so the answer is no.
    if (!history) return false;
    int last = history->GetLastLocalIndex(history->GetActiveLocation(), Game::ObjectType::Platform);
    for (const auto& rule : avoidPlatforms)
        if (!rule.CanSpawnObject(last)) return false;
    const InfiniteObject* self = thisInfiniteObject.Get();
    // One shared lane bit is enough: an offer of 5 (left and right) against a mask of 4 gives 4
    // and passes, against 2 it gives 0 and fails.
    return self && (spawnData.slotPositions & self->GetSlotPositionsMask()) != 0;
}

} // namespace Velmora::InfiniteObjects
