#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/media/Bounds.h"

#include <string>

namespace Velmora::Platform {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane };

// Draws one primitive shape in a colour. `size` is the shape's extent in its own frame (a plane is
// size.x by size.z, flat in y). Disabled, it draws nothing.
class MeshRenderer : public Behaviour {
    VELMORA_COMPONENT(MeshRenderer)
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Vector3 size = Vector3::One();
    Vector3 offset;
    Color color;
    // A material name the front end may know ("glass", "road", "emissive"); empty for plain colour.
    std::string material;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("shape", &MeshRenderer::shape)
            .Field("size", &MeshRenderer::size)
            .Field("offset", &MeshRenderer::offset);
        t.Field("color", &MeshRenderer::color).Field("material", &MeshRenderer::material);
    }

    // The mesh's box in the object's own frame.
    Bounds localBounds() const { return Bounds{offset, size * 0.5f}; }
    // The world-space box around the mesh as the object is placed now.
    Bounds bounds() const;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::PrimitiveShape, "PrimitiveShape",
             {{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}, {"Plane", 4}})
