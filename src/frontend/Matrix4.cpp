/*
 * Builds the model, view and projection matrices and applies them to points. Vectors are columns,
 * so in a product the right-hand matrix acts first: projection * view * model takes a model point
 * to clip space. A default Matrix4 is the identity, and builders that set only some elements rely
 * on that for the rest.
 */
#include "frontend/Matrix4.h"

#include <cmath>

namespace Velmora::Frontend {

using Platform::Quaternion;
using Platform::Vector3;

// The first three columns are the rotated axes, each stretched by its scale, and the last is the
// position; points are therefore scaled, then rotated, then moved.
Matrix4 Matrix4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Vector3 x = r * Vector3{s.x, 0, 0};
    Vector3 y = r * Vector3{0, s.y, 0};
    Vector3 z = r * Vector3{0, 0, s.z};
    Matrix4 o;
    o.m[0] = x.x, o.m[1] = x.y, o.m[2] = x.z, o.m[3] = 0;
    o.m[4] = y.x, o.m[5] = y.y, o.m[6] = y.z, o.m[7] = 0;
    o.m[8] = z.x, o.m[9] = z.y, o.m[10] = z.z, o.m[11] = 0;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
    return o;
}

Matrix4 Matrix4::Translation(Vector3 t) {
    return TRS(t, Quaternion::Identity(), Vector3::One());
}

// The inverse of "rotate, then move to eye" is "move by -eye, then rotate back", so the
// translation must itself be turned by the inverse rotation.
Matrix4 Matrix4::View(Vector3 eye, Quaternion rotation) {
    Quaternion inv = rotation.Inverse();
    Vector3 x = inv * Vector3::Right(), y = inv * Vector3::Up(), z = inv * Vector3::Forward();
    Vector3 t = inv * (-eye);
    Matrix4 o;
    o.m[0] = x.x, o.m[1] = x.y, o.m[2] = x.z;
    o.m[4] = y.x, o.m[5] = y.y, o.m[6] = y.z;
    o.m[8] = z.x, o.m[9] = z.y, o.m[10] = z.z;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z;
    return o;
}

// Dividing by 360 rather than 180 gives half the angle in radians; 90 degrees makes c = 1. Clip w
// is the eye-space z, so after the divide z = n lands on -1 and z = f on +1. Needs n different
// from f and a non-zero aspect.
Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    float c = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    Matrix4 o;
    for (float& v : o.m) v = 0;
    o.at(0, 0) = c / aspect;
    o.at(1, 1) = c;
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2 * f * n / (f - n);
    o.at(3, 2) = 1;
    return o;
}

Matrix4 Matrix4::Ortho(float l, float r, float b, float t) {
    Matrix4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = -1;
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    return o;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Leaves out the bottom row and does not divide by w, so it suits affine matrices; projected
// points need Transform.
Vector3 Matrix4::TransformPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void Matrix4::Transform(const float in[4], float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
}

} // namespace Velmora::Frontend
