#pragma once

#include "platform/core/Vector3.h"

namespace Velmora::Platform {
class Camera;
class GameObject;
class Scene;
} // namespace Velmora::Platform

namespace Velmora::Frontend {

// Finds what the mouse points at in the 3D view: the nearest mesh renderer whose world box the ray
// through that pixel enters.
class ScenePicker {
public:
    // x, y in window pixels (origin top left) of a view `width` by `height`.
    static Platform::GameObject* Pick(const Platform::Scene& scene, const Platform::Camera& camera, float x,
                                      float y, float width, float height);
    // The ray's direction through that pixel, in world space.
    static Platform::Vector3 RayDirection(const Platform::Camera& camera, float x, float y, float width,
                                          float height);
};

} // namespace Velmora::Frontend
