#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace Velmora::Frontend {

// Column-major 4x4 matrix as GL takes it. Eye space keeps the world's convention (x right, y up,
// z forward), and the projection maps +z into the screen, so no axis is flipped anywhere.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4 Identity() { return {}; }
    static Matrix4 TRS(Platform::Vector3 t, Platform::Quaternion r, Platform::Vector3 s);
    // Inverse of a rotation and translation (a camera pose).
    static Matrix4 View(Platform::Vector3 eye, Platform::Quaternion rotation);
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Matrix4 Ortho(float left, float right, float bottom, float top);
    static Matrix4 Translation(Platform::Vector3 t);

    Matrix4 operator*(const Matrix4& o) const;
    Platform::Vector3 TransformPoint(Platform::Vector3 p) const;
    // Clip-space x, y, z, w.
    void Transform(const float in[4], float out[4]) const;
};

} // namespace Velmora::Frontend
