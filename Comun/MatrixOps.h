// Matrix, plane and vector routines in the Direct3D conventions: row vectors (p' = p · M), a
// left-handed view looking down +z and clip depths from 0 at the near plane to w at the far plane.
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Vector.h"

namespace matrix_ops {

T_Matrix44 Transpose(const T_Matrix44& m);
// The inverse of m; false (and out untouched) when m is singular. out may be m.
bool Inverse(T_Matrix44& out, const T_Matrix44& m);

T_Matrix44 RotationX(float angle);
T_Matrix44 RotationY(float angle);
T_Matrix44 RotationZ(float angle);
// Roll about z, then pitch about x, then yaw about y.
T_Matrix44 RotationYawPitchRoll(float yaw, float pitch, float roll);
// The view of an eye at eye looking at target, the reference up direction up.
T_Matrix44 LookAtLH(const vector3<float>& eye, const vector3<float>& target, const vector3<float>& up);
// fovY is the full vertical angle; aspect is width / height.
T_Matrix44 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// (p, 1) · m divided by the resulting w.
vector3<float> TransformCoord(const vector3<float>& p, const T_Matrix44& m);
// (v, 0) · m: a direction, no translation.
vector3<float> TransformNormal(const vector3<float>& v, const T_Matrix44& m);
// (a, b, c, d) · m, the plane as a row 4-vector (give the inverse transpose to carry a plane).
plane3<float> TransformPlane(const plane3<float>& plane, const T_Matrix44& m);
// Scales the plane so that its normal has unit length; a zero normal leaves it as it is and answers
// false.
bool NormalizePlane(plane3<float>& plane);
// The plane through three points, normal (p2 - p1) x (p3 - p1) normalised.
plane3<float> PlaneFromPoints(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3);

}  // namespace matrix_ops
