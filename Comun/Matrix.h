// A 4x4 matrix in row layout for row vectors: p' = p · M, translation in the fourth row.
#pragma once

#include <array>
#include <bit>

struct T_Matrix44 {
    float m11 = 0, m12 = 0, m13 = 0, m14 = 0;
    float m21 = 0, m22 = 0, m23 = 0, m24 = 0;
    float m31 = 0, m32 = 0, m33 = 0, m34 = 0;
    float m41 = 0, m42 = 0, m43 = 0, m44 = 0;

    static constexpr T_Matrix44 Identity() {
        T_Matrix44 m;
        m.m11 = m.m22 = m.m33 = m.m44 = 1.0f;
        return m;
    }

    // The 16 elements row by row.
    std::array<float, 16> ToArray() const { return std::bit_cast<std::array<float, 16>>(*this); }
    static T_Matrix44 FromArray(const std::array<float, 16>& e) { return std::bit_cast<T_Matrix44>(e); }
};

static_assert(sizeof(T_Matrix44) == 64);

// a · b: first a, then b.
inline T_Matrix44 operator*(const T_Matrix44& a, const T_Matrix44& b) {
    const std::array<float, 16> x = a.ToArray();
    const std::array<float, 16> y = b.ToArray();
    std::array<float, 16> r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i * 4 + j] = x[i * 4 + 0] * y[0 * 4 + j] + x[i * 4 + 1] * y[1 * 4 + j] + x[i * 4 + 2] * y[2 * 4 + j] +
                           x[i * 4 + 3] * y[3 * 4 + j];
        }
    }
    return T_Matrix44::FromArray(r);
}

inline bool operator==(const T_Matrix44& a, const T_Matrix44& b) { return a.ToArray() == b.ToArray(); }
