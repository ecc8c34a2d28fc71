#pragma once

#include "frontend/GlProgram.h"
#include "platform/core/Quaternion.h"

namespace Velmora::Frontend {

// The phone-in-headset view: the scene drawn once per eye side by side into an off-screen target,
// then put on the screen through a barrel distortion that the headset's lenses undo. The head's turn
// is kept here (moved by the mouse on desktop) and recentred by a key.
class StereoView {
public:
    StereoView() = default;
    ~StereoView();
    StereoView(const StereoView&) = delete;
    StereoView& operator=(const StereoView&) = delete;

    bool Init();
    // Binds the off-screen target, sized for a window of width x height. Draw each eye into the
    // viewport EyeViewport gives, then call Present.
    void BeginFrame(int width, int height);
    void EyeViewport(int eye) const;
    void Present();

    // Distance between the eyes in world units (metres).
    float eyeSeparation = 0.064f;
    // Lens distortion coefficients (radius squared and to the fourth).
    float k1 = 0.22f, k2 = 0.24f;

    void Turn(float yawDegrees, float pitchDegrees);
    void Recentre();
    Platform::Quaternion headTurn() const;
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

private:
    void Release();
    GlProgram program_;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0, vao_ = 0;
    int width_ = 0, height_ = 0;
    int uSource_ = -1, uEye_ = -1, uK_ = -1;
    float yaw_ = 0, pitch_ = 0;
};

} // namespace Velmora::Frontend
