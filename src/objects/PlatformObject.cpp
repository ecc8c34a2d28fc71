/*
 * Keeps the state of a track piece across its uses: which collidable positions are taken and which
 * collidables stand on it. OnCreate gathers the built-in ones, Orient frees the positions for a
 * new placement, and Deactivate tells the listeners before trimming the list back to the built-in
 * ones. Spawning code marks positions through CollidableSpawned, and CanSpawnCollidable reads the
 * same bits.
 */
#include "objects/PlatformObject.h"

#include "objects/CollidableObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cstdint>

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(PlatformObject)

using Platform::Log;

namespace {
// Room for what a platform carries, made with the platform rather than mid-run.
constexpr std::size_t StandingRoom = 8;
} // namespace

void PlatformObject::Describe(Platform::TypeBuilder& t) {
    InfiniteObject::Describe(t);
    t.Field("overrideSize", &PlatformObject::overrideSize)
        .Field("centerOffset", &PlatformObject::centerOffset);
    t.Field("sectionTransition", &PlatformObject::sectionTransition)
        .Field("fromSection", &PlatformObject::fromSection)
        .Field("toSection", &PlatformObject::toSection);
    t.Field("straight", &PlatformObject::straight)
        .Field("leftTurn", &PlatformObject::leftTurn)
        .Field("rightTurn", &PlatformObject::rightTurn)
        .Field("slope", &PlatformObject::slope);
    t.Field("forceDifferentCollidableTypes", &PlatformObject::forceDifferentCollidableTypes);
    // The used positions are bits of one 32-bit set.
    t.Field("collidablePositions", &PlatformObject::collidablePositions).Range(0, 30);
    t.Field("collidableLeftSpawn", &PlatformObject::collidableLeftSpawn)
        .Field("collidableCenterSpawn", &PlatformObject::collidableCenterSpawn)
        .Field("collidableRightSpawn", &PlatformObject::collidableRightSpawn);
    t.Field("controlPoints", &PlatformObject::controlPoints)
        .Field("curveIndexDistanceMap", &PlatformObject::curveIndexDistanceMap)
        .Field("curveLength", &PlatformObject::curveLength);
}

void PlatformObject::OnCreate() {
    InfiniteObject::OnCreate();
    collidableSpawnPosition = 0;
    requireLinkedSceneObject = false;
    // One bit per lane: left 1, center 2, right 4. Left and right together give 5.
    slotPositionsAvailable =
        (collidableLeftSpawn ? 1 : 0) | (collidableCenterSpawn ? 2 : 0) | (collidableRightSpawn ? 4 : 0);
    // Collidables built into the platform return to their place inside it when switched off.
    std::vector<InfiniteObject*> pieces;
    gameObject().GetComponentsInChildren(pieces, !gameObject().scene().IsActive());
    standing.clear();
    standing.reserve(StandingRoom);
    for (InfiniteObject* piece : pieces) {
        Game::ObjectType type = piece->GetObjectType();
        // The search can return the platform itself, and nested platforms and scenes are not
        // collidables, so these are passed over.
        if (piece != this && type != Game::ObjectType::Platform && type != Game::ObjectType::Scene &&
            piece->transform().parent()) {
            piece->SetStartParent(piece->transform().parent());
            auto* collidable = dynamic_cast<CollidableObject*>(piece);
            // Deeper pieces get their start parent above, but just the direct children are listed
            // as standing.
            if (collidable && piece->transform().parent() == &transform()) {
                collidable->SetBuiltInto(this);
                standing.emplace_back(collidable);
            }
        }
    }
    if (!straight && !leftTurn && !rightTurn) {
        Log::Warning(gameObject().name + " has no direction set.");
        // Falls back to straight so that the platform has at least one direction.
        straight = true;
    }
}

void PlatformObject::Init() {
    InfiniteObject::Init();
    objectType = Game::ObjectType::Platform;
    // A curve has one set of control points and one length, so it cannot describe both branches.
    if (curveLength > 0 && leftTurn && rightTurn)
        Log::Error(
            "Error: curved platform turns do not allow branching, select either left turn or right turn "
            "(affecting object " +
            gameObject().name + ") ");
}

void PlatformObject::Orient(Platform::Vector3 position, Platform::Quaternion rotation) {
    InfiniteObject::Orient(position, rotation);
    // A reused platform would otherwise still count the positions filled in its previous placement
    // as taken.
    collidableSpawnPosition = 0;
}

void PlatformObject::Deactivate() {
    if (!OnPlatformDeactivation.Empty()) {
        OnPlatformDeactivation.Raise();
        // Listeners belong to one use of the platform. Left in place, they would be called again
        // at the next release, so whoever needs the event subscribes anew for each use.
        OnPlatformDeactivation.RemoveAll();
    }
    // Runs after the event, so listeners still find the full list. Entries whose object is gone or
    // that are not built into this platform are dropped; the built-in ones stay for the next use.
    std::erase_if(standing,
                  [this](const Platform::Ref<CollidableObject>& c) { return !c || c->BuiltInto() != this; });
    InfiniteObject::Deactivate();
}

void PlatformObject::AddStanding(CollidableObject* collidable) {
    // Removing first keeps a collidable from being listed twice and moves one already present to
    // the end.
    RemoveStanding(collidable);
    standing.emplace_back(collidable);
}

void PlatformObject::RemoveStanding(const CollidableObject* collidable) {
    auto found = std::find(standing.begin(), standing.end(), collidable);
    if (found != standing.end()) standing.erase(found);
}

bool PlatformObject::CanSpawnCollidable() const {
    if (collidablePositions == 0) return false;
    // The platform is full when the bits of all its positions are set. With 3 positions the left
    // side is 8: taken bits 7 give 7 + 1 = 8, so nothing more fits, while 5 gives 6 and leaves
    // room. The 64-bit arithmetic keeps the shift and the addition from overflowing an int.
    return (std::int64_t{1} << collidablePositions) != std::int64_t{collidableSpawnPosition} + 1;
}

} // namespace Velmora::InfiniteObjects
