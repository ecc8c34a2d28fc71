/*
 * Lays platforms, scenery and collidables ahead of the origin and slides the track back by the
 * distance run. OnStart fetches the managers and lays the opening stretch; from then on
 * MoveObjects drives the work, with MoveChain shifting each chain and dropping its oldest piece,
 * and SpawnObjectRun adding new ones up to the horizon. A chain hangs under its newest piece, so
 * moving that top moves the rest. The history keeps tops, bottoms and distances, and spawnData
 * carries the selection state between spawn methods. At a junction side chains grow until
 * UpdateSpawnDirection makes one the new centre.
 */
#include "generator/InfiniteObjectGenerator.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "generator/InfiniteObjectPersistence.h"
#include "generator/SectionSelection.h"
#include "objects/CollidableObject.h"
#include "objects/PlatformObject.h"
#include "objects/SceneObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "player/ChaseController.h"
#include "player/PlayerController.h"

#include <cmath>
#include <string>
#include <utility>

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(InfiniteObjectGenerator)

using Game::GameManager;
using Game::ObjectLocation;
using Game::ObjectType;
using InfiniteObjects::InfiniteObject;
using InfiniteObjects::PlatformObject;
using InfiniteObjects::SceneObject;
using Platform::Log;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

// The locations that have a chain of their own. Pieces left behind after a turn are not among them
// and are reached through the history's separate Turn calls. The order also fixes the order of
// pieces in GetPlacedPieces, and with it TrackHash.
constexpr ObjectLocation Locations[] = {ObjectLocation::Center, ObjectLocation::Left, ObjectLocation::Right};
// Scenery a single platform may take before the rules are taken to be broken (a scenery piece of
// no length, or rules that never say no, would otherwise fill the platform for ever).
constexpr int MaxSceneryPerPlatform = 64;

// Multiplies component by component. With an axis-aligned unit direction this keeps just the
// coordinate along that axis: (3, 0, 40) with (0, 0, 1) gives (0, 0, 40).
Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Quaternion Looking(Vector3 direction) {
    return Quaternion::LookRotation(direction, Vector3::Up());
}

float Yaw(Quaternion rotation) {
    return rotation.EulerAngles().y;
}

// Trims the zeros std::to_string pads with: 12.5 comes as "12.500000" and leaves as "12.5", while
// 100 goes through "100." to "100". The decimal point stops the search, so zeros before it
// survive.
std::string Number(float value) {
    std::string s = std::to_string(value);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

void InfiniteObjectGenerator::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    // BeyondHorizon compares this with a squared distance, so a horizon of 200 units is entered as
    // 40000.
    t.Field("sqrHorizon", &InfiniteObjectGenerator::sqrHorizon).Range(0, 1e12);
    t.Field("removeHorizon", &InfiniteObjectGenerator::removeHorizon);
    t.Field("slotDistance", &InfiniteObjectGenerator::slotDistance).Range(0, 1e6);
    t.Field("spawnFullLength", &InfiniteObjectGenerator::spawnFullLength)
        .Field("heightReposition", &InfiniteObjectGenerator::heightReposition);
    t.Field("reviveMoveBackDistance", &InfiniteObjectGenerator::reviveMoveBackDistance);
    t.Field("noCollidableProbability", &InfiniteObjectGenerator::noCollidableProbability);
}

void InfiniteObjectGenerator::OnCreate() {
    instance = this;
}

// Gathers the other managers, reads the template sizes and start positions, then lays the first
// track. If the manager, history or section choice is missing, ready is not set here, and the
// methods that test it return without touching the track.
void InfiniteObjectGenerator::OnStart() {
    GameManager* game = GameManager::instance;
    if (game) game->OnStartGame.Add(this, &InfiniteObjectGenerator::StartGame);
    dataManager = Game::DataManager::instance;
    infiniteObjectManager = InfiniteObjectManager::instance;
    infiniteObjectHistory = InfiniteObjectHistory::instance;
    sectionSelection = SectionSelection::instance;
    chaseController = Player::ChaseController::instance;
    if (!infiniteObjectManager || !infiniteObjectHistory || !sectionSelection) {
        Log::Info(std::string("InfiniteObjectGenerator '") + gameObject().name + "': the scene has no " +
                  (!infiniteObjectManager   ? "InfiniteObjectManager"
                   : !infiniteObjectHistory ? "InfiniteObjectHistory"
                                            : "SectionSelection") +
                  "; no track is laid");
        return;
    }
    infiniteObjectManager->Init();
    // The history is given the manager's object count, so the manager has to be initialised first.
    infiniteObjectHistory->Init(infiniteObjectManager->GetTotalObjectCount());

    moveDirection = spawnDirection = Vector3::Forward();
    for (std::size_t l = 0; l < 3; ++l) {
        turnPlatform[l].Reset();
        turnScene[l].Reset();
        turnIndex[l] = sceneTurnIndex[l] = 0;
    }
    infiniteObjectManager->GetObjectSizes(platformSizes, sceneSizes, largestSceneLength);
    infiniteObjectManager->GetObjectStartPositions(platformStartPosition, sceneStartPosition);
    stopObjectSpawns = false;
    spawnData = ObjectSpawnData{};
    spawnData.largestScene = largestSceneLength;
    spawnData.useWidthBuffer = true;
    noCollidableProbability.Init();
    // Set before the two calls below, since both return at once while it is false.
    ready = true;

    // The prebuilt stretch comes first, so that SpawnObjectRun continues from its end. Without
    // one, the run finds no top piece and starts at the origin.
    ShowStartupObjects(game && game->showTutorial);
    SpawnObjectRun(true);
}

