/*
 * Turns live particles into camera-facing discs blended over the finished scene. Init builds the
 * shader program and a vertex array that reads one Sprite per instance. Render gathers the visible
 * particles into one list, uploads it and draws six vertices per entry, the quad itself being made
 * in the vertex shader. Init has to succeed before the first Render.
 */
#include "frontend/ParticleRenderer.h"
#include "frontend/StreamUpload.h"

#include "frontend/Gl.h"
#include "frontend/SceneRenderer.h"
#include "platform/media/ParticleSystem.h"

#include <algorithm>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// gl_VertexID 0 to 5 picks a corner of two triangles, so no corner buffer is needed. Corners run
// from -1 to 1, hence the half: size 3 gives a quad 3 units wide.
constexpr const char* kVertex = R"(
layout(location = 0) in vec4 iCentre; // xyz, size
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vec2 c = corners[gl_VertexID];
    vCorner = c;
    vColor = iColor;
    vec3 p = iCentre.xyz + (uRight * c.x + uUp * c.y) * (0.5 * iCentre.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// d is the squared distance from the centre: halfway out it is 0.25, which leaves three quarters
// of the alpha, and at the rim the alpha reaches 0.
constexpr const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float d = dot(vCorner, vCorner);
    if (d > 1.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * (1.0 - d));
}
)";

} // namespace

ParticleRenderer::~ParticleRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool ParticleRenderer::Init() {
    if (!program_.Build("particles", kVertex, kFragment)) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    uRight_ = program_.Uniform("uRight");
    uUp_ = program_.Uniform("uUp");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    // Skips the four floats of position and size; Sprite's field order must match the attributes.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Render(const ViewParams& view) {
    sprites_.clear();
    for (const ParticleSystem* ps : ParticleSystem::Live()) {
        if (!ps->IsActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles())
            if (p.color.a > 0.003f && p.size > 0)
                sprites_.push_back({p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                    p.color.b, p.color.a});
    }
    // Set before the early return so that an empty frame reports 0.
    drawn_ = static_cast<int>(sprites_.size());
    if (sprites_.empty()) return;
    StreamUpload(vbo_, capacity_, sprites_.data(), sprites_.size() * sizeof(Sprite));
    program_.Use();
    Matrix4 vp = view.projection * view.view;
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp.m);
    // The view matrix's rows are the camera's axes in world space.
    glUniform3f(uRight_, view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2));
    glUniform3f(uUp_, view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2));
    glEnable(GL_DEPTH_TEST);
    // Sprites are tested against the scene's depth but write none, so they do not cut into one
    // another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sprites_.size()));
    glBindVertexArray(0);
    // Depth clears obey this mask, so it must be on again for the next frame.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

} // namespace Velmora::Frontend
