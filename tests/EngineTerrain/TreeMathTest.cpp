/*
 * Checks the tree code's square root, vector, matrix, box and random helpers against values worked
 * out by hand. Each test builds its own operands, so the tests do not depend on one another; the
 * random test seeds the shared generator itself before it draws. Results that a float holds
 * exactly are compared with EXPECT_EQ, while those that come from sines, roots or divisions get a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Randomizer.h"
#include "Engine/Terrain/TreeBox.h"
#include "Engine/Terrain/TreeMath.h"
#include "Engine/Terrain/TreeMatrix.h"
#include "Engine/Terrain/TreeVector.h"

namespace {

void ExpectMatrixNear(const CTreeMatrix& a, const CTreeMatrix& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

}  // namespace

TEST(TreeMathTest, ApproximateSquareRootTable) {
    struct Case {
        float in, out;
    };
    // Exact on even powers of two; 2 lands half-way between 1 and 2.
    const Case cases[] = {{4.0f, 2.0f}, {2.0f, 1.5f}, {1.0f, 1.0f}, {16.0f, 4.0f}, {0.25f, 0.5f}, {8.0f, 3.0f}};
    // 8 lies between the even powers 4 and 16, and its result is half-way between their roots: (2
    // + 4) / 2 = 3. For 2 the result 1.5 against the true 1.4142 is a ratio of 1.061, which the
    // 0.065 bound below has to admit.
    for (const Case& c : cases) EXPECT_EQ(treemath::ApproxSqrt(c.in), c.out) << c.in;
    // Elsewhere within 6 % of the true root.
    for (float v = 0.01f; v < 1e6f; v *= 1.37f)
        EXPECT_NEAR(treemath::ApproxSqrt(v) / std::sqrt(v), 1.0f, 0.065f) << v;
}

TEST(TreeMathTest, NormaliseZeroAndTinyVectors) {
    CTreeVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, CTreeVector(0, 0, 0));
    // Below the threshold the divisor is 0.01.
    CTreeVector tiny(0.001f, 0, 0);
    // The length 0.001 is under the threshold, so x becomes 0.001 / 0.01 = 0.1: a very short
    // vector does not reach unit length, and a zero vector stays zero.
    tiny.Normalize();
    EXPECT_FLOAT_EQ(tiny.x, 0.1f);
    CTreeVector v(3, 0, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(TreeMathTest, VectorOperations) {
    const CTreeVector a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a.Cross(b), CTreeVector(-3, 6, -3));
    EXPECT_EQ(a + b, CTreeVector(5, 7, 9));
    EXPECT_EQ(b - a, CTreeVector(3, 3, 3));
    EXPECT_EQ(a * 2.0f, CTreeVector(2, 4, 6));
    EXPECT_FLOAT_EQ(a.Dot(b), 32.0f);
    EXPECT_EQ(treemath::Sign(-0.5f), -1.0f);
    EXPECT_EQ(treemath::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(treemath::DegToRad(180.0f), 3.1415925f);
}

TEST(TreeMathTest, RotationAboutUnknownAxisChangesNothing) {
    CTreeMatrix m;
    m.Translate(1, 2, 3);
    m.Rotate(30, 'x');
    // The matrix already holds a translation and a rotation, so a reset to identity would fail
    // here just as a stray rotation would.
    const CTreeMatrix before = m;
    m.Rotate(45, 'q');
    EXPECT_EQ(m, before);
}

TEST(TreeMathTest, NamedAxisRotationsMatchAxisAngle) {
    const struct {
        char letter;
        CTreeVector axis;
    } axes[] = {{'x', {1, 0, 0}}, {'Y', {0, 1, 0}}, {'z', {0, 0, 1}}, {'X', {2, 0, 0}}};
    for (const auto& a : axes) {
        CTreeMatrix named, general;
        named.Rotate(37.0f, a.letter);
        // The axis (2, 0, 0) matches the plain x rotation only if RotateAxis brings the axis to
        // unit length first.
        general.RotateAxis(37.0f, a.axis);
        ExpectMatrixNear(named, general);
    }
    // 90 degrees about y takes +x to -z (right-handed).
    CTreeMatrix r;
    r.Rotate(90, 'y');
    const CTreeVector p = r.Transform({1, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.z, -1, 1e-6);
}

TEST(TreeMathTest, MatrixIdentityMultiplyTranslateScale) {
    CTreeMatrix m;
    EXPECT_TRUE(m.IsIdentity());
    m.Scale(2, 3, 4);
    m.Translate(1, 1, 1);  // in front: translation, then the scale
    EXPECT_FALSE(m.IsIdentity());
    // (1 + 1) times (2, 3, 4) gives (4, 6, 8); scaling before translating would give (3, 4, 5).
    EXPECT_EQ(m.Transform({1, 1, 1}), CTreeVector(4, 6, 8));
    CTreeMatrix i;
    EXPECT_EQ(m * i, m);
    EXPECT_EQ((m + i) - i, m);
    CTreeMatrix u;
    u.Scale(5);
    EXPECT_EQ(u.Transform({1, 2, 3}), CTreeVector(5, 10, 15));
}

TEST(TreeMathTest, LookAtPutsTheTargetDownMinusZ) {
    CTreeMatrix view;
    // The up vector has length 3, so the orthonormal check below also proves that its length does
    // not leak into the view.
    view.LookAt({10, 5, 0}, {10, 5, -20}, {0, 3, 0});
    const CTreeVector eye = view.Transform({10, 5, 0});
    EXPECT_NEAR(eye.Length(), 0.0f, 1e-5);
    const CTreeVector t = view.Transform({10, 5, -20});
    EXPECT_NEAR(t.x, 0, 1e-5);
    EXPECT_NEAR(t.y, 0, 1e-5);
    EXPECT_NEAR(t.z, -20, 1e-5);
    // Orthonormal upper 3x3.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            float d = 0;
            for (int k = 0; k < 3; ++k) d += view.m[k][a] * view.m[k][b];
            EXPECT_NEAR(d, a == b ? 1.0f : 0.0f, 1e-5);
        }
}

TEST(TreeMathTest, BoxOperations) {
    CTreeBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    // The empty box is inside out, so the first Grow replaces both corners with the point.
    EXPECT_EQ(empty.min.x, 3.4028235e38f);
    EXPECT_EQ(empty.max.y, -3.4028235e38f);
    CTreeBox b;
    b.Grow(CTreeVector(1, 2, 3));
    EXPECT_EQ(b.min, CTreeVector(1, 2, 3));
    EXPECT_EQ(b.max, CTreeVector(1, 2, 3));
    b.Grow(CTreeBox({-1, 0, 0}, {3, 4, 5}));
    EXPECT_EQ(b.min, CTreeVector(-1, 0, 0));
    EXPECT_EQ(b.max, CTreeVector(3, 4, 5));
    // The extents are 4, 4 and 5, hence 13 / 3.
    EXPECT_FLOAT_EQ(b.AverageExtent(), 13.0f / 3.0f);
    EXPECT_EQ(b.Centre(), CTreeVector(1, 2, 2.5f));
    CTreeBox inner({0, 1, 1}, {2, 3, 4});
    EXPECT_TRUE(inner.IsInside(b));
    EXPECT_FALSE(b.IsInside(b));  // strict on every side
    b.Scale(2.0f);
    // Scaling keeps the centre (1, 2, 2.5) and doubles the half extents (2, 2, 2.5) to (4, 4, 5).
    EXPECT_EQ(b.min, CTreeVector(-3, -2, -2.5f));
    EXPECT_EQ(b.max, CTreeVector(5, 6, 7.5f));
    b.Translate({1, 1, 1});
    EXPECT_EQ(b.min, CTreeVector(-2, -1, -1.5f));
    CTreeMatrix t;
    t.Translate(0, 10, 0);
    b.Transform(t);
    EXPECT_EQ(b.min.y, 9.0f);
}

TEST(TreeMathTest, RandomFloatUsesTheFifteenBitGenerator) {
    CrtSrand(7);
    for (int i = 0; i < 1000; ++i) {
        const float f = treemath::RandomFloat(2.0f, 4.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 4.0f);
    }
    // Seeding twice with 7 makes both draws the same number, so the mapping can be checked: 0
    // gives the lower bound and 32767 the upper one, both included.
    CrtSrand(7);
    const int r = CrtRand();
    CrtSrand(7);
    EXPECT_FLOAT_EQ(treemath::RandomFloat(0.0f, 1.0f), r / 32767.0f);
}
