// The vector records shared by every subsystem: positions and directions, y up.
#pragma once

#include <cmath>

// A plain aggregate, so the operators below can build results with braces; components start at
// zero when not given.
template <class T>
struct vector3 {
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr vector3& operator+=(const vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr vector3& operator-=(const vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr vector3& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
    // s is passed by value, so v /= v.x divides all three components by the old x.
    constexpr vector3& operator/=(T s) { x /= s; y /= s; z /= s; return *this; }

    // Enough for comparing distances, without the cost of a square root.
    constexpr T LengthSq() const { return x * x + y * y + z * z; }
    T Length() const { return std::sqrt(x * x + y * y + z * z); }

    // Scales to unit length. A zero vector gives non-finite components: callers that may hold one
    // use SafeNormalize.
    void Normalize() {
        // One division and three multiplications: (3, 0, 4) has length 5 and becomes about (0.6,
        // 0, 0.8).
        const T inv = T(1) / Length();
        x *= inv;
        y *= inv;
        z *= inv;
    }

    // Unit length when the length exceeds 1e-6; otherwise (0, 0, 1) and false.
    bool SafeNormalize() {
        const T length = Length();
        // A NaN length fails this comparison too, so such a vector also ends up as (0, 0, 1).
        if (length > T(1e-6)) {
            x /= length;
            y /= length;
            z /= length;
            return true;
        }
        x = 0;
        y = 0;
        z = 1;
        return false;
    }
};

template <class T>
constexpr vector3<T> operator+(const vector3<T>& a, const vector3<T>& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
template <class T>
constexpr vector3<T> operator-(const vector3<T>& a, const vector3<T>& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
template <class T>
constexpr vector3<T> operator-(const vector3<T>& a) { return {-a.x, -a.y, -a.z}; }
// T is deduced from both operands and must agree: a vector3<float> takes 2.0f, while 2.0 does not
// compile.
template <class T>
constexpr vector3<T> operator*(const vector3<T>& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
template <class T>
constexpr vector3<T> operator*(T s, const vector3<T>& a) { return {a.x * s, a.y * s, a.z * s}; }
template <class T>
constexpr vector3<T> operator/(const vector3<T>& a, T s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact comparisons; tolerant ones are EqualVector3.
template <class T>
constexpr bool operator==(const vector3<T>& a, const vector3<T>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Written to be the exact opposite of ==, also with NaN: a vector holding one differs from itself.
template <class T>
constexpr bool operator!=(const vector3<T>& a, const vector3<T>& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

template <class T>
constexpr T Dot(const vector3<T>& a, const vector3<T>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y, (1, 0, 0) and (0, 1, 0), gives (0, 0, 1), and swapping the operands
// flips the sign. Parallel vectors give zero, so normalize the result with a variant that handles
// short lengths.
template <class T>
constexpr vector3<T> Cross(const vector3<T>& a, const vector3<T>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Has no normalizing members of its own; the free Normalize with a fallback serves it.
template <class T>
struct vector2 {
    T x = 0;
    T y = 0;

    constexpr vector2& operator+=(const vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr vector2& operator-=(const vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr vector2& operator*=(T s) { x *= s; y *= s; return *this; }

    constexpr T LengthSq() const { return x * x + y * y; }
    T Length() const { return std::sqrt(x * x + y * y); }
};

template <class T>
constexpr vector2<T> operator+(const vector2<T>& a, const vector2<T>& b) { return {a.x + b.x, a.y + b.y}; }
template <class T>
constexpr vector2<T> operator-(const vector2<T>& a, const vector2<T>& b) { return {a.x - b.x, a.y - b.y}; }
template <class T>
constexpr vector2<T> operator*(const vector2<T>& a, T s) { return {a.x * s, a.y * s}; }
template <class T>
constexpr vector2<T> operator*(T s, const vector2<T>& a) { return {a.x * s, a.y * s}; }
template <class T>
constexpr bool operator==(const vector2<T>& a, const vector2<T>& b) { return a.x == b.x && a.y == b.y; }
template <class T>
constexpr bool operator!=(const vector2<T>& a, const vector2<T>& b) { return a.x != b.x || a.y != b.y; }

namespace vectordetail {
// Works for both vector types through Length and *=. The fallback is neither checked nor scaled,
// and passing v itself as the fallback leaves a too short vector unchanged.
template <class V, class T>
bool NormalizeOr(V& v, const V& fallback) {
    const T length = v.Length();
    // The threshold keeps the reciprocal below about a million; NaN lengths take the fallback as
    // well.
    if (length > T(1e-6)) {
        v *= T(1) / length;
        return true;
    }
    v = fallback;
    return false;
}
}  // namespace vectordetail

// Unit length when the length exceeds 1e-6, and true; otherwise the fallback, as given, and false.
template <class T>
bool Normalize(vector3<T>& v, const vector3<T>& fallback) { return vectordetail::NormalizeOr<vector3<T>, T>(v, fallback); }
// The template arguments are spelled out because T appears in no parameter of NormalizeOr and
// cannot be deduced.
template <class T>
bool Normalize(vector2<T>& v, const vector2<T>& fallback) { return vectordetail::NormalizeOr<vector2<T>, T>(v, fallback); }

// The records are read and written as packed floats (files, network, vertex data).
static_assert(sizeof(vector3<float>) == 12);
// An added member or virtual function fails the build here instead of shifting the fields of
// stored data.
static_assert(sizeof(vector2<float>) == 8);
