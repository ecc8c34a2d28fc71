/*
 * Answers what a renderer needs to know before drawing: the world box around a mesh, the main
 * camera, the overlay cameras by depth and the layers a camera shows. Both camera searches walk
 * the active scene anew on each call, passing over inactive objects and disabled cameras, so the
 * results hold only for the scene as it stands.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"

#include <algorithm>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(MeshRenderer)
VELMORA_REGISTER_COMPONENT(Camera)
VELMORA_REGISTER_COMPONENT(Light)

Bounds MeshRenderer::bounds() const {
    Bounds local = localBounds();
    const Transform& t = transform();
    // Growing from the transformed centre, a point inside the result, keeps the world origin out
    // of the box.
    Bounds world{t.TransformPoint(local.center), {}};
    for (int i = 0; i < 8; ++i) {
        // The low three bits of `i` pick the signs: 5 (binary 101) gives +x, -y, +z.
        Vector3 corner{i & 1 ? local.extents.x : -local.extents.x, i & 2 ? local.extents.y : -local.extents.y,
                       i & 4 ? local.extents.z : -local.extents.z};
        world.Encapsulate(t.TransformPoint(local.center + corner));
    }
    return world;
}

Camera* Camera::main() {
    Camera* any = nullptr;
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        if (!go->activeInHierarchy()) continue;
        Camera* c = go->GetComponent<Camera>();
        if (!c || !c->enabled()) continue;
        if (go->CompareTag("MainCamera")) return c;
        // The fallback is the first camera that is not an overlay; a tagged one wins even when it
        // is an overlay.
        if (!any && !c->overlay) any = c;
    }
    return any;
}

unsigned Camera::CullingMask() const {
    // An empty list means all layers, but a list holding only unknown names shows none. Hidden
    // layers are cleared last, so they win over listed ones.
    unsigned mask = cullingLayers.empty() ? ~0u : 0u;
    for (const auto& name : cullingLayers)
        if (int layer = Layers::NameToLayer(name); layer >= 0) mask |= 1u << layer;
    for (const auto& name : hiddenLayers)
        if (int layer = Layers::NameToLayer(name); layer >= 0) mask &= ~(1u << layer);
    return mask;
}

void Camera::Overlays(std::vector<Camera*>& out) {
    out.clear();
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        if (!go->activeInHierarchy()) continue;
        Camera* c = go->GetComponent<Camera>();
        if (c && c->enabled() && c->overlay) out.push_back(c);
    }
    // Stable, so cameras of equal depth keep their scene order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

} // namespace Velmora::Platform
