/*
 * Keeps the books of the endless track: what was spawned last, how often and at what distance,
 * separately for each location, along with the newest (top) and oldest (bottom) piece of each
 * platform and scenery chain. A piece's parent is the next newer piece, so a chain is walked and
 * released from its bottom upwards. For each platform, ObjectSpawned comes first and
 * AddTotalDistance after it, because the second reads the index the first stored. At a junction
 * ResetTurnCount seeds both branches from the centre; Turn later makes the taken branch the centre
 * and moves the rest to a separate leftover chain.
 */
#include "generator/InfiniteObjectHistory.h"

#include "generator/InfiniteObjectManager.h"
#include "generator/InfiniteObjectPersistence.h"
#include "objects/InfiniteObject.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdint>

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(InfiniteObjectHistory)

using Game::ObjectLocation;
using Game::ObjectType;
using InfiniteObjects::InfiniteObject;

namespace {
// Totals are kept to whole thousandths, cut toward zero, so long runs add up the same everywhere.
float Thousandths(float value) {
    // The cast drops the fraction: 12.3456 becomes 12345 and then 12.345, and -1.2345 becomes
    // -1.234. The scaled value has to fit a 32-bit integer, so distances must stay below about 2.1
    // million.
    return static_cast<float>(static_cast<std::int32_t>(value * 1000)) / 1000;
}
} // namespace

// Must run before anything is recorded: it gives the per-template lists their size, and the object
// indices used later have to lie in 0 to count - 1. The leftover chain is emptied here separately
// because ClearRecords doesn't touch it.
void InfiniteObjectHistory::Init(int count) {
    activeObjectLocation = ObjectLocation::Center;
    infiniteObjectManager = InfiniteObjectManager::instance;
    objectCount = count;
    for (std::size_t l = 0; l < Locations; ++l) {
        objectSpawnIndex[l].assign(static_cast<std::size_t>(count), -1);
        lastObjectSpawnDistance[l].assign(static_cast<std::size_t>(count), 0.0f);
    }
    ClearRecords();
    topTurnPlatformObjectSpawned.Reset();
    bottomTurnPlatformObjectSpawned.Reset();
    topTurnSceneObjectSpawned.Reset();
    bottomTurnSceneObjectSpawned.Reset();
}

// Puts the records of each location back to their starting values without resizing the lists, so
// it relies on Init having sized them. The references are only dropped; the pieces themselves are
// not released here.
void InfiniteObjectHistory::ClearRecords() {
    for (std::size_t l = 0; l < Locations; ++l) {
        std::fill(objectSpawnIndex[l].begin(), objectSpawnIndex[l].end(), -1);
        std::fill(lastObjectSpawnDistance[l].begin(), lastObjectSpawnDistance[l].end(), 0.0f);
        // Counters start at -1 so that the first spawn, which increments before storing, gets
        // number 0.
        objectTypeSpawnIndex[l].fill(-1);
        lastLocalIndex[l].fill(-1);
        // Type distances start at -1, which can't be mistaken for a spawn at distance 0; the
        // per-template distances start at 0 instead.
        latestObjectTypeSpawnDistance[l].fill(-1.0f);
        totalDistance[l] = totalSceneDistance[l] = objectLocationAngle[l] = 0;
        platformDistanceDataMap[l].ResetValues();
        topPlatformObjectSpawned[l].Reset();
        bottomPlatformObjectSpawned[l].Reset();
        topSceneObjectSpawned[l].Reset();
        bottomSceneObjectSpawned[l].Reset();
        previousPlatformSection[l] = previousSceneSection[l] = 0;
        spawnedPlatformSectionTransition[l] = spawnedSceneSectionTransition[l] = false;
    }
}

float InfiniteObjectHistory::GetTotalDistance(bool isSceneObject) const {
    return isSceneObject ? totalSceneDistance[A()] : totalDistance[A()];
}

float InfiniteObjectHistory::GetTotalDistance(ObjectLocation location, bool isSceneObject) const {
    return isSceneObject ? totalSceneDistance[L(location)] : totalDistance[L(location)];
}

// Zero-based number of the latest spawn of this type, so -1 means none so far and 4 means five
// have been counted.
int InfiniteObjectHistory::GetObjectTypeSpawnIndex(ObjectType objectType) const {
    return objectTypeSpawnIndex[A()][T(objectType)];
}

