/*
 * Builds rotations from angles, axes or directions, blends and compares them, applies them to
 * vectors and reads them back as angles. Degrees are turned into half-angle radians on the way in
 * and back into degrees on the way out. Rotating a vector and reading angles both assume a unit
 * quaternion. Slerp and Angle treat a quaternion and its negation as the same rotation.
 */
#include "platform/base/Math.h"

namespace isle {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, float ax, float ay, float az) {
        float h = deg * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return Quaternion{ax * s, ay * s, az * s, std::cos(h)};
    };
    // z first, then x, then y.
    return axis(yDeg, 0, 1, 0) * axis(xDeg, 1, 0, 0) * axis(zDeg, 0, 0, 1);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 a) {
    a = a.normalized();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f)
                .normalized();
    }
    // Already unit length, because f and r are perpendicular unit vectors; up only sets the roll
    // and need not be perpendicular to forward.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace or the largest diagonal entry picks the branch, which keeps the divisor s well
    // away from zero. Forward (0, 0, -1) gives the diagonal -1, 1, -1 and trace -1, so the m11
    // branch runs with s = 4 and yields (0, 1, 0, 0), a half turn about y.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Negating b leaves its rotation unchanged but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) close to zero, so a normalised straight blend
    // replaces the division by it.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The absolute value makes q and -q compare as equal, and the cap keeps rounding from pushing acos
// out of its domain. Differences below about 0.16 degrees are reported as exactly 0.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinX = 2.0f * (w * x - y * z);
    float ex;
    float ey;
    float ez;
    // Within about 0.8 degrees of straight up or down, x snaps to 90 or -90, because y and z then
    // turn about nearly the same axis.
    if (std::fabs(sinX) >= 0.9999f) {
        // Gimbal lock: fold z into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    // fmod keeps the sign, so -90 needs the added turn to become 270. Values a hair under 360
    // become 0, so rounding noise below zero does not read as a full turn.
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        return a >= 359.9995f ? 0.0f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace isle