// Takes back the subscription made in OnStart, so the event does not call a destroyed generator.
// The game manager may already be gone by then, hence the check.
void InfiniteObjectGenerator::OnDestroy() {
    if (GameManager* game = GameManager::instance)
        game->OnStartGame.Remove(this, &InfiniteObjectGenerator::StartGame);
}

// The player is looked up when a run starts, not in OnStart. Until then playerTransform is null
// and ForwardFromPlayer measures from the origin.
void InfiniteObjectGenerator::StartGame() {
    playerController = Player::PlayerController::instance;
    playerTransform = playerController ? &playerController->transform() : nullptr;
}

// ---- the opening stretch ---------------------------------------------------------------------------

int InfiniteObjectGenerator::TemplateNamed(const std::string& name, bool scenery) const {
    // Returns the index of the first template with that name, skipping null entries, or -1 if
    // there is none. The index is a local one, counted within platforms or within scenery.
    auto find = [&name](const auto& templates) {
        for (std::size_t i = 0; i < templates.size(); ++i)
            if (templates[i] && templates[i]->gameObject().name == name) return static_cast<int>(i);
        return -1;
    };
    return scenery ? find(infiniteObjectManager->scenes) : find(infiniteObjectManager->platforms);
}

// Takes over a prebuilt stretch: its pieces are handed to the manager and linked, its records are
// loaded into the history, and a junction in it is registered as if it had been laid here. Returns
// false when not ready or when there is no stretch to show.
bool InfiniteObjectGenerator::ShowStartupObjects(bool tutorial) {
    if (!ready) return false;
    Platform::GameObject* copy = infiniteObjectManager->CreateStartupObjects(tutorial);
    if (!copy) return false;
    // Read before the persistence below is loaded, so it is the history's last centre platform
    // from before this stretch, or negative if there was none.
    const int lastCentrePlatform =
        infiniteObjectHistory->GetLastLocalIndex(ObjectLocation::Center, ObjectType::Platform);
    for (const char* group : {"Scene", "Platforms"}) {
        const bool scenery = group[0] == 'S';
        Platform::Transform* node = copy->transform().Find(group);
        if (!node) continue;
        // Counting down keeps the remaining indices valid if AssignParent takes the child out of
        // this node.
        for (int c = node->childCount() - 1; c >= 0; --c) {
            Platform::Transform* child = node->GetChild(c);
            std::vector<InfiniteObject*> pieces;
            child->gameObject().GetComponentsInChildren(pieces);
            if (auto* own = child->gameObject().GetComponent<InfiniteObject>())
                infiniteObjectManager->AssignParent(own, scenery ? ObjectType::Scene : ObjectType::Platform);
            for (InfiniteObject* piece : pieces) {
                // The search also returns what stands on the pieces, such as coins, so anything
                // that is not of this group's type is passed over.
                if (piece->GetObjectType() != (scenery ? ObjectType::Scene : ObjectType::Platform)) continue;
                piece->EnableDestroyOnDeactivation();
                // A prebuilt piece is named after its template and stands for it as a pooled copy does.
                if (piece->GetLocalIndex() < 0)
                    piece->SetLocalIndex(TemplateNamed(piece->gameObject().name, scenery));
                Platform::Transform* parent = piece->transform().parent();
                // Rebuilds the chain link from the node tree: a piece directly under another one
                // has that one as its chain parent, as it does when spawned.
                if (InfiniteObject* above =
                        parent ? parent->gameObject().GetComponent<InfiniteObject>() : nullptr)
                    piece->SetInfiniteObjectParent(above);
                auto* platform = dynamic_cast<PlatformObject*>(piece);
                if (scenery || !platform || !platform->IsJunction()) continue;
                turnPlatform[L(ObjectLocation::Center)] = platform;
                // After a reset the history has no platform yet: the junction's own template stands in.
                int index = lastCentrePlatform < 0 ? platform->GetLocalIndex() : lastCentrePlatform;
                // The index later selects entries of platformStartPosition and platformSizes for
                // the branch start, so it must not be negative. If neither the history nor the
                // name gives one, template 0 is used.
                turnIndex[L(ObjectLocation::Center)] = index < 0 ? 0 : index;
                std::vector<InfiniteObject*> onIt;
                platform->gameObject().GetComponentsInChildren(onIt);
                for (InfiniteObject* coin : onIt)
                    if (coin->GetObjectType() == ObjectType::Coin) coin->EnableDestroyOnDeactivation();
            }
        }
    }
    // Must come before the junction block below, which reads the top scenery piece and last
    // scenery index from the history.
    if (auto* persistence = copy->GetComponent<InfiniteObjectPersistence>())
        infiniteObjectHistory->LoadInfiniteObjectPersistence(*persistence);
    if (turnPlatform[L(ObjectLocation::Center)]) {
        // A stretch that ends at a junction is recorded as a laid junction is: the scenery beside it
        // is where the branches' scenery starts, and the branches start from the centre's records.
        InfiniteObjectHistory& history = *infiniteObjectHistory;
        turnScene[L(ObjectLocation::Center)] =
            dynamic_cast<SceneObject*>(history.GetTopInfiniteObject(ObjectLocation::Center, true));
        sceneTurnIndex[L(ObjectLocation::Center)] =
            history.GetLastLocalIndex(ObjectLocation::Center, ObjectType::Scene);
        history.ResetTurnCount();
    }
    Platform::Destroy(copy);
    return true;
}

// ---- spawning ------------------------------------------------------------------------------------

