#pragma once

#include "game/Enumerations.h"
#include "generator/ObjectSpawnData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace Velmora::InfiniteObjects {
class AppearanceProbability;
class AppearanceRules;
class InfiniteObject;
class PlatformObject;
class SceneObject;
} // namespace Velmora::InfiniteObjects

namespace Velmora::InfiniteGenerator {

class InfiniteObjectHistory;
class InfiniteObjectPersistence;

// The catalogue of everything the generator can place: the templates of each type, numbered in one
// run (platforms, scenery, obstacles, coins, power-ups), a pool of reusable copies per template, the
// templates' sizes, and the weighted choice of what comes next.
class InfiniteObjectManager : public Platform::Behaviour, public Platform::Singleton<InfiniteObjectManager> {
    VELMORA_COMPONENT(InfiniteObjectManager)
public:
    using ObjectType = Game::ObjectType;
    using InfiniteObject = InfiniteObjects::InfiniteObject;
    template <typename T> using Refs = std::vector<Platform::Ref<T>>;

    int prespawnCache = 0;
    Refs<InfiniteObjects::PlatformObject> platforms;
    Platform::Ref<Platform::GameObject> platformParent;
    Refs<InfiniteObjects::SceneObject> scenes;
    Platform::Ref<Platform::GameObject> sceneParent;
    Refs<InfiniteObject> obstacles;
    Platform::Ref<Platform::GameObject> obstacleParent;
    Refs<InfiniteObject> coins;
    Platform::Ref<Platform::GameObject> coinParent;
    Refs<InfiniteObject> powerUps;
    Platform::Ref<Platform::GameObject> powerUpParent;
    Platform::Ref<InfiniteObjectPersistence> tutorialObjects;
    Platform::Ref<InfiniteObjectPersistence> startupObjects;

    static void Describe(Platform::TypeBuilder& t);
    void OnCreate() override { instance = this; }

    void Init();
    // Every template's weight curves read from distance 0 again (a new run).
    void ResetProbabilities();
    int GetTotalObjectCount() const;
    int GetObjectCount(ObjectType objectType) const;
    int LocalIndexToObjectIndex(int localIndex, ObjectType objectType) const;
    int ObjectIndexToLocalIndex(int objectIndex, ObjectType objectType) const;
    InfiniteObject* LocalIndexToInfiniteObject(int localIndex, ObjectType objectType) const;
    InfiniteObject* ObjectIndexToObject(int objectIndex) const;
    // An idle copy of the template, or a new one; inactive and unplaced either way.
    InfiniteObject* ObjectFromPool(int localIndex, ObjectType objectType);
    void AssignParent(InfiniteObject* infiniteObject, ObjectType objectType);
    void GetObjectSizes(std::vector<Platform::Vector3>& platformSizes,
                        std::vector<Platform::Vector3>& sceneSizes, float& largestSceneLength);
    void GetObjectStartPositions(std::vector<Platform::Vector3>& platformStartPosition,
                                 std::vector<Platform::Vector3>& sceneStartPosition) const;
    // The local index of the template to place next, or -1 when none may appear.
    int GetNextObjectIndex(ObjectType objectType, const ObjectSpawnData& spawnData);
    Platform::GameObject* CreateStartupObjects(bool tutorial);

    // Copies made of a template so far, in pool order.
    const std::vector<Platform::Ref<InfiniteObject>>& Pool(int objectIndex) const {
        return objectsPool[static_cast<std::size_t>(objectIndex)];
    }
    int PoolIndex(int objectIndex) const { return objectPoolIndex[static_cast<std::size_t>(objectIndex)]; }

private:
    // The offset of a type's first object index and its template count; count -1 for no type.
    int Offset(ObjectType objectType, int& count) const;
    InfiniteObject* ObjectFromPool(int localIndex, ObjectType objectType, bool handOutInactive);
    Platform::Transform* ParentNode(ObjectType objectType);

    std::vector<std::vector<Platform::Ref<InfiniteObject>>> objectsPool;
    std::vector<int> objectPoolIndex;
    std::vector<Platform::Ref<InfiniteObjects::AppearanceRules>> appearanceRules;
    std::vector<Platform::Ref<InfiniteObjects::AppearanceProbability>> appearanceProbability;
    std::vector<float> probabilityCache;
    std::vector<bool> objectCanSpawnCache;
    Platform::Ref<InfiniteObjectHistory> infiniteObjectHistory;
};

} // namespace Velmora::InfiniteGenerator
