#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(MeshRenderer)
VELMORA_REGISTER_COMPONENT(Camera)
VELMORA_REGISTER_COMPONENT(Light)

Bounds MeshRenderer::bounds() const {
    Bounds local = localBounds();
    const Transform& t = transform();
    Bounds world{t.TransformPoint(local.center), {}};
    for (int i = 0; i < 8; ++i) {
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
        if (!any) any = c;
    }
    return any;
}

} // namespace Velmora::Platform