Vector3 InfiniteObjectGenerator::GetPrevPlatformStartPosition(const InfiniteObject* platform,
                                                              int platformIndex, Vector3 direction) const {
    // Turns a template's start offset into world space: x goes along the platform's own right, y
    // up, and z along the given direction.
    Vector3 s = platformStartPosition[static_cast<std::size_t>(platformIndex)];
    return platform->GetTransform()->right() * s.x + Vector3::Up() * s.y + direction * s.z;
}

Vector3 InfiniteObjectGenerator::PlatformEnd(const InfiniteObject* top, int localIndex,
                                             Vector3 direction) const {
    // Finds where the next platform begins: the template's start offset is taken off, then half
    // the length and the full height are added. A platform 10 long and 2 high, with no offset and
    // its position at z 25, ends at z 30, 2 units higher.
    Vector3 size = platformSizes[static_cast<std::size_t>(localIndex)];
    return top->GetTransform()->position() - GetPrevPlatformStartPosition(top, localIndex, direction) +
           direction * (size.z * 0.5f) + Vector3::Up() * size.y;
}

// Measures from the world origin along one axis, since it is the track that moves. With a
// direction of (0, 0, 1), a top at z 210 is beyond a sqrHorizon of 40000, as 44100 is not less. A
// missing top is never beyond, so an empty chain gets its first piece.
bool InfiniteObjectGenerator::BeyondHorizon(const InfiniteObject* top, Vector3 direction) const {
    return top && Scale(top->GetTransform()->position(), direction).SqrMagnitude() >= sqrHorizon;
}

// Extends the centre until its top passes the horizon or a junction ends it, then gives each open
// branch of that junction at most one more platform. Branches therefore grow over repeated calls
// from MoveObjects.
void InfiniteObjectGenerator::SpawnObjectRun(bool activateImmediately) {
    if (!ready) return;
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const std::size_t c = L(ObjectLocation::Center);
    InfiniteObject* top = history.GetTopInfiniteObject(ObjectLocation::Center, false);
    for (;;) {
        if (BeyondHorizon(top, spawnDirection)) break;
        // A junction with no way straight on ends the centre chain. One that has a straight exit
        // lets it continue past.
        if (turnPlatform[c] && !turnPlatform[c]->straight) break;
        Vector3 position;
        if (top)
            position = PlatformEnd(
                top, history.GetLastLocalIndex(ObjectLocation::Center, ObjectType::Platform), spawnDirection);
        PlatformObject* placed =
            SpawnObjects(ObjectLocation::Center, position, spawnDirection, activateImmediately);
        // Nothing was added, so the top would stay short of the horizon and the loop would not
        // end.
        if (!placed) return;
        PlatformSpawned(placed, ObjectLocation::Center, spawnDirection, activateImmediately);
        top = history.GetTopInfiniteObject(ObjectLocation::Center, false);
        if (spawnFullLength) SpawnObjectRun(activateImmediately);
    }

    if (PlatformObject* junction = turnPlatform[c].Get()) {
        const Vector3 right = junction->GetTransform()->right();
        for (ObjectLocation branch : {ObjectLocation::Right, ObjectLocation::Left}) {
            const bool isRight = branch == ObjectLocation::Right;
            if (!(isRight ? junction->rightTurn : junction->leftTurn)) continue;
            const Vector3 d = isRight ? right : right * -1.0f;
            InfiniteObject* branchTop = history.GetTopInfiniteObject(branch, false);
            // A branch stops growing at its own junction, whatever its exits, or at the horizon
            // measured along its own direction.
            if (turnPlatform[L(branch)] || BeyondHorizon(branchTop, d)) continue;
            // Made active before SpawnObjects, so the selection and the distances read there
            // belong to this branch. The centre is made active again at the end of the method.
            history.SetActiveLocation(branch);
            Vector3 position;
            if (branchTop) {
                position = PlatformEnd(branchTop, history.GetLastLocalIndex(branch, ObjectType::Platform), d);
            } else {
                // The first platform of a branch has no predecessor to continue from, so its start
                // is worked out from the junction: the template's start offset is removed, and
                // centerOffset is applied with x along the branch and z along the incoming track.
                const auto j = static_cast<std::size_t>(turnIndex[c]);
                Vector3 s = platformStartPosition[j], off = junction->centerOffset;
                position = junction->GetTransform()->position() - d * s.x - Vector3::Up() * s.y -
                           spawnDirection * s.z + d * off.x + spawnDirection * off.z +
                           Vector3::Up() * platformSizes[j].y;
            }
            PlatformObject* placed = SpawnObjects(branch, position, d, activateImmediately);
            if (!placed) break;
            PlatformSpawned(placed, branch, d, activateImmediately);
        }
    }
    history.SetActiveLocation(ObjectLocation::Center);
}

