#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// Position, rotation and scale of a scene object relative to its parent; every object has one.
class Transform final : public Component {
    VELMORA_COMPONENT(Transform)
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        NoteChange();
    }
    void SetLocalRotation(Quaternion r) {
        localRotation_ = r;
        NoteChange();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        NoteChange();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion r);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    // Turns the object so that its forward is `f` (keeping world up as up).
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f, Vector3::Up())); }

    Transform* parent() const { return parent_; }
    // keepWorld keeps the world pose; otherwise the local pose is kept and the world pose follows the parent.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<std::size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 TransformVector(Vector3 v) const;

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    // Counts every change of any transform's local pose or parent, so a cache of world placements
    // (the physics world's) can tell with one comparison that nothing moved since it last looked.
    // Code writing the fields by their description (loaders, editors) notes its change itself.
    static std::uint64_t changeCount() { return changes_; }
    static void NoteChange() { ++changes_; }

    static void Describe(TypeBuilder& t) {
        t.Field("position", &Transform::localPosition_);
        t.Field("rotation", &Transform::localRotation_);
        t.Field("scale", &Transform::localScale_);
    }

private:
    friend class GameObject;
    friend class Engine;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    static inline std::uint64_t changes_ = 0;
};

} // namespace Velmora::Platform
