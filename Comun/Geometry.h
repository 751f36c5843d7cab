// Free helpers on the math records: comparisons, angles, plane, ray, box and sphere tests, matrix
// builders and a ballistic launch velocity. Angles are radians; headings turn about the y axis.
#pragma once

#include <cmath>
#include <memory>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

namespace geometry {
inline constexpr float TWO_PI = 6.2831855f;
inline constexpr float PI = 3.1415927f;
inline constexpr float HALF_PI = 1.5707964f;
inline constexpr float THREE_HALF_PI = 4.712389f;
// Denominators below this are treated as parallel.
inline constexpr float PARALLEL_EPSILON = 0.00001f;
// Largest polygon ClipPolygonByPlanes takes or builds at any step.
inline constexpr int MAX_CLIP_POINTS = 20;
}  // namespace geometry

inline bool Equal(float a, float b, float epsilon) { return epsilon > std::fabs(a - b); }

inline bool EqualVector3(const vector3<float>& a, const vector3<float>& b, float epsilon) {
    return epsilon > std::fabs(a.x - b.x) && epsilon > std::fabs(a.y - b.y) && epsilon > std::fabs(a.z - b.z);
}

inline float Distance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline float Clamp(float value, float min, float max) {
    if (min > value) return min;
    if (value > max) return max;
    return value;
}

// Wraps into [0, 2π]; exactly 2π is left alone, only larger magnitudes are folded.
inline void NormalizeAngle(float& angle) {
    if (std::fabs(angle) > geometry::TWO_PI) {
        const float turns = angle * 0.15915494f;
        angle = (turns - std::trunc(turns)) * geometry::TWO_PI;
    }
    if (angle < 0.0f) angle += geometry::TWO_PI;
}

namespace geometry::detail {
// Heading of (s, c) = (side, forward) components over the length of the whole vector.
inline float HeadingOf(float side, float forward, float length) {
    float s = 0.0f;
    float c = 1.0f;
    if (length > 1e-6f) {
        s = side / length;
        c = forward / length;
    }
    float angle;
    if (std::fabs(s) < 0.00001f) {
        angle = c >= 0.0f ? 0.0f : PI;
    } else if (std::fabs(c) < 0.00001f) {
        angle = s > 0.0f ? HALF_PI : THREE_HALF_PI;
    } else {
        angle = std::atan2(s, c);
    }
    NormalizeAngle(angle);
    return angle;
}
}  // namespace geometry::detail

// Heading about the y axis, atan2(x, z), in [0, 2π); a vertical or zero vector gives 0.
inline float VectorAngleY(const vector3<float>& v) { return geometry::detail::HeadingOf(v.x, v.z, v.Length()); }

// The same about the x axis: atan2(y, z).
inline float VectorAngleX(const vector3<float>& v) { return geometry::detail::HeadingOf(v.y, v.z, v.Length()); }

// p · M with the fourth column ignored (no division by w). out may be p.
inline void TransformPoint(vector3<float>& out, const vector3<float>& p, const T_Matrix44& m) {
    const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
    const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
    const float z = p.x * m.m13 + p.y * m.m23 + p.z * m.m33 + m.m43;
    out.x = x;
    out.y = y;
    out.z = z;
}

inline plane3<float> PlaneFromPointNormal(const vector3<float>& normal, const vector3<float>& point) {
    return {normal.x, normal.y, normal.z, -Dot(normal, point)};
}

// The line through the ray meets the plane anywhere along it (t may be negative). Nothing is
// written when they are parallel.
inline bool IntersectLinePlane(const T_Ray& ray, const plane3<float>& plane, vector3<float>* point = nullptr,
                               float* t = nullptr) {
    const vector3<float> n = plane.Normal();
    const float denominator = Dot(n, ray.direction);
    if (std::fabs(denominator) <= geometry::PARALLEL_EPSILON) return false;
    const float along = -(Dot(n, ray.origin) + plane.d) / denominator;
    if (point) *point = ray.origin + ray.direction * along;
    if (t) *t = along;
    return true;
}

