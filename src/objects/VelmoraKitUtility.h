#pragma once

#include "platform/core/Vector3.h"

namespace Velmora::Platform {
class Transform;
}

namespace Velmora::InfiniteObjects {

class VelmoraKitUtility {
public:
    // Quadratic Bezier point; t is not clamped.
    static Platform::Vector3 CalculateBezierPoint(Platform::Vector3 p0, Platform::Vector3 p1,
                                                  Platform::Vector3 p2, float t);
    // Switches a whole hierarchy, the children before their parent.
    static void ActiveRecursively(Platform::Transform& obj, bool active);
};

} // namespace Velmora::InfiniteObjects
