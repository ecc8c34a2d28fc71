/*
 * Holds the catalogue of templates, five lists that share one running index, and hands out pooled
 * copies of them. Init has to run first: it sizes the pools and caches, collects each template's
 * rules and probability, and can make copies ahead of need. GetNextObjectIndex then weighs the
 * templates of one type at the distance the history reports and returns a position in that type's
 * list, which ObjectFromPool turns into an idle or new copy. Other methods measure the templates
 * and create the tutorial or startup set.
 */
#include "generator/InfiniteObjectManager.h"

#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectPersistence.h"
#include "objects/AppearanceProbability.h"
#include "objects/AppearanceRules.h"
#include "objects/PlatformObject.h"
#include "objects/SceneAppearanceRules.h"
#include "objects/SceneObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/MeshRenderer.h"

#include <cfloat>

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(InfiniteObjectManager)

using Game::ObjectType;
using InfiniteObjects::InfiniteObject;
using Platform::Log;
using Platform::Vector3;

namespace {

const char* TypeName(ObjectType type) {
    switch (type) {
    case ObjectType::Platform:
        return "platform";
    case ObjectType::Scene:
        return "scene";
    case ObjectType::Obstacle:
        return "obstacle";
    case ObjectType::Coin:
        return "coin";
    case ObjectType::PowerUp:
        return "power-up";
    default:
        return "object";
    }
}

// The world box around every renderer of a template; false when it has none.
bool RendererBounds(const InfiniteObject& object, Platform::Bounds& box) {
    std::vector<Platform::MeshRenderer*> renderers;
    object.gameObject().GetComponentsInChildren(renderers, true);
    if (renderers.empty()) return false;
    // Start from the first renderer's box rather than an empty one, which would pull the world
    // origin into the result.
    box = renderers.front()->bounds();
    for (std::size_t i = 1; i < renderers.size(); ++i) {
        Platform::Bounds b = renderers[i]->bounds();
        // Two opposite corners are enough to make an axis-aligned box take in the whole of
        // another.
        box.Encapsulate(b.min());
        box.Encapsulate(b.max());
    }
    return true;
}

// Signed climb over a piece: a height of 2 gives 2 going up, -2 going down and 0 on the flat,
// whatever the mesh's own thickness.
float SlopedHeight(Game::PlatformSlope slope, float height) {
    return slope == Game::PlatformSlope::None ? 0 : slope == Game::PlatformSlope::Up ? height : -height;
}

} // namespace

void InfiniteObjectManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    // Counts rounds, not copies: each round makes one copy of every platform and scene, so 10
    // rounds with 4 platforms and 6 scenes make 100 objects.
    t.Field("prespawnCache", &InfiniteObjectManager::prespawnCache).Range(0, 1000);
    t.Field("platforms", &InfiniteObjectManager::platforms)
        .Field("platformParent", &InfiniteObjectManager::platformParent);
    t.Field("scenes", &InfiniteObjectManager::scenes)
        .Field("sceneParent", &InfiniteObjectManager::sceneParent);
    t.Field("obstacles", &InfiniteObjectManager::obstacles)
        .Field("obstacleParent", &InfiniteObjectManager::obstacleParent);
    t.Field("coins", &InfiniteObjectManager::coins).Field("coinParent", &InfiniteObjectManager::coinParent);
    t.Field("powerUps", &InfiniteObjectManager::powerUps)
        .Field("powerUpParent", &InfiniteObjectManager::powerUpParent);
    t.Field("tutorialObjects", &InfiniteObjectManager::tutorialObjects)
        .Field("startupObjects", &InfiniteObjectManager::startupObjects);
}

