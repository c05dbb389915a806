/*
 * Supplies scalar helpers in Mathf, then vectors, a quaternion, a colour and simple shapes, all
 * small enough to pass by value and without shared state. Arithmetic operators return new values,
 * and the compound assignments are written in terms of them. Blends clamp t through Mathf::Clamp01
 * unless their name says Unclamped. Equality, where defined, is exact field by field, so computed
 * floats need a tolerance such as the one in Mathf::Approximately.
 */
#pragma once
// Plain value types for positions, rotations and colours. Left-handed, y up, like the art
// tools the scenes come from: +z points into the screen, rotations are in degrees at the API.

#include <algorithm>
#include <cmath>
#include <limits>

namespace isle {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// The smallest positive normal float, far below the rounding step of ordinary values, so it is no
// use as a comparison tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

// Expects lo <= hi; with the bounds swapped the result is lo. A NaN v comes out as hi, because the
// comparison inside std::min fails and keeps its first argument.
inline float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(hi, v));
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Works for descending ranges too: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. Equal ends
// return 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Lands exactly on target instead of overshooting: from 3 towards 10 by 4 gives 7, then 10. A
// negative maxDelta moves away from target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance is a millionth of the larger magnitude, but at least 1e-6 so that values near zero
// can still match. Around 1000 it is about 0.001.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Using floor rather than fmod brings negative t into range: Repeat(-30, 360) is -30 + 360 = 330.
// The clamp absorbs rounding, so a result equal to length is possible. length must be positive.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Folds a sawtooth of twice the length into a triangle wave: t = 5 with length 3 stays 5 after
// Repeat, then gives 3 - |5 - 3| = 1.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Blends between two values, with zero slope at both ends. From 0 to 10 at t = 0.25 the weight is
// 0.15625, giving 1.5625.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// value must fit an int, as it must for the floor and ceiling versions.
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
// The floor matters below zero: -1.5 gives -2, where a bare cast would give -1.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
// The shortest signed turn, above -180 and up to 180. From 350 to 10 the wrapped difference is 20;
// from 10 to 350 it is 340, which becomes -20.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Vectors no longer than 1e-5 become zero rather than being divided by a tiny length, so
    // callers can test for a zero result to detect a missing direction.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be used where a Vector3 is expected, with z = 0. The way back is
    // explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: mirrors 2D/3D mixing

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;
    explicit constexpr operator Vector2() const { return {x, y}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments flips the sign. Here up cross forward gives
    // right, the order LookRotation relies on.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative, where the first test fails and d / m
        // would divide by zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // Works per component, so the result may equal neither input; with Max it gives the corners of
    // a box around points.
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

// Unit quaternion; Euler angles in degrees applied z, then x, then y (the scenes' convention).
struct Quaternion {
    // Defaults to the identity, so an unset rotation leaves vectors unchanged.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Also tells q from -q although they rotate alike; use Angle to compare rotations.
    constexpr bool operator==(const Quaternion&) const = default;

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Negating the vector part gives the true inverse only at unit length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Angle(Quaternion a, Quaternion b);
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    // The right operand acts first: (a * b) * v equals a * (b * v). Euler depends on this order.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
};

struct Color {
    // Defaults to opaque white, while clear() is black with zero alpha.
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    // distance is a true length only because direction is unit; negative values give points behind
    // the origin.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box by centre and half extents.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    // Faces count as inside, so a box with zero extents still contains its own centre. A negative
    // extent contains nothing.
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
};

// A 2D rectangle by its lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges are inclusive, so a point on an edge shared by two adjacent rectangles lies
    // in both.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace isle
