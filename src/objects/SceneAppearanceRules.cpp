/*
 * Decides whether a scenery template may be placed at a given distance. The base rules are asked
 * first; after that the outcome depends on the platform at the history's first platform index. If
 * that platform requires a linked scene object, one of the links here must accept it. Otherwise
 * templates with links are refused and the others are chosen by size. Init has to come before
 * CanSpawnObject, which refuses everything without a manager.
 */
#include "objects/SceneAppearanceRules.h"

#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "objects/PlatformObject.h"
#include "objects/SceneObject.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(SceneAppearanceRules)

void SceneAppearanceRules::Describe(Platform::TypeBuilder& t) {
    AppearanceRules::Describe(t);
    t.Field("linkedPlatforms", &SceneAppearanceRules::linkedPlatforms);
}

void SceneAppearanceRules::Init() {
    AppearanceRules::Init();
    infiniteObjectManager = InfiniteGenerator::InfiniteObjectManager::instance;
}

void SceneAppearanceRules::AssignIndexToObject(const InfiniteObject* infiniteObject, int index) {
    AppearanceRules::AssignIndexToObject(infiniteObject, index);
    for (auto& rule : linkedPlatforms) {
        if (!rule.AssignIndexToObject(infiniteObject, index)) continue;
        // Linking writes two run-time flags on the templates; designer fields stay as they are.
        auto* platform = dynamic_cast<PlatformObject*>(rule.platform.Get());
        if (platform) {
            platform->EnableLinkedSceneObjectRequired();
            if (auto* scene = dynamic_cast<SceneObject*>(thisInfiniteObject.Get()))
                scene->sectionTransition = platform->sectionTransition;
        }
        // The first link that takes the index ends the search, so later links to the same object
        // are not visited.
        break;
    }
}

bool SceneAppearanceRules::CanSpawnObject(float distance,
                                          const InfiniteGenerator::ObjectSpawnData& spawnData) {
    if (!AppearanceRules::CanSpawnObject(distance, spawnData)) return false;
    const auto* history = infiniteObjectHistory.Get();
    const auto* manager = infiniteObjectManager.Get();
    if (!history || !manager) return false;
    int p = history->GetFirstPlatformIndex();
    if (p == -1) return false;
    auto* platform =
        dynamic_cast<PlatformObject*>(manager->LocalIndexToInfiniteObject(p, Game::ObjectType::Platform));
    if (platform && platform->LinkedSceneObjectRequired()) {
        for (const auto& rule : linkedPlatforms)
            if (rule.CanSpawnObject(p)) return true;
        return false;
    }
    if (!linkedPlatforms.empty()) return false;
    float total = history->GetTotalDistance(false);
    float buffer = spawnData.useWidthBuffer ? platformSceneWidthBuffer : 0;
    // With a total of 100, a distance of 60 and a buffer of 10 the room is 30: a largestScene of
    // 40 refuses, 0 admits a zSize up to 30, and 20 admits a zSize up to 20.
    float room = total - distance - buffer;
    if (room - spawnData.largestScene < 0) return false;
    if (spawnData.largestScene == 0) return room >= zSize;
    return spawnData.largestScene >= zSize;
}

} // namespace Velmora::InfiniteObjects
