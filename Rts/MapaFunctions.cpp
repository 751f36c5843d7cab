/*
 * Plain arithmetic with no state kept between calls. The determinant is expanded here while the
 * inverse comes from matrix_ops, whose verdict alone decides whether a matrix counts as singular.
 * The speed goes through the hero test, which is what makes a null character legal there.
 */
#include "Rts/MapaFunctions.h"

#include <array>
#include <cmath>
#include <numbers>

#include "Comun/MatrixOps.h"

namespace {

// Expands along row 0 in double to lose less in the products: minor3 drops row 0 and column skip.
double Determinant(const T_Matrix44& m) {
    const std::array<float, 16> f = m.ToArray();
    auto at = [&](int r, int c) { return static_cast<double>(f[r * 4 + c]); };
    auto minor3 = [&](int skip) {
        int cols[3], k = 0;
        for (int c = 0; c < 4; ++c)
            if (c != skip) cols[k++] = c;
        return at(1, cols[0]) * (at(2, cols[1]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[1])) -
               at(1, cols[1]) * (at(2, cols[0]) * at(3, cols[2]) - at(2, cols[2]) * at(3, cols[0])) +
               at(1, cols[2]) * (at(2, cols[0]) * at(3, cols[1]) - at(2, cols[1]) * at(3, cols[0]));
    };
    return at(0, 0) * minor3(0) - at(0, 1) * minor3(1) + at(0, 2) * minor3(2) - at(0, 3) * minor3(3);
}

}  // namespace

bool InverseMatrix(const T_Matrix44& m, T_Matrix44* out, float* determinant) {
    if (determinant) *determinant = static_cast<float>(Determinant(m));
    T_Matrix44 inverse;
    if (!matrix_ops::Inverse(inverse, m)) return false;
    if (out) *out = inverse;
    return true;
}

float AngleDifference(float a, float b) {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float d = a - b;
    const float size = std::fabs(d);
    if (size <= std::numbers::pi_v<float>) return d;
    // Above pi the other way round is shorter and has the opposite sign: a = 0.1, b = 6.2 gives d
    // = -6.1 and a result of 6.283 - 6.1 = 0.183.
    return d < 0.0f ? kTwoPi - size : -(kTwoPi - size);
}

bool HasHeroCharacter(const T_UnitCharacter* character) {
    return character && character->kind == kHeroCharacterKind;
}

float UnitMaxSpeed(float velmaxKmh, const T_UnitCharacter* character) {
    float speed = velmaxKmh;
    if (HasHeroCharacter(character)) speed *= character->bonus[3];
    return speed * kKmhToMetresPerSecond;
}
