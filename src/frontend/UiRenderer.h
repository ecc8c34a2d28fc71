#pragma once

#include "frontend/GlProgram.h"
#include "frontend/Matrix4.h"
#include "platform/core/Color.h"

#include <cstdint>
#include <vector>

namespace Velmora::Frontend {

enum class FillMode { None, Horizontal, Vertical, Radial };

// One rectangle of the UI in window pixels (origin top left, y down).
struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;
    Platform::Color color;
    unsigned texture = 0; // 0: plain colour
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float radius = 0; // rounded corners, in pixels
    // Only the first `fill` (0..1) of the quad is drawn: left to right, bottom to top, or clockwise from the
    // top.
    FillMode fillMode = FillMode::None;
    float fill = 1;
    // Degrees, counter-clockwise as seen, about the point (pivotX, pivotY) in window pixels (a needle).
    float rotation = 0;
    float pivotX = 0, pivotY = 0;
};

// Draws the UI's quads in the order given, merging neighbours that share a texture and kind into one
// call.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init();
    void Begin(int width, int height);
    void Draw(const UiQuad& quad);
    void End();
    int drawCalls() const { return drawCalls_; }
    int quadCount() const { return quads_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float lx, ly, hw, hh, radius, fill, mode;
    };
    // A quad's kind picks its program: with a texture or a plain colour, and with rounded corners or a
    // partial fill ("shaped") or neither.
    static constexpr int kTextured = 1, kShaped = 2, kVariants = 4;
    struct Command {
        unsigned texture; // 0: none
        int variant;
        int first, count;
    };
    struct Program {
        GlProgram gl;
        int uProjection = -1, uTexture = -1;
    };

    Program programs_[kVariants];
    unsigned vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0, quads_ = 0;
};

} // namespace Velmora::Frontend