// Chooses and places one platform, then offers its positions to obstacles, coins and power-ups in
// that order. Returns null when the rules allow no platform or the pool gives none, which callers
// take as the signal to stop extending.
PlatformObject* InfiniteObjectGenerator::SpawnObjects(ObjectLocation location, Vector3 position,
                                                      Vector3 direction, bool activateImmediately) {
    // Comes before the choice below, because the selection reads the section and transition state
    // from spawnData.
    SetupSection(location, false);
    spawnData.turnSpawned = bool(turnPlatform[L(location)]);
    const int index = infiniteObjectManager->GetNextObjectIndex(ObjectType::Platform, spawnData);
    if (index == -1) {
        const float distance = infiniteObjectHistory->GetTotalDistance(false);
        // This runs on each move while spawning is stuck, so the message is logged once per
        // location and distance. The exchange stores the new distance and returns the old one; if
        // they are equal, the stall has already been reported.
        if (std::exchange(stalledAt[L(location)], distance) == distance) return nullptr;
        std::string message =
            "Unable to spawn platform. No platforms can be spawned based on the probability rules at "
            "distance " +
            Number(distance) + " within section " + std::to_string(spawnData.section);
        if (spawnData.sectionTransition)
            message += " (Transitioning from section " + std::to_string(spawnData.prevSection) + ")";
        Log::Info(message);
        return nullptr;
    }
    PlatformObject* platform = SpawnPlatform(index, location, position, direction, activateImmediately);
    if (!platform) return nullptr;
    // The probability is the chance of leaving the platform bare: at 0.3 a draw of 0.25 places
    // nothing and a draw of 0.3 goes on. No number is drawn for a platform that cannot take
    // collidables, which matters for repeatable random sequences.
    if (platform->CanSpawnCollidable() &&
        Platform::Random::Value() >=
            noCollidableProbability.GetValue(infiniteObjectHistory->GetTotalDistance(false))) {
        SpawnCollidable(ObjectType::Obstacle, position, direction, location, platform, index,
                        activateImmediately);
        // Asked again before each kind, because the kind before it may have used up the positions.
        if (platform->CanSpawnCollidable())
            SpawnCollidable(ObjectType::Coin, position, direction, location, platform, index,
                            activateImmediately);
        if (platform->CanSpawnCollidable())
            SpawnCollidable(ObjectType::PowerUp, position, direction, location, platform, index,
                            activateImmediately);
    }
    return platform;
}

// Places one pooled platform, with position being its near edge, and enters it in the history as
// the new top. Scenery goes through the same steps in SpawnSceneObject.
PlatformObject* InfiniteObjectGenerator::SpawnPlatform(int localIndex, ObjectLocation location,
                                                       Vector3 position, Vector3 direction,
                                                       bool activateImmediately) {
    auto* platform = dynamic_cast<PlatformObject*>(
        infiniteObjectManager->ObjectFromPool(localIndex, ObjectType::Platform));
    if (!platform) return nullptr;
    const Quaternion look = Looking(direction);
    const float length = platformSizes[static_cast<std::size_t>(localIndex)].z;
    // Pieces are placed by their middle: a start at z 30 with a length of 10 is oriented at z 35.
    // PlatformEnd adds the other half to find the next start.
    platform->Orient(position + direction * (length / 2), look);
    if (activateImmediately) platform->Activate();
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const int objectIndex = infiniteObjectManager->LocalIndexToObjectIndex(localIndex, ObjectType::Platform);
    // ObjectSpawned returns the former top, which is hung under the new platform; that is why
    // moving the top carries the whole chain. With no former top this is the chain's first piece,
    // so it is recorded as the bottom as well.
    if (InfiniteObject* previous =
            history.ObjectSpawned(objectIndex, 0, location, Yaw(look), ObjectType::Platform, platform))
        previous->SetInfiniteObjectParent(platform);
    else
        history.SetBottomInfiniteObject(location, false, platform);
    // Section choice and probabilities are read from this distance, so it has to grow before the
    // next piece is chosen.
    history.AddTotalDistance(length, location, false, spawnData.section);
    return platform;
}

SceneObject* InfiniteObjectGenerator::SpawnSceneObject(int localIndex, ObjectLocation location,
                                                       Vector3 position, Vector3 direction,
                                                       bool activateImmediately) {
    auto* scene =
        dynamic_cast<SceneObject*>(infiniteObjectManager->ObjectFromPool(localIndex, ObjectType::Scene));
    if (!scene) return nullptr;
    const Quaternion look = Looking(direction);
    const float length = sceneSizes[static_cast<std::size_t>(localIndex)].z;
    scene->Orient(position + direction * (length / 2), look);
    if (activateImmediately) scene->Activate();
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const int objectIndex = infiniteObjectManager->LocalIndexToObjectIndex(localIndex, ObjectType::Scene);
    if (InfiniteObject* previous =
            history.ObjectSpawned(objectIndex, 0, location, Yaw(look), ObjectType::Scene, scene))
        previous->SetInfiniteObjectParent(scene);
    else
        history.SetBottomInfiniteObject(location, true, scene);
    // Scenery keeps a distance of its own, apart from the platforms' one, and SetupSection reads
    // the one that matches the kind being chosen.
    history.AddTotalDistance(length, location, true, spawnData.section);
    // The flag is set on the template by the scenery rules; copies do not carry it.
    auto* model = dynamic_cast<SceneObject*>(
        infiniteObjectManager->LocalIndexToInfiniteObject(localIndex, ObjectType::Scene));
    if (model && model->sectionTransition) history.DidSpawnSectionTranition(location, true);
    return scene;
}

