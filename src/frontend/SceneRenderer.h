#pragma once

#include "frontend/GlProgram.h"
#include "frontend/Matrix4.h"
#include "frontend/MeshLibrary.h"
#include "platform/core/Color.h"

#include <array>
#include <vector>

namespace Velmora::Platform {
class Camera;
class Scene;
} // namespace Velmora::Platform

namespace Velmora::Frontend {

// Where the scene is seen from: built from a camera, or from one eye of it for the stereo view.
struct ViewParams {
    Matrix4 view;
    Matrix4 projection;
    Platform::Vector3 eye;
    Platform::Color background{0.5f, 0.7f, 0.9f, 1};
    float farClip = 1000;
    // Bit n set: objects on layer n are drawn.
    unsigned layerMask = ~0u;
    // Off for a view drawn over another: only the depth is cleared, inside the scissor box.
    bool clearColour = true;
    // Per layer: renderers further from the eye than this are not drawn; 0 leaves the layer to farClip.
    std::array<float, 32> layerCullDistances{};

    // `eyeShift` moves the eye along the camera's right (metres); `turn` turns the view after the pose.
    // With `wideAspect` above `aspect` the view opens up and down until it is as wide as a picture of that
    // aspect would be: an eye of the headset view sees as far to the sides as the whole window.
    static ViewParams FromCamera(const Platform::Camera& camera, float aspect, float eyeShift = 0,
                                 Platform::Quaternion turn = Platform::Quaternion::Identity(),
                                 float wideAspect = 0);
    static constexpr float MaxFieldOfView = 120;
};

struct SceneRenderStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
};

// Draws every active, enabled mesh renderer of a scene with one directional light and linear fog.
// Renderers of the same primitive and material are drawn as one instanced call (two under fog: those
// wholly short of it and the rest). On a software rasteriser the frame time goes to the pixels'
// shading, so each kind of surface gets a program holding only the work it needs.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init();
    // Into the current framebuffer's viewport, which the caller has set; clears it first.
    void Render(const Platform::Scene& scene, const ViewParams& view);
    // Clears to a colour only, for frames without a camera.
    static void Clear(Platform::Color color);
    const SceneRenderStats& stats() const { return stats_; }

    enum class Material { Lit, Unlit, Shiny };
    static Material MaterialFor(const std::string& name);

private:
    struct Instance {
        float row[3][4];
        float color[4];
    };
    struct Batch {
        const GpuMesh* mesh = nullptr;
        Material material = Material::Lit;
        bool transparent = false;
        std::vector<Instance> instances;
        std::vector<float> depth; // for back-to-front order of transparent batches
        std::vector<float> reach; // the farthest any point of the instance can be from the eye
        std::size_t fogFree = 0;  // the first this many instances lie wholly nearer than the fog
    };
    Batch& BatchFor(const GpuMesh* mesh, Material material, bool transparent);
    void Collect(const Platform::Scene& scene, const ViewParams& view);
    void Draw(const ViewParams& view);

    // Uniforms a program does not use have location -1, which GL ignores.
    struct Program {
        GlProgram gl;
        int uViewProj = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uEye = -1, uFogColor = -1,
            uFog = -1;
    };
    static constexpr int kMaterials = 3;
    // The program of a material, for a mesh with or without flat faces only, with or without fog.
    const Program& ProgramFor(Material material, bool flatFaces, bool fog) const;

    // By material, then without and with fog, then lit per pixel or per face (made for lit only).
    Program programs_[kMaterials * 2 * 2];
    MeshLibrary meshes_;
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::vector<Batch> batches_;
    std::vector<Instance> upload_;
    std::vector<std::size_t> order_;
    SceneRenderStats stats_;
    struct Lighting {
        Platform::Vector3 direction{0.35f, -0.8f, 0.45f};
        Platform::Color color{1, 0.96f, 0.9f, 1};
        Platform::Color ambient{0.35f, 0.38f, 0.45f, 1};
        bool fog = false;
        Platform::Color fogColor;
        float fogStart = 150, fogEnd = 600;
    } lighting_;
};

} // namespace Velmora::Frontend
