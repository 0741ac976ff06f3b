#pragma once
// Vectors and (x, y, z, w) quaternions with Hamilton products, as models and entities use them.

#include <cmath>

namespace math3d {

struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
};
struct Quat {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
};

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(const Vec3& a) {
    const float l = length(a);
    return l > 0.f ? scale(a, 1.f / l) : a;
}

// Hamilton product a * b.
inline Quat mul(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Conjugate divided by the squared length; a zero quaternion stays zero.
inline Quat inverse(const Quat& q) {
    const float d = dot(q, q);
    if (d <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    return {-q.x / d, -q.y / d, -q.z / d, q.w / d};
}
inline Quat normalize(const Quat& q) {
    const float l = std::sqrt(dot(q, q));
    if (l <= 0.f) return q;
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}
// v + 2w (q.xyz x v) + 2 q.xyz x (q.xyz x v).
inline Vec3 rotate(const Quat& q, const Vec3& v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v);
    return add(add(v, scale(t, 2.f * q.w)), scale(cross(u, t), 2.f));
}
// w from x, y, z of a unit quaternion, the negative root.
inline float computeW(float x, float y, float z) {
    const float t = 1.f - x * x - y * y - z * z;
    return t < 0.f ? 0.f : -std::sqrt(t);
}
inline Quat slerp(const Quat& q1, Quat q2, float u) {
    float d = dot(q1, q2);
    if (d < 0.f) {
        q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
        d = -d;
    }
    if (d > 0.9999999f)
        return {q1.x + (q2.x - q1.x) * u, q1.y + (q2.y - q1.y) * u, q1.z + (q2.z - q1.z) * u, q1.w + (q2.w - q1.w) * u};
    const float a = std::acos(d);
    const float s = std::sin(a);
    const float k1 = std::sin((1.f - u) * a) / s, k2 = std::sin(u * a) / s;
    return {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w};
}

}  // namespace math3d
