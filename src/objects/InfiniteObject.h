#pragma once

#include "game/Enumerations.h"
#include "objects/SectionList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace Velmora::Platform {
class Collider;
class MeshRenderer;
} // namespace Velmora::Platform

namespace Velmora::InfiniteObjects {

class PlatformObject;

// Every piece the track generator places: platforms, scenery and the collidables standing on them.
// It sits on the root of a template and of each pooled copy. Overrides of the virtual operations
// extend them: they call the base first.
class InfiniteObject : public Platform::Behaviour {
    VELMORA_COMPONENT(InfiniteObject)
public:
    // Sections this template may appear in; empty: every section.
    std::vector<int> sections;
    // Switch the piece off by its renderers and colliders instead of its whole hierarchy, which
    // costs far less when pieces come and go every few frames.
    bool optimizeDeactivation = false;

    static void Describe(Platform::TypeBuilder& t);

    // Creation-time set-up. The catalogue runs it itself on templates, which never get hooks.
    void OnCreate() override;
    bool IsSetUp() const { return setUp; }

    // On templates, by the catalogue, once.
    virtual void Init();
    virtual void SetParent(Platform::Transform* parent);
    virtual void Orient(Platform::Vector3 position, Platform::Quaternion rotation);
    // Places the piece on a platform, under the platform's node.
    virtual void Orient(PlatformObject* parent, Platform::Vector3 position, Platform::Quaternion rotation);
    virtual void Activate();
    virtual void Deactivate();

    // Hooks the collidables fill in. A collidable's lanes as a mask (bit 0 left, 1 centre, 2 right).
    virtual int GetSlotPositionsMask() const { return 0; }
    // The sideways offset of the lane a collidable takes, from the lanes the platform offers.
    virtual Platform::Vector3 GetSpawnSlot(Platform::Vector3 /*slotOffset*/, int /*slotPositions*/) {
        return Platform::Vector3::Zero();
    }
    virtual Game::PowerUpTypes GetPowerUpType() const { return Game::PowerUpTypes::None; }

    Game::ObjectType GetObjectType() const { return objectType; }
    Platform::Transform* GetTransform() const { return thisTransform; }
    void SetLocalIndex(int index) { localIndex = index; }
    int GetLocalIndex() const { return localIndex; }
    Platform::Vector3 GetStartPosition() const { return startPosition; }
    Platform::Quaternion GetStartRotation() const { return startRotation; }
    void SetStartParent(Platform::Transform* parent) { startParent = parent; }
    Platform::Transform* GetStartParent() const { return startParent.Get(); }
    void SetInfiniteObjectParent(InfiniteObject* parentObject);
    InfiniteObject* GetInfiniteObjectParent() const { return infiniteObjectParent.Get(); }
    void EnableDestroyOnDeactivation() { destroyOnDeactivation = true; }
    bool DestroysOnDeactivation() const { return destroyOnDeactivation; }
    bool IsActive() const;
    // A pooled copy is in use from when the pool hands it out until it is released: a track laid
    // after a reset waits switched off until it is shown, and must not be handed out twice.
    void MarkInUse() { inUse = true; }
    bool IsInUse() const { return inUse || IsActive(); }
    bool CanSpawnInSection(int section) const;

    // The placement offset: the start position turned by the yaw of `rotation` about the vertical.
    Platform::Vector3 PlacementOffset(Platform::Quaternion rotation) const;

protected:
    explicit InfiniteObject(Game::ObjectType type = Game::ObjectType::Last) : objectType(type) {}
    // Rotation to startRotation turned by the given yaw about the world vertical.
    void ApplyYaw(Platform::Quaternion rotation);

    SectionList sectionList;
    Game::ObjectType objectType;
    Platform::Vector3 startPosition;
    Platform::Quaternion startRotation;
    Platform::Ref<Platform::Transform> startParent;
    int localIndex = -1;
    Platform::Ref<InfiniteObject> infiniteObjectParent;
    std::vector<Platform::Ref<Platform::MeshRenderer>> childRenderers;
    std::vector<Platform::Ref<Platform::Collider>> childColliders;
    bool destroyOnDeactivation = false;
    Platform::Transform* thisTransform = nullptr;

private:
    bool setUp = false;
    bool inUse = false;
};

} // namespace Velmora::InfiniteObjects