// Lays scenery beside a platform that has just been placed until the rules allow no more, then
// records the platform if it is a junction or a section transition. It must follow SpawnObjects,
// since it reads that platform's entries in the history.
void InfiniteObjectGenerator::PlatformSpawned(PlatformObject* platform, ObjectLocation location,
                                              Vector3 direction, bool activateImmediately) {
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const bool junction = platform->IsJunction();
    if (junction || spawnFullLength) {
        // Both values are input for the scenery choice below. After a junction they are put back,
        // so that ordinary platforms are judged with the usual margins again.
        spawnData.largestScene = 0;
        spawnData.useWidthBuffer = false;
    }
    SetupSection(location, true);
    SceneObject* last = nullptr;
    int placed = 0;
    for (int n; (n = infiniteObjectManager->GetNextObjectIndex(ObjectType::Scene, spawnData)) != -1;) {
        // Exactly 64 pieces may be placed; the choice of a 65th is what logs the error and ends
        // the loop.
        if (++placed > MaxSceneryPerPlatform) {
            Log::Error(
                "InfiniteObjectGenerator: the scenery rules keep allowing more beside one platform; stopped "
                "after " +
                std::to_string(MaxSceneryPerPlatform) + " (is a scenery piece without length?)");
            break;
        }
        InfiniteObject* reference = history.GetTopInfiniteObject(location, true);
        int k = history.GetLastLocalIndex(location, ObjectType::Scene);
        bool across = false;
        // A branch without scenery starts beside the last piece recorded at the centre's junction.
        // That piece stands across the branch's direction, so half its width (x) is used below
        // instead of half its length (z).
        if (!reference && location != ObjectLocation::Center) {
            reference = turnScene[L(ObjectLocation::Center)].Get();
            k = sceneTurnIndex[L(ObjectLocation::Center)];
            across = true;
        }
        Vector3 position;
        if (reference && k >= 0) {
            Vector3 size = sceneSizes[static_cast<std::size_t>(k)];
            position = reference->GetTransform()->position() -
                       sceneStartPosition[static_cast<std::size_t>(k)] +
                       direction * ((across ? size.x : size.z) * 0.5f) + Vector3::Up() * size.y;
        }
        if (SceneObject* scene = SpawnSceneObject(n, location, position, direction, activateImmediately))
            last = scene;
        // The piece just laid may have carried the scenery distance into another section, so the
        // state is renewed before the next choice.
        SetupSection(location, true);
    }
    const std::size_t l = L(location);
    if (junction) {
        spawnData.useWidthBuffer = true;
        spawnData.largestScene = largestSceneLength;
        // This record is what SpawnObjectRun and UpdateSpawnDirection work from. The indices are
        // kept with it because the history's last index moves on as the chain grows. The scenery
        // reference is null if no piece was placed here.
        turnPlatform[l] = platform;
        turnIndex[l] = history.GetLastLocalIndex(location, ObjectType::Platform);
        turnScene[l] = last;
        sceneTurnIndex[l] = history.GetLastLocalIndex(location, ObjectType::Scene);
        if (location == ObjectLocation::Center) history.ResetTurnCount();
    } else if (platform->sectionTransition) {
        history.DidSpawnSectionTranition(location, false);
    }
}

// Sets the section for the next choice from the distance laid so far. With transitions in use it
// also decides whether a transition piece is due: a new section asks for one until the history
// reports it spawned, and then the new section becomes the previous one.
void InfiniteObjectGenerator::SetupSection(ObjectLocation location, bool isSceneObject) {
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const int previous = history.GetPreviousSection(location, isSceneObject);
    spawnData.section = sectionSelection->GetSection(history.GetTotalDistance(isSceneObject), isSceneObject);
    if (!sectionSelection->useSectionTransitions) return;
    if (spawnData.section == previous) {
        spawnData.sectionTransition = false;
    } else if (history.HasSpawnedSectionTransition(location, isSceneObject)) {
        spawnData.sectionTransition = false;
        history.SetPreviousSection(location, isSceneObject, spawnData.section);
    } else {
        // Going from section 1 to 2, prevSection is 1 and section is 2 on each call until a
        // transition piece has been recorded for this location and kind.
        spawnData.sectionTransition = true;
        spawnData.prevSection = previous;
    }
}

// Tries each free position of the platform for one kind of object. A position for which the rules
// or the pool give nothing stays empty, and the next is still tried.
void InfiniteObjectGenerator::SpawnCollidable(ObjectType objectType, Vector3 position, Vector3 direction,
                                              ObjectLocation location, PlatformObject* platform,
                                              int platformLocalIndex, bool activateImmediately) {
    const int n = platform->collidablePositions;
    if (n == 0) return;
    const float length = platformSizes[static_cast<std::size_t>(platformLocalIndex)].z;
    // The positions share the middle 80% of the platform evenly. With a length of 10 and 4
    // positions the spacing is 1.6, so objects stand at 2.6, 4.2, 5.8 and 7.4 from the near edge.
    const float spacing = 0.8f * length / static_cast<float>(n + 1);
    const Quaternion look = Looking(direction);
    for (int k = 0; k < n; ++k) {
        if (!platform->CanSpawnCollidable(k)) continue;
        // Read again for each position, because an object placed earlier in this loop may have
        // changed the free slots.
        spawnData.slotPositions = platform->GetSlotsAvailable();
        const int c = infiniteObjectManager->GetNextObjectIndex(objectType, spawnData);
        if (c == -1) continue;
        InfiniteObject* collidable = infiniteObjectManager->ObjectFromPool(c, objectType);
        if (!collidable) continue;
        Vector3 lane = collidable->GetSpawnSlot(platform->GetTransform()->right() * slotDistance,
                                                spawnData.slotPositions);
        const float along = 0.1f * length + spacing * static_cast<float>(k + 1);
        collidable->Orient(platform, position + direction * along + lane, look);
        if (activateImmediately) collidable->Activate();
        // Passes no object, since a collidable is not a link in a chain: it stands on its platform
        // and moves with it.
        infiniteObjectHistory->ObjectSpawned(infiniteObjectManager->LocalIndexToObjectIndex(c, objectType),
                                             along, location, Yaw(look), objectType, nullptr);
        platform->CollidableSpawned(k);
        // One object of this kind is enough for such a platform; what remains is left to the next
        // kind.
        if (platform->forceDifferentCollidableTypes) break;
    }
    // Cleared so that the following platform and scenery choices are not made with this platform's
    // slots.
    spawnData.slotPositions = 0;
}