void InfiniteObjectManager::Init() {
    infiniteObjectHistory = InfiniteObjectHistory::instance;
    const int total = GetTotalObjectCount();
    const auto n = static_cast<std::size_t>(total);
    // These six lists run parallel, each indexed by catalogue index, so they must be resized
    // together.
    objectsPool.assign(n, {});
    objectPoolIndex.assign(n, 0);
    appearanceRules.assign(n, nullptr);
    appearanceProbability.assign(n, nullptr);
    probabilityCache.assign(n, 0.0f);
    objectCanSpawnCache.assign(n, false);

    for (int i = 0; i < total; ++i) {
        InfiniteObject* object = ObjectIndexToObject(i);
        auto at = static_cast<std::size_t>(i);
        if (!object) {
            Log::Error("InfiniteObjectManager '" + gameObject().name + "': template " + std::to_string(i) +
                       " of the catalogue is missing; it is never placed");
            // The slot keeps its null rules and probability. The indices of later templates do not
            // shift, and the selection skips this one.
            continue;
        }
        object->Init();
        // The offsets never decrease along this order, so the last type whose offset is not above
        // i owns it. With 3 platforms, 2 scenes, no obstacles and 4 coins, index 5 matches scene
        // (3), obstacle (5) and coin (5) but not power-up (9), giving coin; the empty obstacle
        // list is passed over.
        ObjectType listed = ObjectType::Platform;
        for (ObjectType type :
             {ObjectType::Scene, ObjectType::Obstacle, ObjectType::Coin, ObjectType::PowerUp})
            if (LocalIndexToObjectIndex(0, type) <= i) listed = type;
        // A mismatch is only reported. Lookups and pooling go by the list a template stands in,
        // not by the type it claims.
        if (object->GetObjectType() != listed)
            Log::Error("InfiniteObjectManager '" + gameObject().name + "': '" + object->gameObject().name +
                       "' is listed as a " + TypeName(listed) + " but is a " +
                       TypeName(object->GetObjectType()));
        if (auto* rules = object->GetComponent<InfiniteObjects::AppearanceRules>()) {
            appearanceRules[at] = rules;
            rules->Init();
        } else {
            Log::Error("InfiniteObjectManager: template '" + object->gameObject().name +
                       "' has no AppearanceRules; only its sections limit it");
        }
        if (auto* probability = object->GetComponent<InfiniteObjects::AppearanceProbability>()) {
            appearanceProbability[at] = probability;
            probability->Init();
        } else {
            Log::Error("InfiniteObjectManager: template '" + object->gameObject().name +
                       "' has no AppearanceProbability; it is never chosen");
        }
    }
    // Needs a second pass because each rule set is told the index of every template, including
    // those later in the catalogue, so all rule sets must have been collected first.
    for (int i = 0; i < total; ++i) {
        const InfiniteObject* object = ObjectIndexToObject(i);
        if (!object) continue;
        for (auto& rules : appearanceRules)
            if (rules) rules->AssignIndexToObject(object, i);
    }

    // Copies stay marked in use until all rounds are done. Releasing them sooner would let the
    // next round get the same copy back instead of making another.
    std::vector<InfiniteObject*> made;
    for (int round = 0; round < prespawnCache; ++round) {
        for (int p = 0; p < static_cast<int>(platforms.size()); ++p)
            made.push_back(ObjectFromPool(p, ObjectType::Platform, false));
        for (int s = 0; s < static_cast<int>(scenes.size()); ++s)
            made.push_back(ObjectFromPool(s, ObjectType::Scene, false));
    }
    for (InfiniteObject* object : made)
        if (object) object->Deactivate();
}

void InfiniteObjectManager::ResetProbabilities() {
    for (auto& probability : appearanceProbability)
        if (probability) probability->ResetValues();
}

// Position of a type's first template in the shared index, with the list's length in count. An
// unknown type yields -1 for both, and callers test count, since an offset of 0 is valid for
// platforms. The order here must match the order of types that Init walks through.
int InfiniteObjectManager::Offset(ObjectType objectType, int& count) const {
    const int p = static_cast<int>(platforms.size()), s = static_cast<int>(scenes.size()),
              o = static_cast<int>(obstacles.size()), c = static_cast<int>(coins.size()),
              u = static_cast<int>(powerUps.size());
    switch (objectType) {
    case ObjectType::Platform:
        count = p;
        return 0;
    case ObjectType::Scene:
        count = s;
        return p;
    case ObjectType::Obstacle:
        count = o;
        return p + s;
    case ObjectType::Coin:
        count = c;
        return p + s + o;
    case ObjectType::PowerUp:
        count = u;
        return p + s + o + c;
    default:
        count = -1;
        return -1;
    }
}

int InfiniteObjectManager::GetTotalObjectCount() const {
    return static_cast<int>(platforms.size() + scenes.size() + obstacles.size() + coins.size() +
                            powerUps.size());
}

int InfiniteObjectManager::GetObjectCount(ObjectType objectType) const {
    int count = 0;
    Offset(objectType, count);
    // Turns the unknown-type marker into an empty list, so that callers can loop up to the result.
    return count < 0 ? 0 : count;
}

