#include "objects/VelmoraKitUtility.h"

#include "platform/core/GameObject.h"

namespace Velmora::InfiniteObjects {

using Platform::Vector3;

Vector3 VelmoraKitUtility::CalculateBezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    float u = 1 - t;
    return (u * u) * p0 + ((t + t) * u) * p1 + (t * t) * p2;
}

void VelmoraKitUtility::ActiveRecursively(Platform::Transform& obj, bool active) {
    // By index: switching a child never changes its parent's child list.
    for (int i = 0; i < obj.childCount(); ++i) ActiveRecursively(*obj.GetChild(i), active);
    obj.gameObject().SetActive(active);
}

} // namespace Velmora::InfiniteObjects