// ---- movement ------------------------------------------------------------------------------------

float InfiniteObjectGenerator::ForwardFromPlayer(Vector3 position) const {
    if (const Platform::Transform* player = playerTransform.Get())
        return player->InverseTransformPoint(position).z;
    // Before a run has started there is no player yet: it stands at the origin facing the track.
    return Vector3::Dot(position, moveDirection);
}

// Shifts one chain by its top and removes at most one piece from its bottom per call. With
// leftover set it works on the pieces left behind at a turn, and the location is not used to find
// them.
void InfiniteObjectGenerator::MoveChain(ObjectLocation location, bool isSceneObject, bool leftover,
                                        Vector3 delta) {
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    InfiniteObject* top = leftover ? history.GetTopTurnInfiniteObject(isSceneObject)
                                   : history.GetTopInfiniteObject(location, isSceneObject);
    if (!top) return;
    Platform::Transform* node = top->GetTransform();
    node->SetPosition(node->position() - delta);
    InfiniteObject* bottom = leftover ? history.GetBottomTurnInfiniteObject(isSceneObject)
                                      : history.GetBottomInfiniteObject(location, isSceneObject);
    // The value is the bottom's position ahead of the player, negative when behind. With a
    // removeHorizon of -25, a piece at -30 is removed and one at -20 stays.
    if (!bottom || ForwardFromPlayer(bottom->GetTransform()->position()) >= removeHorizon) return;
    if (auto* platform = isSceneObject ? nullptr : dynamic_cast<PlatformObject*>(bottom)) {
        // A slope the player has been over is levelled out behind it. Of the pieces left behind a
        // junction, those of the branch not taken (heading against the new direction) never were.
        bool travelled = !leftover || Vector3::Dot(bottom->GetTransform()->forward(), spawnDirection) > -0.5f;
        // After a right turn, pieces of the old centre give a dot product of 0 with the new
        // direction and those of the left branch give -1, so the limit of -0.5 separates them. The
        // height is taken while the piece is still in the chain.
        if (heightReposition && travelled && platform->slope != Game::PlatformSlope::None &&
            bottom->GetLocalIndex() >= 0)
            TransitionHeight(platformSizes[static_cast<std::size_t>(bottom->GetLocalIndex())].y);
        // A junction that goes by without a turn must be forgotten here, otherwise SpawnObjectRun
        // would keep growing its branches.
        if (!leftover && turnPlatform[L(location)].Get() == platform) turnPlatform[L(location)].Reset();
    }
    if (leftover)
        history.TurnObjectRemoved(isSceneObject);
    else
        history.ObjectRemoved(location, isSceneObject);
    bottom->Deactivate();
}

// Advances the run by one step: the chains slide against moveDirection, passed pieces are dropped,
// the score grows and new track is laid. A negative distance slides the track ahead again, as
// PrepareForRevive does.
void InfiniteObjectGenerator::MoveObjects(float moveDistance) {
    if (moveDistance == 0 || !ready) return;
    const Vector3 delta = moveDirection * moveDistance;
    // Counts what is covered while heading off the track's direction, so that a revive can undo
    // exactly that much.
    if (moveDirection != spawnDirection) wrongMoveDistance += moveDistance;
    for (bool scenery : {true, false}) {
        for (ObjectLocation location : Locations) MoveChain(location, scenery, false, delta);
        MoveChain(ObjectLocation::Center, scenery, true, delta);
    }
    // After a missed turn the track still slides, but neither score nor new pieces are added.
    if (stopObjectSpawns) return;
    if (dataManager) dataManager->AddToScore(moveDistance);
    SpawnObjectRun(true);
}

void InfiniteObjectGenerator::SetMoveDirection(Vector3 newDirection) {
    moveDirection = newDirection;
    // Out of a curve the vehicle heads the track's way again (the next piece's forward, a hair from
    // the heading the curve's turn set): what it covered in the curve was along the track, and a
    // revive must not move the track back by it along the new heading.
    if (Vector3::Approximately(newDirection, spawnDirection)) {
        // Copied instead of keeping the nearly equal heading, so the comparison in MoveObjects
        // sees no difference and stops counting.
        moveDirection = spawnDirection;
        wrongMoveDistance = 0;
    }
}

// Lowers the track by the amount and tells the player and the chaser the same, so their height
// relative to it is kept. With 3, a track that has climbed 3 units returns to its former level; a
// negative amount raises it.
void InfiniteObjectGenerator::TransitionHeight(float amount) {
    const Vector3 down = Vector3::Up() * amount;
    auto lower = [&down](InfiniteObject* top) {
        if (top) top->GetTransform()->SetPosition(top->GetTransform()->position() - down);
    };
    // The whole track, the pieces left behind a junction too: the vehicle may still be on one (a
    // curve it is rounding, the junction itself).
    for (bool scenery : {false, true}) {
        for (ObjectLocation location : Locations)
            lower(infiniteObjectHistory->GetTopInfiniteObject(location, scenery));
        lower(infiniteObjectHistory->GetTopTurnInfiniteObject(scenery));
    }
    if (Player::PlayerController* player = playerController.Get()) player->TransitionHeight(amount);
    if (Player::ChaseController* chase = chaseController.Get()) chase->TransitionHeight(amount);
}

