/*
 * Collects a frame's quads on the CPU and sends them to OpenGL in one upload. Begin clears the
 * lists, Draw appends six vertices per quad and extends or opens a command, and End uploads the
 * vertices and replays the commands in order. Shape data travels in the vertices rather than in
 * uniforms, so quads with different corners, fills and turns can share a draw call. Init must have
 * succeeded, with a GL context current, before End is used.
 */
#include "frontend/UiRenderer.h"
#include "frontend/StreamUpload.h"

#include "frontend/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace Velmora::Frontend {

namespace {

// The local offset is measured before any turn, in pixels, so the fragment stage works out corners
// and fills in the quad's own frame and they turn with it.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal; // offset from the quad's centre, half size
layout(location = 4) in vec3 aShape; // corner radius, fill amount, fill mode
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Built for each kind of quad (see `Variant`): a software rasteriser runs every branch of a shader for
// every pixel, so plain panels neither sample a texture nor work out corners and fills.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec3 vShape;
#if TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 oColor;
void main() {
#if TEXTURED
    vec4 c = texture(uTexture, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if SHAPED
    vec2 half_ = vLocal.zw;
    float radius = vShape.x;
    if (radius > 0.0) {
        vec2 q = abs(vLocal.xy) - half_ + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    int mode = int(vShape.z + 0.5);
    if (mode != 0) {
        vec2 n = vLocal.xy / max(half_, vec2(0.001)) * 0.5 + 0.5; // 0..1 across, y down
        float at = mode == 1 ? n.x : (mode == 2 ? 1.0 - n.y : fract(atan(vLocal.x, -vLocal.y) / 6.2831853 + 1.0));
        if (at > vShape.y) discard;
    }
#endif
    oColor = c;
}
)";

} // namespace

// Needs the context that made the objects to be current; without a successful Init the names may
// still be 0 and are skipped.
UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiRenderer::Init() {
    for (int variant = 0; variant < kVariants; ++variant) {
        // The defines must come before the fragment source, whose #if lines read them. Variant 3
        // sets both to 1, variant 0 neither.
        std::string defines = std::string("#define TEXTURED ") + ((variant & kTextured) ? "1" : "0") +
                              "\n#define SHAPED " + ((variant & kShaped) ? "1" : "0") + "\n";
        Program& p = programs_[variant];
        if (!p.gl.Build("ui", kVertex, defines + kFragment)) return false;
        p.uProjection = p.gl.Uniform("uProjection");
        p.uTexture = p.gl.Uniform("uTexture");
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, radius)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    commands_.clear();
    drawCalls_ = 0;
    quads_ = 0;
}

// Only records; no GL call happens here. Quads that would show nothing return early and are not
// counted.
void UiRenderer::Draw(const UiQuad& q) {
    if (q.w <= 0 || q.h <= 0 || q.color.a <= 0.001f) return;
    if (q.fillMode != FillMode::None && q.fill <= 0) return;
    int variant = (q.texture ? kTextured : 0) | (q.radius > 0 || q.fillMode != FillMode::None ? kShaped : 0);
    // Only the last command is compared, which keeps the painting order: textures A, A, B, A make
    // three commands, not two.
    if (commands_.empty() || commands_.back().texture != q.texture || commands_.back().variant != variant)
        commands_.push_back({q.texture, variant, static_cast<int>(vertices_.size()), 0});
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    float hw = q.w * 0.5f, hh = q.h * 0.5f;
    // Corners can't exceed half the shorter side: a 200 by 20 quad asking for 30 gets 10 and has
    // round ends.
    float radius = std::min(q.radius, std::min(hw, hh));
    const float turn = q.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    auto vertex = [&](float sx, float sy) {
        Vertex v;
        v.x = q.x + hw + sx * hw;
        v.y = q.y + hh + sy * hh;
        if (q.rotation != 0) {
            // y grows downwards, so a turn that looks counter-clockwise has this sign.
            float dx = v.x - q.pivotX, dy = v.y - q.pivotY;
            // For 90 degrees, c is 0 and s is 1: a point 10 to the right of the pivot lands 10
            // above it.
            v.x = q.pivotX + dx * c + dy * s;
            v.y = q.pivotY - dx * s + dy * c;
        }
        v.u = sx < 0 ? q.u0 : q.u1;
        v.v = sy < 0 ? q.v0 : q.v1;
        v.r = byte(q.color.r), v.g = byte(q.color.g), v.b = byte(q.color.b), v.a = byte(q.color.a);
        v.lx = sx * hw, v.ly = sy * hh, v.hw = hw, v.hh = hh;
        v.radius = radius;
        v.fill = std::clamp(q.fill, 0.0f, 1.0f);
        v.mode = static_cast<float>(q.fillMode);
        vertices_.push_back(v);
    };
    // Two triangles sharing the diagonal from top left to bottom right.
    vertex(-1, -1), vertex(1, -1), vertex(1, 1);
    vertex(-1, -1), vertex(1, 1), vertex(-1, 1);
    commands_.back().count += 6;
    ++quads_;
}

// With no vertices it returns before touching any GL state.
void UiRenderer::End() {
    if (vertices_.empty()) return;
    StreamUpload(vbo_, capacity_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    // Height is passed before 0 to put y = 0 at the top edge, matching the quads.
    Matrix4 projection = Matrix4::Ortho(0, static_cast<float>(width_), static_cast<float>(height_), 0);
    // Uniform values belong to a program, so each variant needs its own copy. GL ignores location
    // -1, which is what a uniform absent from a program has.
    for (const Program& p : programs_) {
        p.gl.Use();
        glUniformMatrix4fv(p.uProjection, 1, GL_FALSE, projection.m);
        glUniform1i(p.uTexture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage builds up: a half-clear quad over an
    // opaque pixel leaves alpha at 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    for (const Command& c : commands_) {
        programs_[c.variant].gl.Use();
        if (c.texture) glBindTexture(GL_TEXTURE_2D, c.texture);
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    // Blending is switched off again, but depth testing and culling stay off, so a later pass that
    // wants them must enable them.
    glDisable(GL_BLEND);
}

} // namespace Velmora::Frontend
