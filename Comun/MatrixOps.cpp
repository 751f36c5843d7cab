/*
 * Builds 4x4 transforms and applies them to points, directions and planes, without any shared
 * state. Vectors are rows, so a product of matrices applies its left factor first, and the
 * rotation, view and projection builders place their signs and translations to suit. A typical
 * path multiplies a view by a projection and sends points through TransformCoord, while planes
 * need the inverse and transpose first.
 */
#include "Comun/MatrixOps.h"

#include <array>
#include <cmath>

namespace matrix_ops {

T_Matrix44 Transpose(const T_Matrix44& m) {
    const std::array<float, 16> e = m.ToArray();
    std::array<float, 16> t;
    for (int i = 0; i < 4; ++i) {
        // Row i, column j moves to row j, column i: e[1] (m12) lands in t[4] (m21).
        for (int j = 0; j < 4; ++j) t[j * 4 + i] = e[i * 4 + j];
    }
    return T_Matrix44::FromArray(t);
}

bool Inverse(T_Matrix44& out, const T_Matrix44& m) {
    // Cofactor expansion in double precision: view matrices of far-off eyes lose too much in float.
    const std::array<float, 16> f = m.ToArray();
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = f[i];
    double inv[16];
    // inv receives the cofactors already transposed: inv[4], in row 1 and column 0, is the
    // cofactor of a[1], in row 0 and column 1. Dividing by the determinant is then all that
    // remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expansion along the first row reuses four cofactors. For the diagonal (2, 2, 2, 1), inv[0]
    // is 4 and det is 2 * 4 = 8, so r[0] is 0.5.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The test is for exactly zero, so a nearly singular matrix is still inverted, with very large
    // elements.
    if (det == 0.0 || !std::isfinite(det)) return false;
    std::array<float, 16> r;
    for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(inv[i] / det);
    out = T_Matrix44::FromArray(r);
    return true;
}

// A positive quarter turn carries +y to +z.
T_Matrix44 RotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    T_Matrix44 m = T_Matrix44::Identity();
    m.m22 = c;
    m.m23 = s;
    m.m32 = -s;
    m.m33 = c;
    return m;
}

// A positive quarter turn carries +z to +x; the minus sign therefore sits in the first row, unlike
// in the other two rotations.
T_Matrix44 RotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = c;
    m.m13 = -s;
    m.m31 = s;
    m.m33 = c;
    return m;
}

// A positive quarter turn carries +x to +y.
T_Matrix44 RotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = c;
    m.m12 = s;
    m.m21 = -s;
    m.m22 = c;
    return m;
}

T_Matrix44 RotationYawPitchRoll(float yaw, float pitch, float roll) {
    // The leftmost factor acts first. With pitch and yaw both a quarter turn, +z is pitched to -y,
    // and the yaw about y then leaves it there; the reverse order would end at +x.
    return RotationZ(roll) * RotationX(pitch) * RotationY(yaw);
}

T_Matrix44 LookAtLH(const vector3<float>& eye, const vector3<float>& target, const vector3<float>& up) {
    vector3<float> z = target - eye;
    z.Normalize();
    // up must not be parallel to the line of sight, or this product is zero and gives no side
    // axis. For up +y and z +z it is +x.
    vector3<float> x = Cross(up, z);
    x.Normalize();
    // z and x are perpendicular unit vectors, so y needs no normalising.
    const vector3<float> y = Cross(z, x);
    T_Matrix44 m = T_Matrix44::Identity();
    // The axes fill the columns, because the view is the inverse of the eye's own rotation, and
    // that inverse is the transpose.
    m.m11 = x.x, m.m12 = y.x, m.m13 = z.x;
    m.m21 = x.y, m.m22 = y.y, m.m23 = z.y;
    m.m31 = x.z, m.m32 = y.z, m.m33 = z.z;
    // Moves the eye to the origin. An eye at (0, 0, -5) looking along +z gives m43 = 5, so the
    // world origin lies at depth 5.
    m.m41 = -Dot(x, eye), m.m42 = -Dot(y, eye), m.m43 = -Dot(z, eye);
    return m;
}

T_Matrix44 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    // Starts from zeros, not the identity: m44 must stay 0 so that w becomes the view depth
    // through m34.
    T_Matrix44 m;
    m.m11 = yScale / aspect;
    m.m22 = yScale;
    // zNear and zFar must differ. With 1 and 101, m33 is 1.01 and m43 is -1.01: depth 1 gives z =
    // 0, and depth 101 gives z = 101, equal to w.
    m.m33 = zFar / (zFar - zNear);
    m.m34 = 1.0f;
    m.m43 = -zNear * zFar / (zFar - zNear);
    return m;
}

vector3<float> TransformCoord(const vector3<float>& p, const T_Matrix44& m) {
    const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
    const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
    const float z = p.x * m.m13 + p.y * m.m23 + p.z * m.m33 + m.m43;
    const float w = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
    // w must not be 0, as it is under a perspective matrix for a point level with the eye.
    return {x / w, y / w, z / w};
}

vector3<float> TransformNormal(const vector3<float>& v, const T_Matrix44& m) {
    return {v.x * m.m11 + v.y * m.m21 + v.z * m.m31, v.x * m.m12 + v.y * m.m22 + v.z * m.m32,
            v.x * m.m13 + v.y * m.m23 + v.z * m.m33};
}

plane3<float> TransformPlane(const plane3<float>& p, const T_Matrix44& m) {
    return {p.a * m.m11 + p.b * m.m21 + p.c * m.m31 + p.d * m.m41,
            p.a * m.m12 + p.b * m.m22 + p.c * m.m32 + p.d * m.m42,
            p.a * m.m13 + p.b * m.m23 + p.c * m.m33 + p.d * m.m43,
            p.a * m.m14 + p.b * m.m24 + p.c * m.m34 + p.d * m.m44};
}

bool NormalizePlane(plane3<float>& plane) {
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    // Written as a negation so that a NaN length is refused as well.
    if (!(length > 0.0f)) return false;
    const float inv = 1.0f / length;
    plane.a *= inv;
    plane.b *= inv;
    plane.c *= inv;
    // d is scaled along with the normal so the plane stays where it is: (0, 2, 0, -6) becomes (0,
    // 1, 0, -3), still y = 3.
    plane.d *= inv;
    return true;
}

plane3<float> PlaneFromPoints(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3) {
    // The order of the points picks the side the normal faces; swapping p2 and p3 reverses it.
    vector3<float> n = Cross(p2 - p1, p3 - p1);
    n.Normalize();
    // d makes p1 satisfy n · p + d = 0.
    return {n.x, n.y, n.z, -Dot(n, p1)};
}

}  // namespace matrix_ops