bool InfiniteObjectGenerator::UpdateSpawnDirection(Vector3 newDirection, bool setMoveDirection,
                                                   bool rightTurn, bool playerAboveTurn,
                                                   Vector3& turnOffset) {
    turnOffset = Vector3::Zero();
    // Applied before the checks below, so the heading can change even when this method returns
    // false and the track does not turn.
    if (setMoveDirection) moveDirection = newDirection;
    if (!playerAboveTurn) {
        stopObjectSpawns = true;
        return false;
    }
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    const ObjectLocation b = rightTurn ? ObjectLocation::Right : ObjectLocation::Left;
    const ObjectLocation o = rightTurn ? ObjectLocation::Left : ObjectLocation::Right;
    // The turn counts only if the branch was laid in the new heading, within 0.01 degrees.
    // DeltaAngle wraps, so 270 and -90 are the same angle. On a mismatch the heading changes but
    // the track records stay as they are.
    if (std::fabs(Platform::Mathf::DeltaAngle(Yaw(Looking(newDirection)),
                                              history.GetObjectLocationAngle(b))) >= 0.01f) {
        moveDirection = newDirection;
        return false;
    }
    spawnDirection = newDirection;
    wrongMoveDistance = 0;
    const std::size_t c = L(ObjectLocation::Center);
    // The branch taken becomes the centre, so a junction it has already reached now limits the
    // centre chain. The branch slots are then emptied for that junction's own exits.
    turnPlatform[c] = turnPlatform[L(b)];
    turnIndex[c] = turnIndex[L(b)];
    turnScene[c] = turnScene[L(b)];
    sceneTurnIndex[c] = sceneTurnIndex[L(b)];
    for (ObjectLocation branch : {ObjectLocation::Left, ObjectLocation::Right}) {
        turnPlatform[L(branch)].Reset();
        turnScene[L(branch)].Reset();
    }
    // Hangs the branch not taken under the old centre's bottom piece, so it keeps moving with the
    // track left behind. This has to happen before history.Turn, while Center still names the old
    // chain.
    for (bool scenery : {true, false})
        if (InfiniteObject* otherTop = history.GetTopInfiniteObject(o, scenery))
            otherTop->SetInfiniteObjectParent(
                history.GetBottomInfiniteObject(ObjectLocation::Center, scenery));
    history.Turn(b);
    // Matches PlatformSpawned, which resets the count just for centre junctions: one laid while
    // this chain was a branch has not had that yet.
    if (turnPlatform[c]) history.ResetTurnCount();
    turnOffset = GetTurnOffset();
    return true;
}

Vector3 InfiniteObjectGenerator::GetTurnOffset() const {
    // Before start-up there is no track to be offset along.
    if (!infiniteObjectHistory) return Vector3::Zero();
    // After a turn this is the top of the chain just taken, as UpdateSpawnDirection calls it after
    // history.Turn. With no top piece or no valid index the offset is zero.
    const InfiniteObject* top = infiniteObjectHistory->GetTopInfiniteObject(ObjectLocation::Center, false);
    const int i = infiniteObjectHistory->GetLastLocalIndex(ObjectLocation::Center, ObjectType::Platform);
    if (!top || i < 0) return Vector3::Zero();
    const Vector3 p = top->GetTransform()->position();
    const float sx = platformStartPosition[static_cast<std::size_t>(i)].x;
    const float y = Yaw(Looking(spawnDirection)) * 0.017453292f;
    const float a = spawnDirection.z > 0 ? -1.0f : 1.0f;
    const float b = spawnDirection.x < 0 ? -1.0f : 1.0f;
    // Yields the track line's coordinate across the heading, with the template's start offset
    // removed. Heading +z, p.x 3 and sx 0.5 give x = 2.5 and z = 0; heading +x, p.z 40 and sx 0.5
    // give z = 40.5 and x close to 0. The signs a and b make the opposite headings work the same
    // way.
    return {-((p.x + sx * a) * std::cos(y) * a), 0, (p.z + sx * b) * std::sin(y) * b};
}

// ---- revive and reset ----------------------------------------------------------------------------

void InfiniteObjectGenerator::PrepareForRevive(bool retry) {
    if (retry) {
        // With a reviveMoveBackDistance of -20, the first call sets the runner 20 units back along
        // the track, and each retry moves it 2 units forward from there.
        MoveObjects(reviveMoveBackDistance * -0.1f);
        return;
    }
    // Undoes the stretch run off the track while moveDirection is still the wrong heading. If
    // wrongMoveDistance is 6, MoveObjects adds -6 to it and leaves 0. Only then is the heading set
    // back to the track's.
    MoveObjects(-wrongMoveDistance);
    moveDirection = spawnDirection;
    MoveObjects(reviveMoveBackDistance);
}

// Returns headings, junctions, selection state and distance-based curves to the start of a run. It
// lays no track itself, and the old pieces are left for ReadyFromReset to switch off.
void InfiniteObjectGenerator::ResetValues() {
    if (!ready) return;
    moveDirection = spawnDirection = Vector3::Forward();
    wrongMoveDistance = 0;
    // Distances are never negative, so -1 matches none and a stall at distance 0 is reported again
    // in the new run.
    stalledAt.fill(-1);
    for (auto& junction : turnPlatform) junction.Reset();
    stopObjectSpawns = false;
    spawnData.section = 0;
    spawnData.useWidthBuffer = true;
    spawnData.largestScene = largestSceneLength;
    spawnData.sectionTransition = false;
    infiniteObjectHistory->SaveObjectsReset();
    sectionSelection->ResetValues();
    // The distance starts again from 0: so do the curves read by it (the section choice's above).
    noCollidableProbability.ResetValues();
    infiniteObjectManager->ResetProbabilities();
}

