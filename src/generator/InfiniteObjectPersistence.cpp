/*
 * Pairs each array of the stored spawn history with the text name it is described under. No spawn
 * logic runs here, and the lengths of the arrays are not checked.
 */
#include "generator/InfiniteObjectPersistence.h"

#include "objects/InfiniteObject.h"

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(InfiniteObjectPersistence)

void InfiniteObjectPersistence::Describe(Platform::TypeBuilder& t) {
    using P = InfiniteObjectPersistence;
    // The names are separate string literals, so renaming a member leaves its described name as it
    // was; the two have to be changed together on purpose.
    t.Field("objectSpawnIndex", &P::objectSpawnIndex).Field("objectTypeSpawnIndex", &P::objectTypeSpawnIndex);
    t.Field("lastLocalIndex", &P::lastLocalIndex)
        .Field("lastObjectSpawnDistance", &P::lastObjectSpawnDistance);
    t.Field("latestObjectTypeSpawnDistance", &P::latestObjectTypeSpawnDistance);
    t.Field("totalDistance", &P::totalDistance).Field("totalSceneDistance", &P::totalSceneDistance);
    t.Field("objectLocationAngle", &P::objectLocationAngle);
    // These four hold references to track pieces, where the arrays before them hold plain numbers.
    t.Field("topPlatformObjectSpawned", &P::topPlatformObjectSpawned)
        .Field("bottomPlatformObjectSpawned", &P::bottomPlatformObjectSpawned);
    t.Field("topSceneObjectSpawned", &P::topSceneObjectSpawned)
        .Field("bottomSceneObjectSpawned", &P::bottomSceneObjectSpawned);
    t.Field("previousPlatformSection", &P::previousPlatformSection)
        .Field("previousSceneSection", &P::previousSceneSection);
    t.Field("spawnedPlatformSectionTransition", &P::spawnedPlatformSectionTransition)
        .Field("spawnedSceneSectionTransition", &P::spawnedSceneSectionTransition);
}

} // namespace Velmora::InfiniteGenerator
