/*
 * Collects both eyes' images in one off-screen target and warps each half onto the window. After a
 * successful Init, each frame runs BeginFrame, then EyeViewport and the scene's drawing for eye 0
 * and eye 1, then Present. The size stored by BeginFrame drives the later steps. The head's yaw
 * and pitch are separate from this and touch no GL state.
 */
#include "frontend/StereoView.h"

#include "frontend/Gl.h"

#include <algorithm>

namespace Velmora::Frontend {

namespace {

// A full-screen triangle pair made from the vertex index; no buffers needed.
constexpr const char* kVertex = R"(
uniform int uEye;
out vec2 vUv;
void main() {
    vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vec2 c = corners[gl_VertexID];
    vUv = c;
    float x = (float(uEye) + c.x) * 0.5; // this eye's half of the screen
    gl_Position = vec4(x * 2.0 - 1.0, c.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scales each pixel's offset from the eye's centre by a polynomial in the squared radius. At the
// middle of an edge r2 is 0.25, so the polynomial equals fit and the offset stays 0.5. At a corner
// r2 is 0.5, and with the default coefficients 1.17 / 1.07 moves the coordinate to about 1.05,
// which is painted black. That range check also keeps one eye from sampling the other's half.
constexpr const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform int uEye;
uniform vec2 uK;
out vec4 oColor;
void main() {
    vec2 r = vUv - 0.5;
    float r2 = dot(r, r);
    // Scaled so that the middle of each edge stays on its edge.
    float fit = 1.0 + uK.x * 0.25 + uK.y * 0.0625;
    vec2 uv = 0.5 + r * (1.0 + uK.x * r2 + uK.y * r2 * r2) / fit;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        oColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    oColor = vec4(texture(uSource, vec2((float(uEye) + uv.x) * 0.5, uv.y)).rgb, 1.0);
}
)";

} // namespace

StereoView::~StereoView() {
    Release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Names are zeroed so that a repeated call deletes nothing twice. The vertex array is left alone
// because it does not depend on the window size.
void StereoView::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool StereoView::Init() {
    if (!program_.Build("stereo", kVertex, kFragment)) return false;
    uSource_ = program_.Uniform("uSource");
    uEye_ = program_.Uniform("uEye");
    uK_ = program_.Uniform("uK");
    // The vertex array holds no attributes, but a core profile refuses to draw without one bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void StereoView::BeginFrame(int width, int height) {
    // Storage is rebuilt only when the size changes; the stored size starts at 0, so the first
    // real size gets here too.
    if (width != width_ || height != height_) {
        Release();
        width_ = width;
        height_ = height;
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void StereoView::EyeViewport(int eye) const {
    // An odd width gives its spare column to the right eye: 1281 splits into 640 and 641.
    int half = width_ / 2;
    glViewport(eye == 0 ? 0 : half, 0, eye == 0 ? half : width_ - half, height_);
    // Each eye clears only its own half.
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport and obeys the scissor, so both are set. The test stays enabled
    // until Present, which must switch it off or its own clear and draws would be confined to the
    // last eye's half.
    glScissor(eye == 0 ? 0 : half, 0, eye == 0 ? half : width_ - half, height_);
}

void StereoView::Present() {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(uSource_, 0);
    glUniform2f(uK_, k1, k2);
    glBindVertexArray(vao_);
    for (int eye = 0; eye < 2; ++eye) {
        // uEye selects both the half of the screen written and the half of the texture read.
        glUniform1i(uEye_, eye);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
}

// Yaw wraps, so 170 plus 20 becomes -170, while pitch stops at 80 degrees either way, short of
// straight up or down.
void StereoView::Turn(float yawDegrees, float pitchDegrees) {
    yaw_ += yawDegrees;
    while (yaw_ > 180) yaw_ -= 360;
    while (yaw_ < -180) yaw_ += 360;
    pitch_ = std::clamp(pitch_ + pitchDegrees, -80.0f, 80.0f);
}

void StereoView::Recentre() {
    yaw_ = pitch_ = 0;
}

Platform::Quaternion StereoView::headTurn() const {
    return Platform::Quaternion::Euler(pitch_, yaw_, 0);
}

} // namespace Velmora::Frontend
