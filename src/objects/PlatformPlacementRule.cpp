/*
 * Matches a template to the rule's platform by identity, not by content, and stores the index that
 * CanSpawnObject later compares with the one it is asked about.
 */
#include "objects/PlatformPlacementRule.h"

#include "objects/InfiniteObject.h"

namespace Velmora::InfiniteObjects {

void PlatformPlacementRule::Describe(Platform::TypeBuilder& t) {
    t.Field("platform", &PlatformPlacementRule::platform).Field("canSpawn", &PlatformPlacementRule::canSpawn);
}

bool PlatformPlacementRule::AssignIndexToObject(const InfiniteObject* infiniteObject, int index) {
    if (infiniteObject != platform.Get()) return false;
    platformIndex = index;
    return true;
}

} // namespace Velmora::InfiniteObjects
