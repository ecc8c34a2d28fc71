/*
 * Sets up, places, shows and releases the pieces of the track. OnCreate stores the transform, the
 * start pose and, for optimised pieces, the renderers and colliders; the other operations rely on
 * these, so it must come first. Orient builds each placement from the start pose. Activate and
 * Deactivate switch either the stored parts or the whole hierarchy, and a released piece goes back
 * under startParent unless it is marked for destruction.
 */
#include "objects/InfiniteObject.h"

#include "objects/PlatformObject.h"
#include "objects/VelmoraKitUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

#include <cmath>

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(InfiniteObject)

using Platform::Quaternion;
using Platform::Transform;
using Platform::Vector3;

void InfiniteObject::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("sections", &InfiniteObject::sections)
        .Field("optimizeDeactivation", &InfiniteObject::optimizeDeactivation);
}

void InfiniteObject::OnCreate() {
    setUp = true;
    thisTransform = &transform();
    if (optimizeDeactivation) {
        childRenderers.clear();
        childColliders.clear();
        // A dormant template has no active objects; its whole hierarchy counts.
        bool all = !gameObject().scene().IsActive();
        std::vector<Platform::MeshRenderer*> renderers;
        std::vector<Platform::Collider*> colliders;
        gameObject().GetComponentsInChildren(renderers, all);
        gameObject().GetComponentsInChildren(colliders, all);
        for (auto* r : renderers) childRenderers.emplace_back(r);
        for (auto* c : colliders) childColliders.emplace_back(c);
    }
    startPosition = thisTransform->position();
    startRotation = thisTransform->rotation();
    destroyOnDeactivation = false;
}

void InfiniteObject::Init() {
    // The call is virtual, so a derived class's set-up runs as well.
    if (!setUp) OnCreate();
    sectionList = SectionList(sections);
    // Taken again so that the pose at Init counts, not the one at creation.
    startPosition = thisTransform->position();
    startRotation = thisTransform->rotation();
}

void InfiniteObject::SetParent(Transform* parent) {
    thisTransform->SetParent(parent, true);
    // Deactivate brings the piece back under this parent, whatever it hangs from in between.
    startParent = parent;
}

void InfiniteObject::SetInfiniteObjectParent(InfiniteObject* parentObject) {
    // startParent is left alone, so a release undoes this link. Null clears the link but leaves
    // the transform where it hangs.
    infiniteObjectParent = parentObject;
    if (parentObject) thisTransform->SetParent(parentObject->thisTransform, true);
}

Vector3 InfiniteObject::PlacementOffset(Quaternion rotation) const {
    // Only the yaw counts and the height is kept: at a yaw of 90 degrees a start position of (2,
    // 1, 0) becomes (0, 1, -2).
    float a = rotation.EulerAngles().y * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {startPosition.x * c + startPosition.z * s, startPosition.y,
            startPosition.z * c - startPosition.x * s};
}

void InfiniteObject::ApplyYaw(Quaternion rotation) {
    // Starting from startRotation each time keeps the turns from adding up when a pooled copy is
    // placed again.
    thisTransform->SetRotation(startRotation);
    thisTransform->Rotate(Vector3(0, rotation.EulerAngles().y, 0), true);
}

void InfiniteObject::Orient(Vector3 position, Quaternion rotation) {
    thisTransform->SetPosition(position + PlacementOffset(rotation));
    ApplyYaw(rotation);
}

void InfiniteObject::Orient(PlatformObject* parent, Vector3 position, Quaternion rotation) {
    Transform* node = parent->GetTransform();
    // Reparenting comes first, since the local position set next is measured from the platform's
    // node.
    thisTransform->SetParent(node, true);
    thisTransform->SetLocalPosition(node->InverseTransformPoint(position + PlacementOffset(rotation)));
    ApplyYaw(rotation);
}

void InfiniteObject::Activate() {
    if (optimizeDeactivation) {
        for (auto& r : childRenderers)
            if (r) r->SetEnabled(true);
        for (auto& c : childColliders)
            if (c) c->SetEnabled(true);
        SetEnabled(true);
    } else {
        VelmoraKitUtility::ActiveRecursively(*thisTransform, true);
    }
}

void InfiniteObject::Deactivate() {
    inUse = false;
    if (destroyOnDeactivation) {
        // The player's crash effect may have been parented here; it must outlive the piece.
        if (Player::PlayerController* player = Player::PlayerController::instance) {
            std::vector<Platform::ParticleSystem*> effects;
            gameObject().GetComponentsInChildren(effects);
            for (auto* effect : effects)
                if (effect == player->collisionParticleSystem.Get())
                    effect->transform().SetParent(nullptr, true);
        }
        Platform::Destroy(&gameObject());
        // A destroyed piece skips the return to startParent and the switching off.
        return;
    }
    // Ends any stay under a platform or another piece, so that the copy does not move or vanish
    // with it while it waits for its next use.
    thisTransform->SetParent(startParent.Get(), true);
    infiniteObjectParent.Reset();
    if (optimizeDeactivation) {
        for (auto& r : childRenderers)
            if (r) r->SetEnabled(false);
        for (auto& c : childColliders)
            if (c) c->SetEnabled(false);
        SetEnabled(false);
    } else {
        VelmoraKitUtility::ActiveRecursively(*thisTransform, false);
    }
}

bool InfiniteObject::IsActive() const {
    // The first stored renderer speaks for the whole piece. One without renderers counts as
    // inactive, and IsInUse then rests on the inUse flag alone.
    if (optimizeDeactivation)
        return !childRenderers.empty() && childRenderers.front() && childRenderers.front()->enabled();
    return gameObject().activeSelf();
}

bool InfiniteObject::CanSpawnInSection(int section) const {
    // sectionList is filled by Init, so a piece with sections must have been through it before
    // this is asked.
    return sections.empty() || sectionList.ContainsSection(section);
}

} // namespace Velmora::InfiniteObjects