// With 3 platforms, scene 1 becomes 4. The local index is not checked against the list, and Init
// relies on this when it asks for entry 0 of lists that may be empty.
int InfiniteObjectManager::LocalIndexToObjectIndex(int localIndex, ObjectType objectType) const {
    int count = 0;
    int offset = Offset(objectType, count);
    return count < 0 ? -1 : localIndex + offset;
}

// Inverse of LocalIndexToObjectIndex. The type must be the one that owns the index: with 3
// platforms, index 1 read as a scene gives -2.
int InfiniteObjectManager::ObjectIndexToLocalIndex(int objectIndex, ObjectType objectType) const {
    int count = 0;
    int offset = Offset(objectType, count);
    return count < 0 ? -1 : objectIndex - offset;
}

InfiniteObject* InfiniteObjectManager::LocalIndexToInfiniteObject(int localIndex,
                                                                  ObjectType objectType) const {
    // Generic because the lists hold different component types; each result is converted to the
    // common base.
    auto at = [localIndex](const auto& list) -> InfiniteObject* {
        if (localIndex < 0 || localIndex >= static_cast<int>(list.size())) return nullptr;
        return list[static_cast<std::size_t>(localIndex)].Get();
    };
    switch (objectType) {
    case ObjectType::Platform:
        return at(platforms);
    case ObjectType::Scene:
        return at(scenes);
    case ObjectType::Obstacle:
        return at(obstacles);
    case ObjectType::Coin:
        return at(coins);
    case ObjectType::PowerUp:
        return at(powerUps);
    default:
        return nullptr;
    }
}

// Finds the list whose half-open range holds the index; an empty list has an empty range and
// cannot match. Null means either an index outside the catalogue or a missing template.
InfiniteObject* InfiniteObjectManager::ObjectIndexToObject(int objectIndex) const {
    for (ObjectType type : {ObjectType::Platform, ObjectType::Scene, ObjectType::Obstacle, ObjectType::Coin,
                            ObjectType::PowerUp}) {
        int count = 0;
        int offset = Offset(type, count);
        if (objectIndex >= offset && objectIndex < offset + count)
            return LocalIndexToInfiniteObject(objectIndex - offset, type);
    }
    return nullptr;
}

// The form for normal play: a newly made copy is deactivated before it is handed over.
InfiniteObject* InfiniteObjectManager::ObjectFromPool(int localIndex, ObjectType objectType) {
    return ObjectFromPool(localIndex, objectType, true);
}

// Reuses an idle copy if the ring has one, otherwise clones the template. Returns null before
// Init, when there are no pools yet, and for a missing template with no idle copy.
InfiniteObject* InfiniteObjectManager::ObjectFromPool(int localIndex, ObjectType objectType,
                                                      bool handOutInactive) {
    const int i = LocalIndexToObjectIndex(localIndex, objectType);
    if (i < 0 || i >= static_cast<int>(objectsPool.size())) return nullptr;
    auto& pool = objectsPool[static_cast<std::size_t>(i)];
    int& cursor = objectPoolIndex[static_cast<std::size_t>(i)];
    InfiniteObject* result = nullptr;
    // Normally the copy under the cursor is the oldest and idle. Junctions release pieces out of
    // placement order, though, and a copy that stays in use under the cursor would make the pool
    // grow on every call until it is released: look on round the ring for an idle one first.
    const int size = static_cast<int>(pool.size());
    for (int step = 0; step < size && !result; ++step) {
        // Wraps round the ring: with 4 copies and the cursor at 3, the slots tried are 3, 0, 1, 2.
        const int at = (cursor + step) % size;
        InfiniteObject* candidate = pool[static_cast<std::size_t>(at)].Get();
        if (candidate && !candidate->IsInUse()) {
            result = candidate;
            cursor = at;
        }
    }
    if (!result) {
        InfiniteObject* original = LocalIndexToInfiniteObject(localIndex, objectType);
        if (!original) return nullptr;
        const Platform::Transform& from = original->transform();
        Platform::GameObject* copy =
            Platform::Instantiate(original->gameObject(), from.position(), from.rotation());
        // Cloning returns the game object, so look for the component whose type is exactly the
        // template's; that match is what allows the static cast.
        for (const auto& c : copy->components())
            if (&c->Type() == &original->Type()) result = static_cast<InfiniteObject*>(c.get());
        AssignParent(result, objectType);
        result->SetLocalIndex(localIndex);
        // Inserted at the cursor, so the advance below steps past the new copy and back onto the
        // one that was due next. With [a, b] both busy and the cursor at 1, the ring becomes [a,
        // new, b] and the cursor ends on b.
        pool.insert(pool.begin() + cursor, result);
        if (handOutInactive) result->Deactivate();
    }
    cursor = (cursor + 1) % static_cast<int>(pool.size());
    // Marked last, after any deactivation, so that the copy leaves here in use and the next call
    // cannot hand it out again.
    result->MarkInUse();
    return result;
}