int InfiniteObjectHistory::GetObjectSpawnIndex(int objectIndex) const {
    return objectSpawnIndex[A()][static_cast<std::size_t>(objectIndex)];
}

// Gives 0 for a template that has not spawned as well as for one spawned at the very start;
// GetObjectSpawnIndex tells them apart, being -1 for the first.
float InfiniteObjectHistory::GetSpawnDistance(int objectIndex) const {
    return lastObjectSpawnDistance[A()][static_cast<std::size_t>(objectIndex)];
}

float InfiniteObjectHistory::GetLastObjectTypeSpawnDistance(ObjectType objectType) const {
    return latestObjectTypeSpawnDistance[A()][T(objectType)];
}

int InfiniteObjectHistory::GetLastLocalIndex(ObjectType objectType) const {
    return lastLocalIndex[A()][T(objectType)];
}

int InfiniteObjectHistory::GetLastLocalIndex(ObjectLocation location, ObjectType objectType) const {
    return lastLocalIndex[L(location)][T(objectType)];
}

int InfiniteObjectHistory::GetFirstPlatformIndex() const {
    return platformDistanceDataMap[A()].FirstIndex();
}

int InfiniteObjectHistory::GetFirstPlatformSection() const {
    return platformDistanceDataMap[A()].FirstSection();
}

// Records a spawn and returns the piece that was on top of the same chain, so the caller can link
// the two. Null comes back for the first piece of a chain and for types other than platform and
// scenery, which have no chain here. The bottom is left alone: a chain's first piece has to be
// given to SetBottomInfiniteObject as well.
InfiniteObject* InfiniteObjectHistory::ObjectSpawned(int index, float locationOffset, ObjectLocation location,
                                                     float angle, ObjectType objectType,
                                                     InfiniteObject* infiniteObject) {
    std::size_t l = L(location), t = T(objectType), i = static_cast<std::size_t>(index);
    // The total doesn't yet include the piece being placed, so this is where its track starts plus
    // the offset. With 100 laid and an offset of 3, the record says 103.
    float distance =
        (objectType == ObjectType::Scene ? totalSceneDistance[l] : totalDistance[l]) + locationOffset;
    lastObjectSpawnDistance[l][i] = distance;
    // The template takes its number from the counter of its whole type, so numbers of different
    // templates can be compared: if A spawns, then B, then A again, A holds 2 and B holds 1.
    objectSpawnIndex[l][i] = ++objectTypeSpawnIndex[l][t];
    latestObjectTypeSpawnDistance[l][t] = distance;
    // Stored as a position within the type, not as the overall index. AddTotalDistance files this
    // value with the platform's distance.
    lastLocalIndex[l][t] =
        infiniteObjectManager ? infiniteObjectManager->ObjectIndexToLocalIndex(index, objectType) : -1;
    InfiniteObject* previous = nullptr;
    if (objectType == ObjectType::Platform) {
        previous = topPlatformObjectSpawned[l].Get();
        topPlatformObjectSpawned[l] = infiniteObject;
        // Scenery and collidables leave the angle as it is; it follows the platforms alone.
        objectLocationAngle[l] = angle;
    } else if (objectType == ObjectType::Scene) {
        previous = topSceneObjectSpawned[l].Get();
        topSceneObjectSpawned[l] = infiniteObject;
    }
    return previous;
}

void InfiniteObjectHistory::SetBottomInfiniteObject(ObjectLocation location, bool isSceneObject,
                                                    InfiniteObject* infiniteObject) {
    (isSceneObject ? bottomSceneObjectSpawned : bottomPlatformObjectSpawned)[L(location)] = infiniteObject;
}

InfiniteObject* InfiniteObjectHistory::GetTopInfiniteObject(ObjectLocation location,
                                                            bool isSceneObject) const {
    return (isSceneObject ? topSceneObjectSpawned : topPlatformObjectSpawned)[L(location)].Get();
}

InfiniteObject* InfiniteObjectHistory::GetBottomInfiniteObject(ObjectLocation location,
                                                               bool isSceneObject) const {
    return (isSceneObject ? bottomSceneObjectSpawned : bottomPlatformObjectSpawned)[L(location)].Get();
}

// The leftover chain is a single one per kind, not one per location: it gathers what successive
// junctions left behind.
InfiniteObject* InfiniteObjectHistory::GetTopTurnInfiniteObject(bool isSceneObject) const {
    return (isSceneObject ? topTurnSceneObjectSpawned : topTurnPlatformObjectSpawned).Get();
}

