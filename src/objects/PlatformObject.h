#pragma once

#include "game/Enumerations.h"
#include "objects/InfiniteObject.h"
#include "platform/core/Event.h"

#include <vector>

namespace Velmora::InfiniteObjects {

class CollidableObject;

using PlatformDeactivationHandler = Platform::Event<>;

// A piece of track: lanes, direction (straight, left, right or a junction), slope, an optional
// curve, the places collidables may stand, and the section change it may stand for.
class PlatformObject : public InfiniteObject {
    VELMORA_COMPONENT(PlatformObject)
public:
    // Raised once when the platform is released; the collidables on it go with it.
    PlatformDeactivationHandler OnPlatformDeactivation;

    Platform::Vector3 overrideSize;
    Platform::Vector3 centerOffset;
    bool sectionTransition = false;
    std::vector<int> fromSection;
    std::vector<int> toSection;
    bool straight = true;
    bool leftTurn = false;
    bool rightTurn = false;
    Game::PlatformSlope slope = Game::PlatformSlope::None;
    bool forceDifferentCollidableTypes = false;
    int collidablePositions = 0;
    bool collidableLeftSpawn = false;
    bool collidableCenterSpawn = false;
    bool collidableRightSpawn = false;
    std::vector<Platform::Vector3> controlPoints;
    std::vector<float> curveIndexDistanceMap;
    float curveLength = 0;

    PlatformObject() : InfiniteObject(Game::ObjectType::Platform) {}
    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void Init() override;
    using InfiniteObject::Orient;
    void Orient(Platform::Vector3 position, Platform::Quaternion rotation) override;
    void Deactivate() override;

    bool CanSpawnCollidable() const;
    bool CanSpawnCollidable(int pos) const { return (collidableSpawnPosition & (1 << pos)) == 0; }
    void CollidableSpawned(int pos) { collidableSpawnPosition |= 1 << pos; }
    int GetSlotsAvailable() const { return slotPositionsAvailable; }
    void EnableLinkedSceneObjectRequired() { requireLinkedSceneObject = true; }
    bool LinkedSceneObjectRequired() const { return requireLinkedSceneObject; }
    bool IsJunction() const { return leftTurn || rightTurn; }

    // What stands on the platform, in the order of the platform's children: the collidables built
    // into it and those placed on it until they leave. One that left for a while (a coin of the
    // piece taken, a pickup taken) may still be listed, so readers check that it is on and a child.
    const std::vector<Platform::Ref<CollidableObject>>& GetStanding() const { return standing; }
    void AddStanding(CollidableObject* collidable);
    void RemoveStanding(const CollidableObject* collidable);

private:
    int slotPositionsAvailable = 0;
    int collidableSpawnPosition = 0;
    bool requireLinkedSceneObject = false;
    std::vector<Platform::Ref<CollidableObject>> standing;
};

} // namespace Velmora::InfiniteObjects