Platform::Transform* InfiniteObjectManager::ParentNode(ObjectType objectType) {
    Platform::GameObject* node = nullptr;
    switch (objectType) {
    case ObjectType::Platform:
        node = platformParent.Get();
        break;
    case ObjectType::Scene:
        node = sceneParent.Get();
        break;
    case ObjectType::Obstacle:
        node = obstacleParent.Get();
        break;
    case ObjectType::Coin:
        node = coinParent.Get();
        break;
    case ObjectType::PowerUp:
        node = powerUpParent.Get();
        break;
    default:
        return nullptr;
    }
    // Without a node of its own, a type's idle copies wait under the catalogue.
    return node ? &node->transform() : &transform();
}

// An unknown type has no node, and the object then keeps its present parent.
void InfiniteObjectManager::AssignParent(InfiniteObject* infiniteObject, ObjectType objectType) {
    if (!infiniteObject) return;
    if (Platform::Transform* node = ParentNode(objectType)) infiniteObject->SetParent(node);
}

// Fills one size per template at the same position as in its list; a template that is missing or
// cannot be measured keeps a zero size. In these sizes y is the climb over the piece, not its
// visible height.
void InfiniteObjectManager::GetObjectSizes(std::vector<Vector3>& platformSizes,
                                           std::vector<Vector3>& sceneSizes, float& largestSceneLength) {
    platformSizes.assign(platforms.size(), Vector3::Zero());
    sceneSizes.assign(scenes.size(), Vector3::Zero());
    largestSceneLength = 0;
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const InfiniteObjects::PlatformObject* platform = platforms[i].Get();
        if (!platform) continue;
        Platform::Bounds box;
        // An override is taken as it stands, without applying the slope, so a descending platform
        // must carry a negative y in it.
        if (platform->overrideSize != Vector3::Zero()) {
            platformSizes[i] = platform->overrideSize;
        } else if (!RendererBounds(*platform, box)) {
            Log::Error(
                "Error: platform " + platform->gameObject().name +
                " has no renderer attached and does not override the size. Add a renderer or override the "
                "size to remove this error.");
        } else {
            Vector3 size = box.size();
            size.y = SlopedHeight(platform->slope, size.y);
            platformSizes[i] = size;
        }
    }
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const InfiniteObjects::SceneObject* scene = scenes[i].Get();
        if (!scene) continue;
        // The one platform this scenery is linked to decides whether it climbs with the track.
        const InfiniteObjects::PlatformObject* linked = nullptr;
        const auto* rules = scene->GetComponent<InfiniteObjects::SceneAppearanceRules>();
        if (rules && rules->linkedPlatforms.size() == 1)
            linked = dynamic_cast<const InfiniteObjects::PlatformObject*>(
                rules->linkedPlatforms.front().platform.Get());
        Platform::Bounds box;
        Vector3 size;
        if (scene->overrideSize != Vector3::Zero()) {
            size = scene->overrideSize + scene->centerOffset;
            // Only a link to a flat platform clears the height; scenery with no single link keeps
            // the y of its override.
            if (linked && linked->slope == Game::PlatformSlope::None) size.y = 0;
        } else if (!RendererBounds(*scene, box)) {
            Log::Error(
                "Error: scene " + scene->gameObject().name +
                " has no renderer attached and does not override the size. Add a renderer or override the "
                "size to remove this error.");
            continue;
        } else {
            size = box.size() + scene->centerOffset;
            // The scenery's own height is dropped, so a tall building does not make the track
            // climb. Only a sloped linked platform puts a climb back, taken from that platform's
            // renderers.
            size.y = 0;
            Platform::Bounds platformBox;
            if (linked && linked->slope != Game::PlatformSlope::None && RendererBounds(*linked, platformBox))
                size.y = SlopedHeight(linked->slope, platformBox.size().y);
        }
        sceneSizes[i] = size;
        if (size.z > largestSceneLength) largestSceneLength = size.z;
    }
    if (!scenes.empty() && !platforms.empty()) {
        // Halfway between the widths of the first scene and the first platform: 20 and 6 give (20
        // - 6) * 0.5 + 6 = 13. Every scene's rules get this same width but their own length.
        float w = (sceneSizes[0].x - platformSizes[0].x) * 0.5f + platformSizes[0].x;
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (const InfiniteObjects::SceneObject* scene = scenes[i].Get())
                if (auto* rules = scene->GetComponent<InfiniteObjects::SceneAppearanceRules>())
                    rules->SetSizes(w, sceneSizes[i].z);
    }
}