InfiniteObject* InfiniteObjectHistory::GetBottomTurnInfiniteObject(bool isSceneObject) const {
    return (isSceneObject ? bottomTurnSceneObjectSpawned : bottomTurnPlatformObjectSpawned).Get();
}

// Moves the bottom on to the next newer piece. Call it while the oldest piece still has its parent
// link, since that link is the only way to find the new bottom.
void InfiniteObjectHistory::ObjectRemoved(ObjectLocation location, bool isSceneObject) {
    Ref& bottom = (isSceneObject ? bottomSceneObjectSpawned : bottomPlatformObjectSpawned)[L(location)];
    Ref& top = (isSceneObject ? topSceneObjectSpawned : topPlatformObjectSpawned)[L(location)];
    bottom = bottom ? bottom->GetInfiniteObjectParent() : nullptr;
    // An empty bottom means the last piece has gone; a top left standing would make the next spawn
    // return a released piece as its predecessor.
    if (!bottom) top.Reset();
}

// Same step as ObjectRemoved, for the leftover chain behind a junction.
void InfiniteObjectHistory::TurnObjectRemoved(bool isSceneObject) {
    Ref& bottom = isSceneObject ? bottomTurnSceneObjectSpawned : bottomTurnPlatformObjectSpawned;
    Ref& top = isSceneObject ? topTurnSceneObjectSpawned : topTurnPlatformObjectSpawned;
    bottom = bottom ? bottom->GetInfiniteObjectParent() : nullptr;
    if (!bottom) top.Reset();
}

// Extends a location's platform or scenery track by the length of the piece just laid. Rounding is
// applied to the running sum and not to the amount, so the stored total is in whole thousandths
// after each call.
void InfiniteObjectHistory::AddTotalDistance(float amount, ObjectLocation location, bool isSceneObject,
                                             int section) {
    std::size_t l = L(location);
    if (!isSceneObject) {
        totalDistance[l] = Thousandths(totalDistance[l] + amount);
        // Filed under the distance at the platform's far end, as the total has already grown: a
        // platform of 12.5 laid at 100 is filed at 112.5.
        platformDistanceDataMap[l].AddIndex(totalDistance[l], lastLocalIndex[l][T(ObjectType::Platform)],
                                            section);
    } else {
        totalSceneDistance[l] = Thousandths(totalSceneDistance[l] + amount);
        // Scenery that ends within 0.1 of the platforms is taken to end level with them, so small
        // differences don't build up over a run. For example, 119.95 against 120 becomes 120,
        // while 119.8 stays.
        if (std::abs(totalSceneDistance[l] - totalDistance[l]) < 0.1f)
            totalSceneDistance[l] = totalDistance[l];
        // Uses the scenery total after the levelling above, not the platform total, because
        // scenery may lag behind the platforms whose records it is checked against.
        platformDistanceDataMap[l].CheckForRemoval(totalSceneDistance[l]);
    }
}

// Copies counts, distances, angle and section state from one location to another. Chains and the
// platform distance map are not included; Turn and ResetTurnCount deal with those themselves.
void InfiniteObjectHistory::CopyLocation(std::size_t from, std::size_t to, bool forTurn) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(objectCount); ++i) {
        lastObjectSpawnDistance[to][i] = lastObjectSpawnDistance[from][i];
        // On a turn, a count of -1 in the branch doesn't overwrite the centre's: a centre count of
        // 4 stays 4. When seeding a branch everything is copied, -1 included, so no count from an
        // earlier junction survives.
        if (!forTurn || objectSpawnIndex[from][i] != -1) objectSpawnIndex[to][i] = objectSpawnIndex[from][i];
    }
    for (std::size_t t = 0; t < Types; ++t) {
        if (!forTurn || objectTypeSpawnIndex[from][t] != -1)
            objectTypeSpawnIndex[to][t] = objectTypeSpawnIndex[from][t];
        lastLocalIndex[to][t] = lastLocalIndex[from][t];
        latestObjectTypeSpawnDistance[to][t] = latestObjectTypeSpawnDistance[from][t];
    }
    totalDistance[to] = totalDistance[from];
    // A branch's scenery starts where the centre's track ends, not where its scenery does.
    totalSceneDistance[to] = forTurn ? totalSceneDistance[from] : totalDistance[from];
    objectLocationAngle[to] = objectLocationAngle[from];
    previousPlatformSection[to] = previousPlatformSection[from];
    previousSceneSection[to] = previousSceneSection[from];
    spawnedPlatformSectionTransition[to] = spawnedPlatformSectionTransition[from];
    spawnedSceneSectionTransition[to] = spawnedSceneSectionTransition[from];
}

