#pragma once

#include "frontend/GlProgram.h"

namespace Velmora::Platform {
class Scene;
}

namespace Velmora::Frontend {

class TextRenderer;
struct ViewParams;

// Draws the scene's 3D text meshes: each a quad carrying its text, placed at its object's pose.
class TextMeshRenderer {
public:
    TextMeshRenderer() = default;
    ~TextMeshRenderer();
    TextMeshRenderer(const TextMeshRenderer&) = delete;
    TextMeshRenderer& operator=(const TextMeshRenderer&) = delete;

    bool Init();
    // After the opaque scene, with its depth buffer still in place.
    void Render(const Platform::Scene& scene, const ViewParams& view, TextRenderer& text);
    int drawn() const { return drawn_; }

private:
    GlProgram program_;
    unsigned vao_ = 0;
    int uMvp_ = -1, uColor_ = -1, uTexture_ = -1;
    int drawn_ = 0;
};

} // namespace Velmora::Frontend