// Missing templates get a zero entry instead of being skipped, so that position i still belongs to
// template i.
void InfiniteObjectManager::GetObjectStartPositions(std::vector<Vector3>& platformStartPosition,
                                                    std::vector<Vector3>& sceneStartPosition) const {
    platformStartPosition.clear();
    sceneStartPosition.clear();
    for (const auto& p : platforms)
        platformStartPosition.push_back(p ? p->GetStartPosition() : Vector3::Zero());
    for (const auto& s : scenes) sceneStartPosition.push_back(s ? s->GetStartPosition() : Vector3::Zero());
}

// Weighted random choice among the templates of one type that may appear now. Returns a position
// in that type's list, or -1 when the list is empty, Init has not run or nothing has any weight.
int InfiniteObjectManager::GetNextObjectIndex(ObjectType objectType, const ObjectSpawnData& spawnData) {
    int count = 0;
    const int offset = Offset(objectType, count);
    if (count <= 0 || offset + count > static_cast<int>(probabilityCache.size())) return -1;
    const float d = infiniteObjectHistory
                        ? infiniteObjectHistory->GetTotalDistance(objectType == ObjectType::Scene)
                        : 0.0f;
    float total = 0;
    for (int n = 0; n < count; ++n) {
        const auto i = static_cast<std::size_t>(offset + n);
        InfiniteObjects::AppearanceRules* rules = appearanceRules[i].Get();
        InfiniteObjects::AppearanceProbability* probability = appearanceProbability[i].Get();
        const InfiniteObject* object = ObjectIndexToObject(offset + n);
        // Without a probability a template is never eligible. Without rules, only its sections
        // decide, and its weight is left unadjusted by the factor of 1 below.
        bool may =
            object && probability &&
            (rules ? rules->CanSpawnObject(d, spawnData) : object->CanSpawnInSection(spawnData.section));
        objectCanSpawnCache[i] = may;
        if (!may) continue;
        float a = rules ? rules->ProbabilityAdjustment(d) : 1.0f;
        // FLT_MAX marks a template that must come now. The loop stops here, leaving stale cache
        // entries behind it, but the draw below returns at this template or falls through to it
        // before reading them.
        if (a == FLT_MAX) {
            probabilityCache[i] = FLT_MAX;
            total = FLT_MAX;
            break;
        }
        probabilityCache[i] = a * probability->GetProbability(d);
        total += probabilityCache[i];
    }
    // Nothing eligible, or only zero weights; this also keeps the division below from dividing by
    // zero.
    if (total == 0) return -1;
    const float r = Platform::Random::Value();
    float sum = 0;
    // The last template is left out because it is what remains. Weights 1, 3 and 4 give limits of
    // 0.125 and 0.5, so a draw of 0.3 picks the second, and 0.6 passes both and picks the third.
    for (int n = 0; n < count - 1; ++n) {
        const auto i = static_cast<std::size_t>(offset + n);
        // An ineligible template's cached weight may date from an earlier call, so it must not
        // enter the sum.
        if (!objectCanSpawnCache[i]) continue;
        const float p = probabilityCache[i];
        if (p == FLT_MAX) return n;
        sum += p;
        if (r <= sum / total) return n;
    }
    return count - 1;
}

// Each call makes a fresh copy of the chosen set at the set's own position and rotation. Null
// means that no set was assigned, so the caller has to check.
Platform::GameObject* InfiniteObjectManager::CreateStartupObjects(bool tutorial) {
    const InfiniteObjectPersistence* persistence = (tutorial ? tutorialObjects : startupObjects).Get();
    if (!persistence) return nullptr;
    const Platform::Transform& from = persistence->transform();
    return Platform::Instantiate(persistence->gameObject(), from.position(), from.rotation());
}

} // namespace Velmora::InfiniteGenerator
