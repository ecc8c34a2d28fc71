#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

namespace Velmora::InfiniteObjects {

class InfiniteObject;

// A platform condition: only on (or beside) that platform when canSpawn, never on it otherwise.
struct PlatformPlacementRule {
    static constexpr const char* RecordName = "PlatformPlacementRule";
    Platform::Ref<InfiniteObject> platform;
    bool canSpawn = false;

    PlatformPlacementRule() = default;
    PlatformPlacementRule(InfiniteObject* p, bool c) : platform(p), canSpawn(c) {}
    static void Describe(Platform::TypeBuilder& t);

    bool AssignIndexToObject(const InfiniteObject* infiniteObject, int index);
    bool CanSpawnObject(int index) const { return canSpawn == (index == platformIndex); }
    int PlatformIndex() const { return platformIndex; }

private:
    int platformIndex = 0;
};

} // namespace Velmora::InfiniteObjects
