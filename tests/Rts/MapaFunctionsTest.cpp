// The small battle functions: the inverse with its determinant, angle differences the short way,
// and a unit's speed with and without a hero.
#include <gtest/gtest.h>

#include <numbers>

#include "Comun/MatrixOps.h"
#include "Rts/MapaFunctions.h"

namespace {

// Checks three independent calculations against results worked out by hand, with no fixture and no
// state shared between tests. The signed angle is first minus second, so swapping the arguments
// flips the sign.
TEST(MapaFunctionsTest, AnglesDifferTheShortWayRound) {
    const struct {
        float a, b, difference;
    } cases[] = {
        {0.1f, 6.2f, 0.1f - 6.2f + 2.0f * std::numbers::pi_v<float>},  // about 0.183, not -6.1
        {6.2f, 0.1f, -(0.1f - 6.2f + 2.0f * std::numbers::pi_v<float>)},
        {1.0f, 0.5f, 0.5f},
        {0.5f, 1.0f, -0.5f},
        {3.0f, 0.0f, 3.0f},
        {0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(AngleDifference(c.a, c.b), c.difference, 1e-5f) << c.a << " " << c.b;
    // A plain number backs up the table's own formula: 0.1 - 6.2 + 6.2832 = 0.1832.
    EXPECT_NEAR(AngleDifference(0.1f, 6.2f), 0.1832f, 1e-3f);
}

TEST(MapaFunctionsTest, TheInverseUndoesTheMatrixAndGivesItsDeterminant) {
    T_Matrix44 m = matrix_ops::RotationY(0.7f);
    m.m11 *= 2.0f, m.m12 *= 2.0f, m.m13 *= 2.0f;  // scale the first row
    m.m41 = 5.0f, m.m42 = -3.0f, m.m43 = 8.0f;
    T_Matrix44 inverse, other;
    float determinant = 0.0f;
    ASSERT_TRUE(InverseMatrix(m, &inverse, &determinant));
    // The rotation has determinant 1 and doubling one row doubles it; the translation in the
    // fourth row adds nothing.
    EXPECT_NEAR(determinant, 2.0f, 1e-5f);
    // Each caller keeps its own result.
    ASSERT_TRUE(InverseMatrix(T_Matrix44::Identity(), &other));
    const std::array<float, 16> product = (m * inverse).ToArray();
    const std::array<float, 16> identity = T_Matrix44::Identity().ToArray();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identity[i], 1e-5f) << i;
    T_Matrix44 singular;  // all zero
    T_Matrix44 untouched = T_Matrix44::Identity();
    // The determinant still holds 2 from the first call, so reading 0 afterwards proves a failed
    // inversion writes it, while the output matrix keeps its old contents.
    EXPECT_FALSE(InverseMatrix(singular, &untouched, &determinant));
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(untouched, T_Matrix44::Identity());
}

TEST(MapaFunctionsTest, AHerosBonusScalesTheSpeed) {
    T_UnitCharacter hero;
    hero.kind = kHeroCharacterKind;
    hero.bonus[3] = 1.2f;
    T_UnitCharacter other = hero;
    other.kind = 2;
    EXPECT_NEAR(UnitMaxSpeed(36.0f, nullptr), 10.0f, 1e-5f);
    // 36 / 3.6 = 10, times the bonus 1.2 gives 12. The other character carries the same bonus but
    // a different kind, so it stays at 10.
    EXPECT_NEAR(UnitMaxSpeed(36.0f, &hero), 12.0f, 1e-5f);
    EXPECT_NEAR(UnitMaxSpeed(36.0f, &other), 10.0f, 1e-5f);
    EXPECT_TRUE(HasHeroCharacter(&hero));
    EXPECT_FALSE(HasHeroCharacter(&other));
    EXPECT_FALSE(HasHeroCharacter(nullptr));
}

}  // namespace
