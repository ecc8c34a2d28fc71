/*
 * Implements easing, angle wrapping, turning and the conversions between rotation forms. The
 * functions keep no state: both SmoothDamp versions hand the velocity back, and the caller passes
 * it in again on the next step. Angles are degrees at the interface, except for the radian limit
 * of Vector3::RotateTowards, and become radians around the trigonometric calls. The quaternion
 * functions build on each other: RotateTowards uses Angle and Slerp, and Slerp hands close
 * rotations to Lerp.
 */
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <algorithm>

namespace Velmora::Platform {

namespace Mathf {

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the motion exactly on it. With a step of 3 towards 10, 5
    // gives 8 and 9 gives 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    // Floor rounds down, so negative input wraps upwards: -30 with length 360 gives -30 + 360 =
    // 330. The clamp catches rounding that lands just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full swing is twice the length. With length 3, t = 4 gives 3 - |4 - 3| = 2, already on
    // the way back.
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference of -340 wraps to 20. From 10 to 350 it stays 340 and becomes
    // -20.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // Within reach the target comes back as given, not as current + d: 359 towards 1 with a step
    // of 5 gives 1, not 361.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The lower limit keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) by a fraction that stays above 0 and at most 1 for x >= 0, however long
    // the frame is.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed of the catch-up. clampedTarget below shifts to match,
    // so the motion still starts at current.
    change = Clamp(change, -maxChange, maxChange);
    float clampedTarget = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = clampedTarget + (change + temp) * decay;
    // Never overshoot the real target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

int RoundToInt(float v) {
    // nearbyint follows the current rounding mode, so halves go to even only under the default
    // mode.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace Mathf

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    // The zero test matters when maxDelta is negative: without it the division below would be by
    // zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the length of the whole vector rather than each axis, so the direction of travel is
    // kept.
    if (change.SqrMagnitude() > maxChange * maxChange) change = change.Normalized() * maxChange;
    Vector3 clampedTarget = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 result = clampedTarget + (change + temp) * decay;
    // The dot product is positive when the result lies beyond the target in the direction of
    // travel, so the motion stops there.
    if (Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Zero();
    }
    return result;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would give NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives
    // (2, 0, 0) * 6 / 4 = (3, 0, 0).
    return sq < 1e-12f ? Zero() : onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    float curMag = current.Magnitude(), tgtMag = target.Magnitude();
    // A vector of almost no length has no direction to turn, so the move is a straight line.
    if (curMag < 1e-6f || tgtMag < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    float mag = Mathf::MoveTowards(curMag, tgtMag, maxMagnitude);
    if (angle < 1e-6f) return target.Normalized() * mag;
    // The share of the turn allowed in this call: a limit of 0.5 radians on a turn of 2 gives
    // 0.25.
    float step = std::min(1.0f, maxRadians / angle);
    Vector3 axis = Cross(current, target);
    if (axis.SqrMagnitude() < 1e-12f) axis = std::fabs(current.y) < 0.99f ? Up() : Right();
    Vector3 dir = Quaternion::AngleAxis(angle * step * Mathf::Rad2Deg, axis) * current.Normalized();
    return dir * mag;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    axis = axis.Normalized();
    // A unit quaternion stores half the angle: 90 degrees about y gives roughly (0, 0.707, 0,
    // 0.707).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float pitchX, float yawY, float rollZ) {
    // Closed form of yaw * pitch * roll, each about its own axis.
    const float h = Mathf::Deg2Rad * 0.5f;
    float sx = std::sin(pitchX * h), cx = std::cos(pitchX * h);
    float sy = std::sin(yawY * h), cy = std::cos(yawY * h);
    float sz = std::sin(rollZ * h), cz = std::cos(rollZ * h);
    return {cz * cy * sx + cx * sy * sz, cz * cx * sy - cy * sx * sz, cy * cx * sz - cz * sx * sy,
            cy * cx * cz + sx * sy * sz};
}

// Order matters: a * b turns a vector by b first and then by a.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // Gives the same vector as q * v * inverse(q) with fewer multiplications, provided the
    // quaternion has unit length.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

// Reads three perpendicular unit axes as the columns of a rotation matrix. Each branch solves
// first for a component known to be large, and s is four times that component, so the divisions
// stay well away from zero. For the identity axes the trace is 3, s is 4 and w is 1.
static Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.Normalized();
    if (z.SqrMagnitude() < 1e-12f) return Identity();
    Vector3 x = Vector3::Cross(up, z);
    // When up runs along forward the cross product vanishes, so another axis stands in, chosen not
    // to be parallel to z.
    if (x.SqrMagnitude() < 1e-12f)
        x = Vector3::Cross(std::fabs(z.z) < 0.99f ? Vector3::Forward() : Vector3::Right(), z);
    x = x.Normalized();
    // Two perpendicular unit vectors give a unit vector, so y needs no normalizing. It replaces
    // the caller's up, which need not be perpendicular to forward.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 axis = Vector3::Cross(from, to);
    float angle = Vector3::Angle(from, to);
    if (axis.SqrMagnitude() < 1e-12f) {
        // The cross product is zero for both equal and opposite directions, and the angle tells
        // them apart.
        if (angle < 90.0f) return Identity();
        axis = Vector3::Cross(std::fabs(from.x) < 0.9f ? Vector3::Right() : Vector3::Up(), from);
    }
    return AngleAxis(angle, axis);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation. Flipping one when the dot product is negative makes the
    // blend take the shorter way.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here the rotations are less than about 3.6 degrees apart, and sin(theta), the divisor below,
    // is close to zero.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    // The weights run from (1, 0) at t = 0 to (0, 1) at t = 1 and keep the turning speed even
    // between them.
    float sa = std::sin((1 - t) * theta) / std::sin(theta), sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Gaps below roughly 0.16 degrees read as exactly 0. RotateTowards relies on this for its
    // comparison with zero before it divides by the angle.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // These are entries of the rotation matrix, named by row and column.
    float r02 = 2 * (x * z + w * y), r22 = 1 - 2 * (x * x + y * y);
    float r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z);
    float r12 = 2 * (y * z - w * x);
    float r00 = 1 - 2 * (y * y + z * z), r20 = 2 * (x * z - w * y);
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // From about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot be
    // told apart. The other branch sets roll to 0 and puts the whole turn into yaw.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    // Values within 0.0001 of a full turn become 0, so rounding noise such as -0.00001 does not
    // read as almost 360.
    auto wrap = [](float rad) {
        return Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f) >= 360.0f - 1e-4f
                   ? 0.0f
                   : Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

} // namespace Velmora::Platform
