/*
 * Turns a window position into a world ray and tests it against the world boxes of enabled mesh
 * renderers, keeping the nearest one entered. Pick gets its ray from RayDirection, whose unit
 * length makes ray parameters distances.
 */
#include "frontend/ScenePicker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Velmora::Frontend {

using namespace Platform;

// In an 800 by 600 view with a 90 degree field, x 800 and y 300 give nx 1, ny 0, t 1 and a
// camera-space direction of (1.33, 0, 1).
Vector3 ScenePicker::RayDirection(const Camera& camera, float x, float y, float width, float height) {
    float nx = width > 0 ? 2 * x / width - 1 : 0;
    float ny = height > 0 ? 1 - 2 * y / height : 0;
    float t = std::tan(camera.fieldOfView * 3.14159265f / 360.0f);
    float aspect = height > 0 ? width / height : 1;
    return (camera.transform().rotation() * Vector3{nx * t * aspect, ny * t, 1}).Normalized();
}

GameObject* ScenePicker::Pick(const Scene& scene, const Camera& camera, float x, float y, float width,
                              float height) {
    Vector3 origin = camera.transform().position();
    Vector3 dir = RayDirection(camera, x, y, width, height);
    GameObject* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    for (const auto& go : scene.objects()) {
        if (!go->activeInHierarchy()) continue;
        auto* mr = go->GetComponent<MeshRenderer>();
        if (!mr || !mr->enabled()) continue;
        Bounds b = mr->bounds();
        Vector3 lo = b.min(), hi = b.max();
        // Starting at 0 rejects boxes behind the eye; ending at bestT rejects boxes beyond the
        // best hit.
        float t0 = 0, t1 = bestT;
        bool hit = true;
        for (int k = 0; k < 3 && hit; ++k) {
            // A ray parallel to this pair of faces would divide by nearly zero; it can hit only if
            // it starts between them.
            if (std::fabs(dir[k]) < 1e-8f) {
                hit = origin[k] >= lo[k] && origin[k] <= hi[k];
                continue;
            }
            float a = (lo[k] - origin[k]) / dir[k], c = (hi[k] - origin[k]) / dir[k];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
            hit = t0 <= t1;
        }
        if (hit && t0 < bestT) {
            bestT = t0;
            best = go.get();
        }
    }
    return best;
}

} // namespace Velmora::Frontend
