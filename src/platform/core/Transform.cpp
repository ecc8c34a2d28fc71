/*
 * Computes world poses on demand by walking up the parent chain; only the local position, rotation
 * and scale are stored. World setters convert their argument into the parent's space and write the
 * local field, so a moved parent carries its children with no update pass. SetParent edits both
 * ends of the link, parent_ and the parent's children_, and refuses cycles, on which the upward
 * walks here rely to end. Changes to the pose or parent pass through NoteChange, which caches
 * compare against.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Transform)

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with unequal
// scales this only approximates the true world scale.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    NoteChange();
}

void Transform::SetRotation(Quaternion r) {
    // The parent's inverse goes on the left because rotation() multiplies the parent's rotation on
    // the left. Normalizing keeps rounding errors from building up over repeated turns.
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * r : r).Normalized();
    NoteChange();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root downwards: offset, then rotation, then scale. Unrotated at x
// = 1 with scale 2, a point at x = 5 gives (5 - 1) / 2 = 2. An axis with zero scale gives 0
// instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 local = localRotation_.Inverse() * (inParent - localPosition_);
    auto div = [](float a, float s) { return s == 0.0f ? 0.0f : a / s; };
    return {div(local.x, localScale_.x), div(local.y, localScale_.y), div(local.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // The world pose must be read before parent_ changes, since it is derived through the old
    // parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    NoteChange();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        auto div = [](float a, float s) { return s == 0.0f ? 0.0f : a / s; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    gameObject().RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Searches direct children for the first name, then recurses with the rest of the path. Among
// children of the same name it goes on to the next when the rest is not found below one.
Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Transform* c : children_)
        if (c->gameObject().name == head) {
            if (rest.empty()) return c;
            if (Transform* found = c->Find(rest)) return found;
        }
    return nullptr;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned by the object's rotation but not scaled, so its length is in world
    // units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation((localRotation_ * q).Normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

} // namespace Velmora::Platform
