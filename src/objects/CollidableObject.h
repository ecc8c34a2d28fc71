#pragma once

#include "objects/InfiniteObject.h"

#include <vector>

namespace Velmora::InfiniteObjects {

class PlatformObject;

// What stands on a platform and reacts to the player: obstacles, coins and power-up pickups. It
// knows the lanes it may take, goes with the platform it was placed on, and, nested in another
// collidable (a coin in a pattern), returns under that root when released on its own.
class CollidableObject : public InfiniteObject {
    VELMORA_COMPONENT(CollidableObject)
public:
    // A lane as a step across the track (-1 left, 0 centre, 1 right) and its bit in the lane masks.
    struct SlotPositionPower {
        int position = 0;
        int power = 0;
        bool operator==(const SlotPositionPower&) const = default;
    };

    bool canSpawnInLeftSlot = true;
    bool canSpawnInCenterSlot = true;
    bool canSpawnInRightSlot = true;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void Init() override;
    void SetParent(Platform::Transform* parent) override;
    using InfiniteObject::Orient;
    void Orient(PlatformObject* parent, Platform::Vector3 position, Platform::Quaternion rotation) override;
    int GetSlotPositionsMask() const override { return slotPositionsMask; }
    // The offset to add to the placement for a lane both this object and the platform offer, tried
    // at random; lanes the platform lacks are dropped from this instance for good. With no match
    // the offset is platformPosition itself, the right lane.
    Platform::Vector3 GetSpawnSlot(Platform::Vector3 platformPosition, int platformSlots) override;
    // Released with its platform, or by its own doing (a coin at the end of its flight).
    virtual void CollidableDeactivation();

    PlatformObject* GetPlatformParent() const { return platformParent.Get(); }
    // The platform it is part of, when it came with the platform's template.
    PlatformObject* BuiltInto() const { return builtInto.Get(); }
    void SetBuiltInto(PlatformObject* platform);
    void Deactivate() override;
    const std::vector<SlotPositionPower>& GetSlotPositions() const { return slotPositions; }

protected:
    explicit CollidableObject(Game::ObjectType type = Game::ObjectType::Last) : InfiniteObject(type) {}
    void UnsubscribeFromPlatform();

    Platform::Ref<PlatformObject> platformParent;
    Platform::Ref<PlatformObject> builtInto;
    std::vector<SlotPositionPower> slotPositions;
    int slotPositionsMask = 0;

private:
    void DetermineSlotPositions();
};

} // namespace Velmora::InfiniteObjects
