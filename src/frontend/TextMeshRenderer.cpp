/*
 * Draws the active text meshes of a scene as blended, textured quads. Render needs a successful
 * Init; it walks the objects, gets each string's texture from the TextRenderer, and derives the
 * quad's size from that texture and its place from the anchor and the object's pose. Shared GL
 * state is set at the first quad drawn and reset after the loop, so a scene without text skips
 * both.
 */
#include "frontend/TextMeshRenderer.h"

#include "frontend/Gl.h"
#include "frontend/SceneRenderer.h"
#include "frontend/TextRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/widgets/TextMesh.h"

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// Text is rendered at this many pixels a line, whatever its size in the world.
constexpr int kPixelsPerLine = 64;

// v is flipped because the texture's first row is the top of the text, while GL places that row at
// v 0.
constexpr const char* kVertex = R"(
uniform mat4 uMvp;
out vec2 vUv;
void main() {
    vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vec2 c = corners[gl_VertexID];
    vUv = vec2(c.x, 1.0 - c.y);
    gl_Position = uMvp * vec4(c, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (c.a < 0.02) discard;
    oColor = c;
}
)";

} // namespace

TextMeshRenderer::~TextMeshRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool TextMeshRenderer::Init() {
    if (!program_.Build("text mesh", kVertex, kFragment)) return false;
    uMvp_ = program_.Uniform("uMvp");
    uColor_ = program_.Uniform("uColor");
    uTexture_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    return true;
}

void TextMeshRenderer::Render(const Scene& scene, const ViewParams& view, TextRenderer& text) {
    drawn_ = 0;
    const ComponentType& type = TextMesh::StaticType();
    Matrix4 vp = view.projection * view.view;
    bool started = false;
    for (const auto& go : scene.objects()) {
        if (!go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            // Comparing the type descriptor's address is what makes the static_cast below valid.
            if (&c->Type() != &type) continue;
            auto* mesh = static_cast<const TextMesh*>(c.get());
            if (mesh->text.empty() || mesh->color.a <= 0.001f) continue;
            // The anchor is read as row * 3 + column: 5 means row 1, column 2, the middle right.
            // The column also goes to Get as the line alignment.
            int column = static_cast<int>(mesh->anchor) % 3, row = static_cast<int>(mesh->anchor) / 3;
            const TextTexture* t = text.Get(mesh->text, kPixelsPerLine, false, 0, column);
            if (!t || t->height <= 0) continue;
            if (!started) {
                started = true;
                program_.Use();
                glUniform1i(uTexture_, 0);
                glActiveTexture(GL_TEXTURE0);
                glBindVertexArray(vao_);
                glEnable(GL_DEPTH_TEST);
                // Depth is tested but not written: solid objects still hide the text, while
                // overlapping quads do not cut their transparent borders out of one another.
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            // One line is characterSize tall; the quad keeps the texture's proportions.
            float lineHeight = mesh->characterSize * static_cast<float>(t->height) /
                               static_cast<float>(text.LineHeight(kPixelsPerLine));
            // With characterSize 0.5, a texture two lines tall gives h = 1, and if it is three
            // times as wide as tall, w = 3. A centred anchor then gives ox = -1.5 and oy = -0.5,
            // while row 0 gives oy = -1 and hangs the text below the object.
            float h = lineHeight, w = h * static_cast<float>(t->width) / static_cast<float>(t->height);
            // The anchor point of the text sits on the object: left/centre/right, top/middle/bottom.
            float ox = -w * 0.5f * static_cast<float>(column), oy = -h + h * 0.5f * static_cast<float>(row);
            const Transform& tr = go->transform();
            // The readable side faces the object's forward, as a sign's does: the quad is turned
            // about y so that its front, and its reading direction, face a viewer standing there.
            Quaternion facing = tr.rotation() * Quaternion::Euler(0, 180, 0);
            // Applied right to left: the unit quad is sized and shifted by the anchor offset
            // first, then scaled, turned and moved with the object, so the anchor point stays on
            // the object's position.
            Matrix4 model = Matrix4::TRS(tr.position(), facing, tr.lossyScale()) *
                            Matrix4::TRS({ox, oy, 0}, Quaternion::Identity(), {w, h, 1});
            Matrix4 mvp = vp * model;
            glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
            glUniform4f(uColor_, mesh->color.r, mesh->color.g, mesh->color.b, mesh->color.a);
            // Bound after Get, which binds a texture of its own when it has to render a new
            // string.
            glBindTexture(GL_TEXTURE_2D, t->texture);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++drawn_;
        }
    }
    if (!started) return;
    glBindVertexArray(0);
    // Depth writes must come back on, since glClear also leaves the depth buffer alone while they
    // are masked.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

} // namespace Velmora::Frontend
