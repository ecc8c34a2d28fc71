#pragma once

#include "platform/media/MeshRenderer.h"

#include <map>
#include <vector>

namespace Velmora::Frontend {

// One primitive on the GPU: vertices (position, normal) and triangle indices in a vertex array.
struct GpuMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
    // Flat shapes are seen from both sides; closed ones drop their back faces.
    bool twoSided = false;
    // Every face is flat (one normal at all its corners), so its lighting is the same all over it.
    bool flatFaces = false;
};

struct MeshData {
    std::vector<float> vertices; // x y z nx ny nz
    std::vector<unsigned short> indices;
};

// The unit primitives the mesh renderers name, each fitting the box -0.5..0.5 so that the renderer's
// size scales it. A capsule's caps must stay round, so capsules come in a few length-to-width ratios.
class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    static MeshData Build(Platform::PrimitiveShape shape, float capsuleRatio = 2);
    // The ratio (height over width) a capsule of this size is drawn with; one mesh per step.
    static float CapsuleRatio(Platform::Vector3 size);

    // `instanceBuffer` is bound to attributes 2..5 of every vertex array made here.
    void SetInstanceBuffer(unsigned buffer) { instanceBuffer_ = buffer; }
    const GpuMesh& Get(Platform::PrimitiveShape shape, float capsuleRatio);

private:
    GpuMesh Upload(const MeshData& data);
    unsigned instanceBuffer_ = 0;
    std::map<int, GpuMesh> meshes_;
};

} // namespace Velmora::Frontend
