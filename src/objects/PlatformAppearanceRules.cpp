/*
 * Narrows the base rules' verdict for platforms by section change and pending turn. During a
 * section change a platform must be a transition piece whose section pair fits; otherwise
 * transition pieces are refused, and so are junctions while a turn is already spawned.
 */
#include "objects/PlatformAppearanceRules.h"

#include "objects/PlatformObject.h"
#include "platform/core/GameObject.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(PlatformAppearanceRules)

void PlatformAppearanceRules::Init() {
    AppearanceRules::Init();
    platformObject = GetComponent<PlatformObject>();
}

bool PlatformAppearanceRules::CanSpawnObject(float distance,
                                             const InfiniteGenerator::ObjectSpawnData& spawnData) {
    if (!AppearanceRules::CanSpawnObject(distance, spawnData)) return false;
    const PlatformObject* platform = platformObject.Get();
    if (!platform) return true;
    if (spawnData.sectionTransition) {
        if (!platform->sectionTransition) return false;
        // No listed sections means the piece fits any change.
        if (platform->fromSection.empty()) return true;
        // The lists are read in pairs: from {1, 2} and to {2, 3} allow 1 to 2 and 2 to 3, but not
        // 1 to 3.
        for (std::size_t i = 0; i < platform->fromSection.size() && i < platform->toSection.size(); ++i)
            if (platform->fromSection[i] == spawnData.prevSection &&
                platform->toSection[i] == spawnData.section)
                return true;
        return false;
    }
    if (spawnData.turnSpawned && platform->IsJunction()) return false;
    return !platform->sectionTransition;
}

} // namespace Velmora::InfiniteObjects