// Finishes a reset once new track is in place: the saved old pieces are switched off first, then
// the platforms and scenery of the current chains are switched on.
void InfiniteObjectGenerator::ReadyFromReset() {
    if (!ready) return;
    InfiniteObjectHistory& history = *infiniteObjectHistory;
    if (InfiniteObject* saved = history.GetSavedInfiniteObjects()) {
        Platform::Ref<Platform::GameObject> root = &saved->gameObject();
        std::vector<SceneObject*> scenery;
        std::vector<PlatformObject*> platforms;
        // The pieces are collected before the first is deactivated, so changes to the node tree
        // cannot disturb the walk. The flag includes inactive ones.
        root->GetComponentsInChildren(scenery, true);
        root->GetComponentsInChildren(platforms, true);
        for (SceneObject* s : scenery) s->Deactivate();
        for (PlatformObject* p : platforms) p->Deactivate();
    }
    for (bool scenery : {true, false}) {
        for (ObjectLocation location : Locations) {
            InfiniteObject* top = history.GetTopInfiniteObject(location, scenery);
            if (!top) continue;
            std::vector<InfiniteObject*> pieces;
            // The chain hangs under its top, so searching from there finds each piece, including
            // those laid with activateImmediately false.
            top->gameObject().GetComponentsInChildren(pieces, true);
            for (InfiniteObject* piece : pieces)
                if (piece->GetObjectType() == (scenery ? ObjectType::Scene : ObjectType::Platform))
                    piece->Activate();
        }
    }
}

// ---- what is on the track ------------------------------------------------------------------------

PlatformObject* InfiniteObjectGenerator::GetTurnPlatform(ObjectLocation location) const {
    return turnPlatform[L(location)].Get();
}

namespace {
// Appends a chain of pieces from its bottom up, each platform followed by what stands on it.
void AddChain(std::vector<InfiniteObjectGenerator::PlacedPiece>& out, const InfiniteObject* bottom,
              ObjectLocation location) {
    for (const InfiniteObject* piece = bottom; piece; piece = piece->GetInfiniteObjectParent()) {
        out.push_back({piece, piece->GetObjectType(), location});
        // Collidables stand on platforms, as children of their nodes.
        if (piece->GetObjectType() != ObjectType::Platform) continue;
        for (const Platform::Ref<InfiniteObjects::CollidableObject>& standing :
             static_cast<const PlatformObject*>(piece)->GetStanding()) {
            const InfiniteObject* on = standing.Get();
            // A listed collidable counts only while it is active and still a child of this
            // platform; one switched off or moved elsewhere is left out.
            if (on && on->GetTransform()->parent() == piece->GetTransform() && on->IsActive())
                out.push_back({on, on->GetObjectType(), location});
        }
    }
}
} // namespace

// Lists the platforms with what stands on them, then the scenery. Within each group the order is
// Center, Left, Right and the pieces left behind at a turn, which are tagged Last. The output is
// cleared first, so it is empty when not ready.
void InfiniteObjectGenerator::GetPlacedPieces(std::vector<PlacedPiece>& out) const {
    out.clear();
    if (!ready) return;
    const InfiniteObjectHistory& history = *infiniteObjectHistory;
    for (bool scenery : {false, true}) {
        for (ObjectLocation location : Locations)
            AddChain(out, history.GetBottomInfiniteObject(location, scenery), location);
        AddChain(out, history.GetBottomTurnInfiniteObject(scenery), ObjectLocation::Last);
    }
}

// Lists one chain of platforms and what stands on them, without scenery. Last selects the pieces
// left behind at a turn.
void InfiniteObjectGenerator::GetPlacedPieces(std::vector<PlacedPiece>& out, ObjectLocation location) const {
    out.clear();
    if (!ready) return;
    if (location == ObjectLocation::Last)
        AddChain(out, infiniteObjectHistory->GetBottomTurnInfiniteObject(false), location);
    else
        AddChain(out, infiniteObjectHistory->GetBottomInfiniteObject(location, false), location);
}

// Reduces the placed pieces to one number, so two tracks can be compared for equal types,
// templates, locations and placements. The result depends on the order GetPlacedPieces gives.
std::uint64_t InfiniteObjectGenerator::TrackHash() const {
    std::vector<PlacedPiece> pieces;
    GetPlacedPieces(pieces);
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::int64_t value) {
        // Takes the value byte by byte from the lowest, by shifts, so the result does not depend
        // on the machine's byte order.
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(value >> (i * 8)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    for (const PlacedPiece& piece : pieces) {
        const Platform::Transform* node = piece.object->GetTransform();
        const Vector3 p = node->position();
        mix(static_cast<std::int64_t>(piece.type));
        mix(piece.object->GetLocalIndex());
        mix(static_cast<std::int64_t>(piece.location));
        // Centimetres and tenths of a degree: below what a placement change moves, above float noise.
        for (float v : {p.x, p.y, p.z}) mix(std::llround(v * 100));
        // Yaw is brought into 0 to 360 and counted in tenths. The final remainder joins the two
        // ends: 359.98 rounds to 3600 and becomes 0, the same as a yaw of 0.
        mix(std::llround(std::fmod(node->eulerAngles().y + 360.0f, 360.0f) * 10) % 3600);
    }
    return hash;
}

} // namespace Velmora::InfiniteGenerator
