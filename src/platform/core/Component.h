#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <string>

namespace Velmora::Platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Attached to a scene object. Hooks run only while the object is active in the hierarchy and, for a
// Behaviour, while it is enabled.
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    static const ComponentType& StaticType();
    virtual const ComponentType& Type() const { return StaticType(); }
    static void Describe(TypeBuilder&) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // A Component is always on; a Behaviour can be switched off.
    bool IsBehaviour() const { return isBehaviour_; }
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Hooks, all optional.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnDestroy() {}

    // Orders the before-first-frame hooks of one frame: lower first, equal ones in scene order.
    // Managers that read each other's state in OnStart declare where they stand; most keep 0.
    virtual int StartPriority() const { return 0; }

    // Counts every change of a field an engine system keeps its own copy of (a collider's shape,
    // a body's settings, an object's layer), so that such a copy can tell with one comparison that
    // nothing changed since it last looked. Those fields have setters that note it; code writing
    // fields by their description (loaders, editors) notes its change itself.
    static std::uint64_t fieldChangeCount() { return fieldChanges_; }
    static void NoteFieldChange() { ++fieldChanges_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool isBehaviour_ = false;
    bool created_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    static inline std::uint64_t fieldChanges_ = 0;
};

} // namespace Velmora::Platform