// Gives both branches the centre's state, so spawn rules that look back over distance or count
// carry on across the junction. Call it before pieces are recorded on the branches, as it
// overwrites their counts and totals.
void InfiniteObjectHistory::ResetTurnCount() {
    const std::size_t c = L(ObjectLocation::Center);
    for (ObjectLocation branch : {ObjectLocation::Left, ObjectLocation::Right}) {
        CopyLocation(c, L(branch), false);
        // The map starts empty, so it will hold just the platforms laid on the branch itself.
        platformDistanceDataMap[L(branch)].ResetValues();
    }
}

// Makes the taken branch the new centre. The location must be Left or Right. The order matters:
// the leftover chain is built from the old centre and branch ends, which the lines after it
// overwrite.
void InfiniteObjectHistory::Turn(ObjectLocation location) {
    const std::size_t c = L(ObjectLocation::Center), b = L(location);
    CopyLocation(b, c, true);
    platformDistanceDataMap[c].CopyFrom(platformDistanceDataMap[b]);

    // The leftover chain runs from the untaken branch (when it has pieces of that kind) through the
    // old centre to its top. A leftover still there from the junction before is put in front of it,
    // so that releasing from the bottom reaches every piece.
    ObjectLocation other = location == ObjectLocation::Right ? ObjectLocation::Left : ObjectLocation::Right;
    // Joins one kind of chain to the leftover. Say P1 to P2 is left from before, the untaken
    // branch starts at B1 and the old centre ends at C3: P2 gets B1 as parent, the bottom stays P1
    // and the top becomes C3. With no earlier leftover, the bottom becomes B1.
    auto leave = [&](Ref& turnTop, Ref& turnBottom, std::array<Ref, Locations>& tops,
                     std::array<Ref, Locations>& bottoms) {
        const Ref& start = bottoms[L(other)] ? bottoms[L(other)] : bottoms[c];
        if (!turnTop)
            turnBottom = start;
        else if (start)
            turnTop->SetInfiniteObjectParent(start);
        // The newest root: the old centre's top, or the untaken branch's when the centre had none
        // of that kind (then the branch was not hung under it).
        if (const Ref& top = tops[c] ? tops[c] : tops[L(other)]) turnTop = top;
    };
    leave(topTurnPlatformObjectSpawned, bottomTurnPlatformObjectSpawned, topPlatformObjectSpawned,
          bottomPlatformObjectSpawned);
    leave(topTurnSceneObjectSpawned, bottomTurnSceneObjectSpawned, topSceneObjectSpawned,
          bottomSceneObjectSpawned);

    // Only the ends change hands; the links between the branch's pieces stay as they are.
    topPlatformObjectSpawned[c] = topPlatformObjectSpawned[b];
    bottomPlatformObjectSpawned[c] = bottomPlatformObjectSpawned[b];
    topSceneObjectSpawned[c] = topSceneObjectSpawned[b];
    bottomSceneObjectSpawned[c] = bottomSceneObjectSpawned[b];
    // The taken branch now lives on as the centre and the untaken one is reached through the
    // leftover chain, so keeping their ends here would list the same pieces twice.
    for (ObjectLocation branch : {ObjectLocation::Left, ObjectLocation::Right}) {
        topPlatformObjectSpawned[L(branch)].Reset();
        bottomPlatformObjectSpawned[L(branch)].Reset();
        topSceneObjectSpawned[L(branch)].Reset();
        bottomSceneObjectSpawned[L(branch)].Reset();
    }
}