// As IntersectLinePlane, but only in front of the origin (t = 0 counts).
inline bool IntersectRayPlane(const T_Ray& ray, const plane3<float>& plane, vector3<float>* point = nullptr) {
    const vector3<float> n = plane.Normal();
    const float denominator = Dot(n, ray.direction);
    if (std::fabs(denominator) <= geometry::PARALLEL_EPSILON) return false;
    const float along = -(Dot(n, ray.origin) + plane.d) / denominator;
    if (along < 0.0f) return false;
    if (point) *point = ray.origin + ray.direction * along;
    return true;
}

// Face codes of IntersectRayBox.
enum : int {
    BOX_FACE_NONE = 0,
    BOX_FACE_TOP = 1,     // y = max.y
    BOX_FACE_BOTTOM = 2,  // y = min.y
    BOX_FACE_MAX_Z = 3,
    BOX_FACE_MIN_Z = 4,
    BOX_FACE_MIN_X = 5,
    BOX_FACE_MAX_X = 6,
    BOX_FACE_INSIDE = 7,  // the origin lies inside; the point is the origin
};

// The face of an axis-aligned box the ray enters first, or BOX_FACE_INSIDE.
int IntersectRayBox(const T_BBox2& box, const T_Ray& ray, vector3<float>* point = nullptr);

// The nearest face hit of a box given by its corners (which may be rotated). Corners must be in the
// order GetBoxCorners gives for a maximum-first box, so the face normals point outwards. A box flat
// along one axis (a quad) is hit where the ray meets its rectangle; flatter boxes are never hit.
bool RayBoxIntersection(const T_BBox8& box, const T_Ray& ray, vector3<float>* point = nullptr);

// The nearest hit in front of the origin (from inside, the exit point) and the unit normal there.
// A tangent ray, a zero direction or a zero radius misses.
bool IntersectRaySphere(const T_Ray& ray, const vector3<float>& center, float radius, vector3<float>* point = nullptr,
                        vector3<float>* normal = nullptr);

// Segments A–B and C–D in the xz plane (y ignored; only point->x and point->z are written).
// Collinear segments give the midpoint of A–B.
bool IntersectSegmentsXZ(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c,
                         const vector3<float>& d, vector3<float>* point = nullptr);

// Unbounded lines through A, B and through C, D in the xz plane; the point has y = 0.
bool IntersectLinesXZ(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c,
                      const vector3<float>& d, vector3<float>& point);

// The part of a convex polygon on the positive side of every plane, as a new array. Polygons of
// more than geometry::MAX_CLIP_POINTS points, at the start or after any plane, are refused.
bool ClipPolygonByPlanes(const plane3<float>* planes, int planeCount, const vector3<float>* points, int pointCount,
                         std::unique_ptr<vector3<float>[]>& outPoints, int& outCount);

// Unit normal (p2 − p1) × (p3 − p1); a degenerate triangle gives the normal (0, 0, 1).
plane3<float> PlaneFromThreePoints(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3);

// Corners 0..3 at the first corner's y (the top face for a maximum-first box), 4..7 at the second's.
T_BBox8 GetBoxCorners(const T_BBox2& box);

// The axis-aligned box around the eight transformed corners.
T_BBox2 TransformBox(const T_BBox2& box, const T_Matrix44& m);

// Rx(ax) · Ry(ay) · Rz(az).
void BuildRotationMatrix(T_Matrix44& out, float ax, float ay, float az);

// T(t) · S(s): a point is first moved by t, then scaled by s.
void BuildTranslationScaleMatrix(const vector3<float>& t, const vector3<float>& s, T_Matrix44& out);

// The powers of two around value (at least 2); true when value is one. Values above 2^30 give
// previous = next = 2^30 and false.
bool NextPowerOfTwo(int value, int* previous = nullptr, int* next = nullptr);

// Launch velocity that reaches `to` from `from` under gravity 9.8 when the flight lasts distance /
// speed. False, with a zero velocity, when the speed is not positive or the points coincide.
bool ComputeBallisticVelocity(const vector3<float>& from, const vector3<float>& to, float speed,
                              vector3<float>& velocity);

// Heading and pitch of a direction turned by an orientation: pitch 0 is level, −π/2 straight up.
void GetDirectionAngles(const vector3<float>& direction, const _TQUATERNION& orientation, float& heading,
                        float& pitch);
