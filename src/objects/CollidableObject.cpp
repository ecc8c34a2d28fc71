/*
 * Ties a collidable to the platform it stands on and picks its lane. Orient places it and
 * subscribes it to the platform's deactivation; CollidableDeactivation undoes the subscription and
 * then releases it. The lane list and its mask are built together from the three switches, at
 * creation and again in Init.
 */
#include "objects/CollidableObject.h"

#include "objects/PlatformObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(CollidableObject)

using Platform::Quaternion;
using Platform::Vector3;

void CollidableObject::Describe(Platform::TypeBuilder& t) {
    InfiniteObject::Describe(t);
    t.Field("canSpawnInLeftSlot", &CollidableObject::canSpawnInLeftSlot)
        .Field("canSpawnInCenterSlot", &CollidableObject::canSpawnInCenterSlot)
        .Field("canSpawnInRightSlot", &CollidableObject::canSpawnInRightSlot);
}

void CollidableObject::OnCreate() {
    InfiniteObject::OnCreate();
    DetermineSlotPositions();
}

void CollidableObject::Init() {
    InfiniteObject::Init();
    DetermineSlotPositions();
}

void CollidableObject::DetermineSlotPositions() {
    // Cleared first because Init can run this twice, once through OnCreate. With only left and
    // right allowed, the list is {-1, 0} and {1, 2} and the mask is 1 | 4 = 5.
    slotPositions.clear();
    slotPositionsMask = 0;
    if (canSpawnInLeftSlot) slotPositions.push_back({-1, 0}), slotPositionsMask |= 1;
    if (canSpawnInCenterSlot) slotPositions.push_back({0, 1}), slotPositionsMask |= 2;
    if (canSpawnInRightSlot) slotPositions.push_back({1, 2}), slotPositionsMask |= 4;
}

void CollidableObject::SetParent(Platform::Transform* parent) {
    InfiniteObject::SetParent(parent);
    std::vector<CollidableObject*> nested;
    // The search starts at the children so that this object is not made its own start parent.
    // Deeper collidables also get this root as their home, not their direct parent.
    for (Platform::Transform* child : transform().children())
        child->gameObject().GetComponentsInChildren(nested);
    for (CollidableObject* c : nested) c->SetStartParent(&transform());
}

Vector3 CollidableObject::GetSpawnSlot(Vector3 platformPosition, int platformSlots) {
    if (platformSlots == 0 || slotPositions.empty()) return platformPosition;
    // Each miss removes a lane, so the loop ends. If the platform offers 5, a draw of the centre
    // lane (bit 2) is dropped and another is drawn; left then gives platformPosition times -1.
    while (!slotPositions.empty()) {
        int k = Platform::Random::Range(0, static_cast<int>(slotPositions.size()));
        const SlotPositionPower& slot = slotPositions[static_cast<std::size_t>(k)];
        if (platformSlots & (1 << slot.power)) return platformPosition * static_cast<float>(slot.position);
        slotPositions.erase(slotPositions.begin() + k);
    }
    return platformPosition;
}

void CollidableObject::Orient(PlatformObject* parent, Vector3 position, Quaternion rotation) {
    InfiniteObject::Orient(parent, position, rotation);
    platformParent = parent;
    // Undone by UnsubscribeFromPlatform, which needs platformParent to still name this platform.
    parent->OnPlatformDeactivation.Add(this, &CollidableObject::CollidableDeactivation);
    parent->AddStanding(this);
}

void CollidableObject::UnsubscribeFromPlatform() {
    if (PlatformObject* platform = platformParent.Get()) {
        platform->OnPlatformDeactivation.Remove(this, &CollidableObject::CollidableDeactivation);
        platform->RemoveStanding(this);
    }
    platformParent.Reset();
}

void CollidableObject::SetBuiltInto(PlatformObject* platform) {
    builtInto = platform;
}

void CollidableObject::Deactivate() {
    // Read before the base call, which may move the object: a piece that never left its platform
    // keeps its place in the list and is not added again.
    const Platform::Transform* from = transform().parent();
    InfiniteObject::Deactivate();
    // Back home among its platform's children, after the others: its place in the list follows.
    PlatformObject* home = builtInto.Get();
    if (home && from != transform().parent() && transform().parent() == &home->transform())
        home->AddStanding(this);
}

void CollidableObject::CollidableDeactivation() {
    // Leaving the platform comes first, so that a coin released on its own is not released again
    // when the platform goes.
    UnsubscribeFromPlatform();
    Deactivate();
}

} // namespace Velmora::InfiniteObjects
