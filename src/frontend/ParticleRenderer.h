#pragma once

#include "frontend/GlProgram.h"

#include <vector>

namespace Velmora::Frontend {

struct ViewParams;

// Draws every live particle of the scene's particle systems as a soft round sprite facing the
// camera, all in one instanced call.
class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool Init();
    // After the opaque scene, with its depth buffer still in place.
    void Render(const ViewParams& view);
    int drawn() const { return drawn_; }

private:
    struct Sprite {
        float x, y, z, size;
        float r, g, b, a;
    };
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
    int uViewProj_ = -1, uRight_ = -1, uUp_ = -1;
    std::vector<Sprite> sprites_;
    int drawn_ = 0;
};

} // namespace Velmora::Frontend