// Ends a run by hanging its chains under one root piece, which is kept in savedInfiniteObjects,
// and then clears the records. If there is no platform in the centre or the leftover, the root is
// null, nothing is re-parented and the saved reference becomes empty.
void InfiniteObjectHistory::SaveObjectsReset() {
    const std::size_t c = L(ObjectLocation::Center);
    InfiniteObject* root =
        topPlatformObjectSpawned[c] ? topPlatformObjectSpawned[c].Get() : topTurnPlatformObjectSpawned.Get();
    // Attaching the ends is enough: the pieces between them reach the root through their own links
    // up to the top. The root is skipped so that it can't become its own parent.
    auto gather = [root](const Ref& piece) {
        if (piece && piece.Get() != root) piece->SetInfiniteObjectParent(root);
    };
    if (root && root == topPlatformObjectSpawned[c].Get()) {
        for (std::size_t l = 0; l < Locations; ++l) {
            if (l != c) gather(topPlatformObjectSpawned[l]);
            gather(bottomPlatformObjectSpawned[l]);
            gather(topSceneObjectSpawned[l]);
            gather(bottomSceneObjectSpawned[l]);
        }
        gather(topTurnPlatformObjectSpawned);
    }
    if (root) {
        gather(bottomTurnPlatformObjectSpawned);
        gather(topTurnSceneObjectSpawned);
        gather(bottomTurnSceneObjectSpawned);
    }
    // Set before the clearing below, which drops the references that the root was found through.
    savedInfiniteObjects = root;

    activeObjectLocation = ObjectLocation::Center;
    ClearRecords();
    topTurnPlatformObjectSpawned.Reset();
    bottomTurnPlatformObjectSpawned.Reset();
    topTurnSceneObjectSpawned.Reset();
    bottomTurnSceneObjectSpawned.Reset();
}

// Entering a section also clears its transition flag, so a transition counts as not yet spawned
// until DidSpawnSectionTranition is called for that location and kind.
void InfiniteObjectHistory::SetPreviousSection(ObjectLocation location, bool isSceneObject, int section) {
    (isSceneObject ? previousSceneSection : previousPlatformSection)[L(location)] = section;
    (isSceneObject ? spawnedSceneSectionTransition : spawnedPlatformSectionTransition)[L(location)] = false;
}

int InfiniteObjectHistory::GetPreviousSection(ObjectLocation location, bool isSceneObject) const {
    return (isSceneObject ? previousSceneSection : previousPlatformSection)[L(location)];
}

void InfiniteObjectHistory::DidSpawnSectionTranition(ObjectLocation location, bool isSceneObject) {
    (isSceneObject ? spawnedSceneSectionTransition : spawnedPlatformSectionTransition)[L(location)] = true;
}

bool InfiniteObjectHistory::HasSpawnedSectionTransition(ObjectLocation location, bool isSceneObject) const {
    return (isSceneObject ? spawnedSceneSectionTransition : spawnedPlatformSectionTransition)[L(location)];
}

// Writes the per-location records into flat lists, replacing whatever they held. The leftover
// chain, the platform distance map and the active location are not part of it.
void InfiniteObjectHistory::SaveInfiniteObjectPersistence(InfiniteObjectPersistence& p) const {
    const std::size_t n = static_cast<std::size_t>(objectCount);
    p.objectSpawnIndex.assign(Locations * n, -1);
    p.lastObjectSpawnDistance.assign(Locations * n, 0.0f);
    p.objectTypeSpawnIndex.assign(Locations * Types, -1);
    p.lastLocalIndex.assign(Locations * Types, -1);
    p.latestObjectTypeSpawnDistance.assign(Locations * Types, -1.0f);
    p.totalDistance.assign(totalDistance.begin(), totalDistance.end());
    p.totalSceneDistance.assign(totalSceneDistance.begin(), totalSceneDistance.end());
    p.objectLocationAngle.assign(objectLocationAngle.begin(), objectLocationAngle.end());
    p.topPlatformObjectSpawned.assign(topPlatformObjectSpawned.begin(), topPlatformObjectSpawned.end());
    p.bottomPlatformObjectSpawned.assign(bottomPlatformObjectSpawned.begin(),
                                         bottomPlatformObjectSpawned.end());
    p.topSceneObjectSpawned.assign(topSceneObjectSpawned.begin(), topSceneObjectSpawned.end());
    p.bottomSceneObjectSpawned.assign(bottomSceneObjectSpawned.begin(), bottomSceneObjectSpawned.end());
    p.previousPlatformSection.assign(previousPlatformSection.begin(), previousPlatformSection.end());
    p.previousSceneSection.assign(previousSceneSection.begin(), previousSceneSection.end());
    p.spawnedPlatformSectionTransition.assign(spawnedPlatformSectionTransition.begin(),
                                              spawnedPlatformSectionTransition.end());
    p.spawnedSceneSectionTransition.assign(spawnedSceneSectionTransition.begin(),
                                           spawnedSceneSectionTransition.end());
    // Rows are laid one location after another: with 40 templates, template 5 of location row 2 is
    // at 2 * 40 + 5 = 85. LoadInfiniteObjectPersistence has to use the same layout.
    for (std::size_t l = 0; l < Locations; ++l) {
        for (std::size_t i = 0; i < n; ++i) {
            p.objectSpawnIndex[l * n + i] = objectSpawnIndex[l][i];
            p.lastObjectSpawnDistance[l * n + i] = lastObjectSpawnDistance[l][i];
        }
        for (std::size_t t = 0; t < Types; ++t) {
            p.objectTypeSpawnIndex[l * Types + t] = objectTypeSpawnIndex[l][t];
            p.lastLocalIndex[l * Types + t] = lastLocalIndex[l][t];
            p.latestObjectTypeSpawnDistance[l * Types + t] = latestObjectTypeSpawnDistance[l][t];
        }
    }
}

