/*
 * Builds axis-aligned boxes from points, corners or another box, and tests them against rays,
 * segments and planes. Building from points and transforming both start from an inverted box that
 * Take widens point by point. The segment and from-zero tests reduce to IntersectRay, which
 * narrows one parameter interval axis by axis. Plane classification needs just two corners, the
 * farthest along the plane normal and its opposite.
 */
#include "Engine/Render/BoundingBox.h"

#include <cmath>

#include "Comun/MatrixOps.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// Widens lo..hi to take in p.
void Take(vector3<float>& lo, vector3<float>& hi, const vector3<float>& p) {
    // Both bounds are tested separately, without an else, because the first point put into an
    // inverted box has to set both: x = 5 gives lo.x = 5 and hi.x = 5.
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
}

}  // namespace

// Gives a box of zero size with equal corners, unlike the inverted empty box of FromPoints.
void BoundingBox::Clear() {
    min = {};
    max = {};
}

void BoundingBox::FromPoints(const vector3<float>* points, int count) {
    min = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    max = -min;
    if (count < 0 || (count > 0 && !points)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::BoundingBox::FromPoints", "Bad point list (%d points)", count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        Take(min, max, points[i]);
    }
}

// The corners are stored as given; Normalize puts them in order if they may be swapped.
void BoundingBox::FromMinMax(const vector3<float>& minCorner, const vector3<float>& maxCorner) {
    min = minCorner;
    max = maxCorner;
}

// The result is gathered in locals and written last, so out may be this same box.
void BoundingBox::Transform(const T_Matrix44& matrix, BoundingBox& out) const {
    vector3<float> lo{3.3e33f, 3.3e33f, 3.3e33f};
    vector3<float> hi = -lo;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose minimum or maximum per axis: i = 5 takes min.x, max.y and
        // min.z.
        const vector3<float> corner{(i & 1) ? min.x : max.x, (i & 2) ? min.y : max.y, (i & 4) ? min.z : max.z};
        Take(lo, hi, matrix_ops::TransformCoord(corner, matrix));
    }
    out.min = lo;
    out.max = hi;
}

void BoundingBox::Normalize() {
    auto order = [](float& lo, float& hi) {
        if (lo > hi) {
            const float t = lo;
            lo = hi;
            hi = t;
        }
    };
    order(min.x, max.x);
    order(min.y, max.y);
    order(min.z, max.z);
}

bool BoundingBox::IntersectRay(const vector3<float>& origin, const vector3<float>& direction, float tMin,
                               float tMax) const {
    // Entry and exit along one axis; a zero component gives infinities (or NaN on a face, which the
    // comparisons below ignore).
    auto slab = [](float o, float d, float lo, float hi, float& tNear, float& tFar) {
        // The sign of the direction tells which face is met first, which keeps tNear at or below
        // tFar for an ordered box. For a box from 0 to 1, origin -1 and direction 1 give 1 and 2.
        const float entry = d >= 0.0f ? lo : hi;
        const float exit = d >= 0.0f ? hi : lo;
        tNear = (entry - o) / d;
        tFar = (exit - o) / d;
    };
    float tNear = 0.0f, tFar = 0.0f;
    slab(origin.x, direction.x, min.x, max.x, tNear, tFar);
    const float o[2] = {origin.y, origin.z};
    const float d[2] = {direction.y, direction.z};
    const float lo[2] = {min.y, min.z};
    const float hi[2] = {max.y, max.z};
    for (int axis = 0; axis < 2; ++axis) {
        float axisNear = 0.0f, axisFar = 0.0f;
        slab(o[axis], d[axis], lo[axis], hi[axis], axisNear, axisFar);
        // The intervals of two axes do not overlap, so the ray leaves one slab before it enters
        // the other.
        if (tNear > axisFar || tFar < axisNear) return false;
        if (axisNear > tNear) tNear = axisNear;
        if (axisFar < tFar) tFar = axisFar;
    }
    return tMax > tNear && tMin < tFar;
}

bool BoundingBox::IntersectRayFrom0(const vector3<float>& origin, const vector3<float>& direction,
                                    float tMax) const {
    return IntersectRay(origin, direction, 0.0f, tMax);
}

bool BoundingBox::IntersectSegment(const vector3<float>& start, const vector3<float>& end) const {
    vector3<float> direction = end - start;
    const float length = direction.Length();
    if (!(length > 0.0f)) {
        // A point: inside or not.
        return start.x >= min.x && start.x <= max.x && start.y >= min.y && start.y <= max.y && start.z >= min.z &&
               start.z <= max.z;
    }
    // With a unit direction t is a length, so the segment covers 0 to length.
    direction /= length;
    return IntersectRay(start, direction, 0.0f, length);
}

int BoundingBox::ClassifyPlaneDistance(const plane3<float>& plane, float* distance) const {
    // If even the corner farthest along the normal is negative, the whole box is behind. For the
    // plane x - 5 = 0 and x from 0 to 10 the far value is 5 and the near value -5, so the plane
    // cuts the box.
    const vector3<float> far{plane.a >= 0.0f ? max.x : min.x, plane.b >= 0.0f ? max.y : min.y,
                             plane.c >= 0.0f ? max.z : min.z};
    const float farValue = plane.Evaluate(far);
    if (farValue < 0.0f) {
        if (distance) *distance = farValue;
        return PLANE_BEHIND;
    }
    const vector3<float> near{plane.a >= 0.0f ? min.x : max.x, plane.b >= 0.0f ? min.y : max.y,
                              plane.c >= 0.0f ? min.z : max.z};
    const float nearValue = plane.Evaluate(near);
    if (distance) *distance = nearValue;
    return nearValue < 0.0f ? PLANE_CUTS : PLANE_IN_FRONT;
}

int BoundingBox::ClassifyPlane(const plane3<float>& plane) const { return ClassifyPlaneDistance(plane, nullptr); }

}  // namespace S3D
