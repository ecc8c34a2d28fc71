/*
 * Keeps the running record of an endless track, which the object manager consults when it weighs
 * what to place next. The state sits in arrays with one slot for each of three locations, and a
 * single active location decides which slot the shorter getters read. Placements enter through
 * ObjectSpawned and distances through AddTotalDistance, while separate calls deal with removals,
 * turns and section changes. Track and scenery are kept apart, with a bool choosing between them.
 * The record can be written to a persistence object and loaded back.
 */
#pragma once

#include "game/Enumerations.h"
#include "generator/PlatformDistanceDataMap.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

#include <array>
#include <vector>

namespace Velmora::InfiniteObjects {
class InfiniteObject;
}

namespace Velmora::InfiniteGenerator {

class InfiniteObjectManager;
class InfiniteObjectPersistence;

// What has been placed at each track location (the centre and the two branches beyond a junction
// ahead): how far track and scenery reach, when each template and type was placed last, the chains
// of live pieces (newest at the root), the section state, and the pieces left behind a junction.
class InfiniteObjectHistory : public Platform::Behaviour, public Platform::Singleton<InfiniteObjectHistory> {
    VELMORA_COMPONENT(InfiniteObjectHistory)
public:
    using ObjectLocation = Game::ObjectLocation;
    using ObjectType = Game::ObjectType;
    using InfiniteObject = InfiniteObjects::InfiniteObject;

    // Adds no fields to those of the base, so none of the history below is exposed through the
    // type description.
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }
    // InfiniteObjectManager::Init copies this pointer, so the history has to be created before the
    // manager is initialised; with a null pointer the manager weighs everything at distance 0.
    void OnCreate() override { instance = this; }

    void Init(int objectCount);
    int ObjectCount() const { return objectCount; }
    // Set this before asking the manager for the next object: its choice uses GetTotalDistance
    // without a location, which follows whatever is active here.
    void SetActiveLocation(ObjectLocation location) { activeObjectLocation = location; }
    ObjectLocation GetActiveLocation() const { return activeObjectLocation; }

    // Of the active location.
    float GetTotalDistance(bool isSceneObject) const;
    int GetObjectTypeSpawnIndex(ObjectType objectType) const;
    int GetObjectSpawnIndex(int objectIndex) const;
    float GetSpawnDistance(int objectIndex) const;
    float GetLastObjectTypeSpawnDistance(ObjectType objectType) const;
    int GetLastLocalIndex(ObjectType objectType) const;
    int GetFirstPlatformIndex() const;
    int GetFirstPlatformSection() const;

    int GetLastLocalIndex(ObjectLocation location, ObjectType objectType) const;
    // Indexes the array directly without a range check, so the location must be one of the three
    // that have a slot.
    float GetObjectLocationAngle(ObjectLocation location) const { return objectLocationAngle[L(location)]; }
    float GetTotalDistance(ObjectLocation location, bool isSceneObject) const;
    // Records a placement; gives the previous top of the platform or scenery chain.
    InfiniteObject* ObjectSpawned(int index, float locationOffset, ObjectLocation location, float angle,
                                  ObjectType objectType, InfiniteObject* infiniteObject);
    void SetBottomInfiniteObject(ObjectLocation location, bool isSceneObject, InfiniteObject* infiniteObject);
    InfiniteObject* GetTopInfiniteObject(ObjectLocation location, bool isSceneObject) const;
    InfiniteObject* GetBottomInfiniteObject(ObjectLocation location, bool isSceneObject) const;
    InfiniteObject* GetTopTurnInfiniteObject(bool isSceneObject) const;
    InfiniteObject* GetBottomTurnInfiniteObject(bool isSceneObject) const;
    void ObjectRemoved(ObjectLocation location, bool isSceneObject);
    void TurnObjectRemoved(bool isSceneObject);
    void AddTotalDistance(float amount, ObjectLocation location, bool isSceneObject, int section);
    void ResetTurnCount();
    void Turn(ObjectLocation location);
    void SaveObjectsReset();
    InfiniteObject* GetSavedInfiniteObjects() const { return savedInfiniteObjects.Get(); }
    void SetPreviousSection(ObjectLocation location, bool isSceneObject, int section);
    int GetPreviousSection(ObjectLocation location, bool isSceneObject) const;
    void DidSpawnSectionTranition(ObjectLocation location, bool isSceneObject);
    bool HasSpawnedSectionTransition(ObjectLocation location, bool isSceneObject) const;
    void SaveInfiniteObjectPersistence(InfiniteObjectPersistence& persistence) const;
    // False (and the history unchanged) when the record does not fit this catalogue.
    bool LoadInfiniteObjectPersistence(const InfiniteObjectPersistence& persistence);

private:
    using Ref = Platform::Ref<InfiniteObject>;
    static constexpr int Locations = 3;
    static constexpr int Types = 5;
    // The enumerator's value is the array index, so the location values must stay within 0 to 2; a
    // new location needs Locations raised as well.
    static std::size_t L(ObjectLocation location) { return static_cast<std::size_t>(location); }
    // Same scheme for types: values must stay within 0 to 4 to fit the arrays sized by Types.
    static std::size_t T(ObjectType type) { return static_cast<std::size_t>(type); }
    std::size_t A() const { return L(activeObjectLocation); }
    void CopyLocation(std::size_t from, std::size_t to, bool forTurn);
    void ClearRecords();

    int objectCount = 0;
    ObjectLocation activeObjectLocation = ObjectLocation::Center;
    // One list per location, indexed by catalogue index. These are vectors, unlike the per-type
    // arrays, because the number of templates is only known at run time.
    std::array<std::vector<int>, Locations> objectSpawnIndex;
    std::array<std::array<int, Types>, Locations> objectTypeSpawnIndex{};
    std::array<std::array<int, Types>, Locations> lastLocalIndex{};
    std::array<std::vector<float>, Locations> lastObjectSpawnDistance;
    std::array<std::array<float, Types>, Locations> latestObjectTypeSpawnDistance{};
    std::array<float, Locations> objectLocationAngle{};
    // Track and scenery advance separately. When the manager picks scenery it asks for the scene
    // total; for the other types, coins and obstacles included, it asks for the platform total.
    std::array<float, Locations> totalDistance{};
    std::array<float, Locations> totalSceneDistance{};
    std::array<PlatformDistanceDataMap, Locations> platformDistanceDataMap;
    std::array<Ref, Locations> topPlatformObjectSpawned, bottomPlatformObjectSpawned;
    std::array<Ref, Locations> topSceneObjectSpawned, bottomSceneObjectSpawned;
    // A single top and bottom for each kind, not one per location, which is why the turn accessors
    // take only the scene flag.
    Ref topTurnPlatformObjectSpawned, bottomTurnPlatformObjectSpawned;
    Ref topTurnSceneObjectSpawned, bottomTurnSceneObjectSpawned;
    Ref savedInfiniteObjects;
    std::array<int, Locations> previousPlatformSection{};
    std::array<int, Locations> previousSceneSection{};
    // One flag per location and kind, starting false, so a transition in the track says nothing
    // about the scenery beside it.
    std::array<bool, Locations> spawnedPlatformSectionTransition{};
    std::array<bool, Locations> spawnedSceneSectionTransition{};
    Platform::Ref<InfiniteObjectManager> infiniteObjectManager;
};

} // namespace Velmora::InfiniteGenerator