// Restores what SaveInfiniteObjectPersistence wrote. Init must have run, as its count sets both
// the sizes expected here and those of the lists written to. On success the leftover chain and the
// platform distance map keep what they held.
bool InfiniteObjectHistory::LoadInfiniteObjectPersistence(const InfiniteObjectPersistence& p) {
    const std::size_t n = static_cast<std::size_t>(objectCount);
    auto fits = [](std::size_t size, std::size_t wanted) { return size == wanted; };
    // Sizes are compared before anything is written, so a refused stretch leaves the history
    // unchanged. A stretch saved with 38 templates has 38 entries per location and is refused when
    // 40 are expected.
    bool ok = fits(p.objectSpawnIndex.size(), Locations * n) &&
              fits(p.lastObjectSpawnDistance.size(), Locations * n);
    for (std::size_t size :
         {p.objectTypeSpawnIndex.size(), p.lastLocalIndex.size(), p.latestObjectTypeSpawnDistance.size()})
        ok = ok && fits(size, Locations * Types);
    for (std::size_t size :
         {p.totalDistance.size(), p.totalSceneDistance.size(), p.objectLocationAngle.size(),
          p.topPlatformObjectSpawned.size(), p.bottomPlatformObjectSpawned.size(),
          p.topSceneObjectSpawned.size(), p.bottomSceneObjectSpawned.size(), p.previousPlatformSection.size(),
          p.previousSceneSection.size(), p.spawnedPlatformSectionTransition.size(),
          p.spawnedSceneSectionTransition.size()})
        ok = ok && fits(size, Locations);
    if (!ok) {
        Platform::Log::Error("InfiniteObjectHistory: the stored stretch on '" + p.gameObject().name +
                             "' was made for another set of templates (" + std::to_string(objectCount) +
                             " expected); it is not used");
        return false;
    }
    for (std::size_t l = 0; l < Locations; ++l) {
        totalDistance[l] = p.totalDistance[l];
        totalSceneDistance[l] = p.totalSceneDistance[l];
        objectLocationAngle[l] = p.objectLocationAngle[l];
        topPlatformObjectSpawned[l] = p.topPlatformObjectSpawned[l];
        bottomPlatformObjectSpawned[l] = p.bottomPlatformObjectSpawned[l];
        topSceneObjectSpawned[l] = p.topSceneObjectSpawned[l];
        bottomSceneObjectSpawned[l] = p.bottomSceneObjectSpawned[l];
        previousPlatformSection[l] = p.previousPlatformSection[l];
        previousSceneSection[l] = p.previousSceneSection[l];
        spawnedPlatformSectionTransition[l] = p.spawnedPlatformSectionTransition[l] != 0;
        spawnedSceneSectionTransition[l] = p.spawnedSceneSectionTransition[l] != 0;
        for (std::size_t i = 0; i < n; ++i) {
            objectSpawnIndex[l][i] = p.objectSpawnIndex[l * n + i];
            lastObjectSpawnDistance[l][i] = p.lastObjectSpawnDistance[l * n + i];
        }
        for (std::size_t t = 0; t < Types; ++t) {
            objectTypeSpawnIndex[l][t] = p.objectTypeSpawnIndex[l * Types + t];
            lastLocalIndex[l][t] = p.lastLocalIndex[l * Types + t];
            latestObjectTypeSpawnDistance[l][t] = p.latestObjectTypeSpawnDistance[l * Types + t];
        }
    }
    return true;
}

} // namespace Velmora::InfiniteGenerator
