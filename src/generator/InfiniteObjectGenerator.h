#pragma once

#include "game/Enumerations.h"
#include "game/StartOrder.h"
#include "generator/ObjectSpawnData.h"
#include "objects/DistanceValueList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::Game {
class DataManager;
}
namespace Velmora::InfiniteObjects {
class InfiniteObject;
class PlatformObject;
class SceneObject;
} // namespace Velmora::InfiniteObjects
namespace Velmora::Player {
class ChaseController;
class PlayerController;
} // namespace Velmora::Player

namespace Velmora::InfiniteGenerator {

class InfiniteObjectHistory;
class InfiniteObjectManager;
class SectionSelection;

// Lays the track ahead of the player: platforms end to end up to the horizon, scenery beside them,
// collidables on them, both branches beyond a junction. The track moves under the player: advancing
// the run shifts every chain back, releases what has fallen behind, scores the distance and tops
// the track up. The game manager's calls (start, revive, tutorial switch) are virtual so a variant
// (or a test double) can stand in.
class InfiniteObjectGenerator : public Platform::Behaviour,
                                public Platform::Singleton<InfiniteObjectGenerator> {
    VELMORA_COMPONENT(InfiniteObjectGenerator)
public:
    using ObjectLocation = Game::ObjectLocation;
    using Vector3 = Platform::Vector3;

    // Squared distance ahead up to which the track is filled.
    float sqrHorizon = 38000;
    // A piece is released once it lies this far behind the player (a negative forward coordinate).
    float removeHorizon = -25;
    // Sideways distance between neighbouring lanes.
    float slotDistance = 2;
    bool spawnFullLength = false;
    // Bring the world back down (or up) by a slope's rise once the slope is behind.
    bool heightReposition = false;
    float reviveMoveBackDistance = -20;
    // By platform distance, the chance that a platform carries no collidables at all.
    InfiniteObjects::DistanceValueList noCollidableProbability;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    int StartPriority() const override { return Game::StartOrder::Track; }

    virtual void StartGame();
    virtual bool ShowStartupObjects(bool tutorial);
    virtual void SpawnObjectRun(bool activateImmediately);
    virtual void MoveObjects(float moveDistance);
    virtual void TransitionHeight(float amount);
    // The vehicle left a curve heading this way.
    void SetMoveDirection(Vector3 newDirection);
    virtual Vector3 GetMoveDirection() const { return moveDirection; }
    Vector3 GetSpawnDirection() const { return spawnDirection; }
    float GetWrongMoveDistance() const { return wrongMoveDistance; }
    bool AreObjectSpawnsStopped() const { return stopObjectSpawns; }
    // The player turned: takes the branch on that side when the heading matches it.
    virtual bool UpdateSpawnDirection(Vector3 newDirection, bool setMoveDirection, bool rightTurn,
                                      bool playerAboveTurn, Vector3& turnOffset);
    Vector3 GetTurnOffset() const;
    // retry: a further step after no platform was found under the player.
    virtual void PrepareForRevive(bool retry);
    virtual void ResetValues();
    virtual void ReadyFromReset();

    // The junction pending at a location, if any.
    InfiniteObjects::PlatformObject* GetTurnPlatform(ObjectLocation location) const;
    const std::vector<Vector3>& GetPlatformSizes() const { return platformSizes; }
    // A stable hash of every placed piece: its type, template, location, position and heading,
    // rounded so that the same placements give the same hash on every machine.
    std::uint64_t TrackHash() const;
    // Every live piece with where it stands, for pictures and reports.
    struct PlacedPiece {
        const InfiniteObjects::InfiniteObject* object;
        Game::ObjectType type;
        // Center, Left or Right; Last for the pieces left behind a junction.
        ObjectLocation location;
    };
    void GetPlacedPieces(std::vector<PlacedPiece>& out) const;
    // The same for one location's track only (its platforms and what stands on them, no scenery),
    // nearest first.
    void GetPlacedPieces(std::vector<PlacedPiece>& out, ObjectLocation location) const;

private:
    // The local index of the platform (or scenery) template of that name, or -1.
    int TemplateNamed(const std::string& name, bool scenery) const;
    InfiniteObjects::PlatformObject* SpawnObjects(ObjectLocation location, Vector3 position,
                                                  Vector3 direction, bool activateImmediately);
    void PlatformSpawned(InfiniteObjects::PlatformObject* platform, ObjectLocation location,
                         Vector3 direction, bool activateImmediately);
    void SetupSection(ObjectLocation location, bool isSceneObject);
    InfiniteObjects::PlatformObject* SpawnPlatform(int localIndex, ObjectLocation location, Vector3 position,
                                                   Vector3 direction, bool activateImmediately);
    InfiniteObjects::SceneObject* SpawnSceneObject(int localIndex, ObjectLocation location, Vector3 position,
                                                   Vector3 direction, bool activateImmediately);
    void SpawnCollidable(Game::ObjectType objectType, Vector3 position, Vector3 direction,
                         ObjectLocation location, InfiniteObjects::PlatformObject* platform,
                         int platformLocalIndex, bool activateImmediately);
    Vector3 GetPrevPlatformStartPosition(const InfiniteObjects::InfiniteObject* platform, int platformIndex,
                                         Vector3 direction) const;
    // The far end of a chain's newest platform, where the next one starts.
    Vector3 PlatformEnd(const InfiniteObjects::InfiniteObject* top, int localIndex, Vector3 direction) const;
    bool BeyondHorizon(const InfiniteObjects::InfiniteObject* top, Vector3 direction) const;
    float ForwardFromPlayer(Vector3 position) const;
    // Moves one chain and releases its oldest piece when it has fallen behind; true when released.
    void MoveChain(ObjectLocation location, bool isSceneObject, bool leftover, Vector3 delta);
    static std::size_t L(ObjectLocation location) { return static_cast<std::size_t>(location); }

    Vector3 moveDirection = Vector3::Forward();
    Vector3 spawnDirection = Vector3::Forward();
    float wrongMoveDistance = 0;
    std::array<Platform::Ref<InfiniteObjects::PlatformObject>, 3> turnPlatform;
    std::array<int, 3> turnIndex{};
    std::array<Platform::Ref<InfiniteObjects::SceneObject>, 3> turnScene;
    std::array<int, 3> sceneTurnIndex{};
    // Where along its track each location last could not lay a platform: the rules are tried again
    // every frame until one fits, and that is told once.
    std::array<float, 3> stalledAt{-1, -1, -1};
    std::vector<Vector3> platformSizes, sceneSizes;
    float largestSceneLength = 0;
    std::vector<Vector3> platformStartPosition, sceneStartPosition;
    bool stopObjectSpawns = false;
    bool ready = false;
    ObjectSpawnData spawnData;
    Platform::Ref<SectionSelection> sectionSelection;
    Platform::Ref<InfiniteObjectManager> infiniteObjectManager;
    Platform::Ref<InfiniteObjectHistory> infiniteObjectHistory;
    Platform::Ref<Game::DataManager> dataManager;
    Platform::Ref<Player::ChaseController> chaseController;
    Platform::Ref<Player::PlayerController> playerController;
    Platform::Ref<Platform::Transform> playerTransform;
};

} // namespace Velmora::InfiniteGenerator
