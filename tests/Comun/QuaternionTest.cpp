// The quaternion, ray and vector operations and the scene's conventions they serve: matrices act
// on row vectors, a part turned by an angle a takes the quaternion of half-angle -a/2, and a
// product q1 q2 turns by q1 first, then by q2.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/AffineParts.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

namespace {

constexpr float kQuatPi = 3.14159265f;

void QuatExpectNear(const _TQUATERNION& q, float x, float y, float z, float w, float tolerance = 1e-6f) {
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

void QuatExpectVector(const vector3<float>& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

_TQUATERNION QuatHamilton(const _TQUATERNION& a, const _TQUATERNION& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The quaternion a part gets when it is turned by angle about axis 0 (x), 1 (y) or 2 (z).
_TQUATERNION QuatPartTurn(int axis, float angle) {
    const float s = std::sin(-angle * 0.5f);
    return {axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, std::cos(-angle * 0.5f)};
}

// p · M of the scene matrix of a rotation.
vector3<float> QuatApply(const vector3<float>& p, const _TQUATERNION& q) {
    T_AffineParts parts;
    parts.q = q;
    const T_Matrix44 m = ComposeAffineMatrix(parts);
    return {p.x * m.m11 + p.y * m.m21 + p.z * m.m31, p.x * m.m12 + p.y * m.m22 + p.z * m.m32,
            p.x * m.m13 + p.y * m.m23 + p.z * m.m33};
}

}  // namespace

TEST(QuaternionTest, FromEulerFollowsTheFixedAxes) {
    _TQUATERNION q;
    QuatExpectNear(q.FromEuler(0, 0, 0), 0, 0, 0, 1);
    QuatExpectNear(q.FromEuler(0, kQuatPi, 0), 0, 1, 0, 0);
    // x first, then y, then z: the product qz qy qx.
    const float angles[][3] = {{0.3f, -1.2f, 2.5f}, {-2.0f, 0.7f, 0.1f}, {1.5707964f, 1.5707964f, 0.0f}};
    for (const auto& a : angles) {
        _TQUATERNION qx, qy, qz;
        qx.FromAxisAngle({1, 0, 0}, a[0]);
        qy.FromAxisAngle({0, 1, 0}, a[1]);
        qz.FromAxisAngle({0, 0, 1}, a[2]);
        const _TQUATERNION expected = QuatHamilton(qz, QuatHamilton(qy, qx));
        q.FromEuler(a[0], a[1], a[2]);
        QuatExpectNear(q, expected.x, expected.y, expected.z, expected.w, 1e-6f);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    }
}

TEST(QuaternionTest, RaySetMakesTheDirectionUnit) {
    T_Ray ray;
    ray.Set({0, -2, 0}, {5, 10, 5});
    QuatExpectVector(ray.direction, 0, -1, 0, 0);
    QuatExpectVector(ray.origin, 5, 10, 5, 0);
    // A zero direction stays zero instead of turning into NaN.
    ray.Set({0, 0, 0}, {1, 2, 3});
    QuatExpectVector(ray.direction, 0, 0, 0, 0);
}

TEST(QuaternionTest, NormalizeTakesTheFallbackAsGiven) {
    vector3<float> v{3, 0, 4};
    EXPECT_TRUE(Normalize(v, vector3<float>{0, 0, 5}));
    QuatExpectVector(v, 0.6f, 0, 0.8f);
    v = {0, 0.0000005f, 0};
    EXPECT_FALSE(Normalize(v, vector3<float>{0, 0, 1}));
    QuatExpectVector(v, 0, 0, 1, 0);
    v = {1e-6f, 0, 0};
    EXPECT_FALSE(Normalize(v, vector3<float>{0, 0, 5}));
    QuatExpectVector(v, 0, 0, 5, 0);
}

// A turret turned a quarter to the right points its barrel (+z) along +x; a bank of 30 degrees
// about the flight direction lifts the right wing tip (+x) by sin 30 (worked by hand).
TEST(QuaternionTest, PartTurnsFollowTheSceneConventions) {
    QuatExpectVector(QuatApply({0, 0, 1}, QuatPartTurn(1, kQuatPi / 2)), 1, 0, 0);
    QuatExpectVector(QuatApply({0, 0, 10}, QuatPartTurn(1, kQuatPi / 6)), 5, 0, 8.660254f);
    QuatExpectVector(QuatApply({1, 0, 0}, QuatPartTurn(2, kQuatPi / 6)), 0.866025f, 0.5f, 0);
    // Elevation: a positive turn about x lowers the barrel.
    QuatExpectVector(QuatApply({0, 0, 1}, QuatPartTurn(0, kQuatPi / 6)), 0, -0.5f, 0.866025f);
}

TEST(QuaternionTest, ProductTurnsByTheFirstThenTheSecond) {
    const _TQUATERNION yaw = QuatPartTurn(1, kQuatPi / 2), bank = QuatPartTurn(2, kQuatPi / 6);
    const _TQUATERNION both = QuaternionMultiply(yaw, bank);
    const vector3<float> points[] = {{1, 0, 0}, {0, 0, 1}, {0.3f, -0.4f, 2.0f}};
    for (const vector3<float>& p : points) {
        const vector3<float> stepwise = QuatApply(QuatApply(p, yaw), bank);
        const vector3<float> once = QuatApply(p, both);
        QuatExpectVector(once, stepwise.x, stepwise.y, stepwise.z);
    }
    // Hand-worked: the nose (+z) first yawed to +x, then banked about z, rises with the bank.
    QuatExpectVector(QuatApply({0, 0, 1}, both), 0.866025f, 0.5f, 0);
}

TEST(QuaternionTest, AxesBecomeTheRowsOfTheSceneMatrix) {
    // Flying along +x: the side axis points to -z, up stays up.
    const _TQUATERNION q = QuaternionFromAxes({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    QuatExpectVector(QuatApply({0, 0, 1}, q), 1, 0, 0);
    QuatExpectVector(QuatApply({1, 0, 0}, q), 0, 0, -1);
    // A climbing, turned frame.
    const vector3<float> f{0.6f, 0.8f, 0.0f}, s{0, 0, -1};
    const vector3<float> u = Cross(f, s);
    const _TQUATERNION r = QuaternionFromAxes(s, u, f);
    QuatExpectVector(QuatApply({0, 0, 1}, r), f.x, f.y, f.z);
    QuatExpectVector(QuatApply({0, 1, 0}, r), u.x, u.y, u.z);
}
