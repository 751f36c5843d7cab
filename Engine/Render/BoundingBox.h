// An axis-aligned box of the S3D layer, stored minimum corner first, with the slab ray test and the
// plane classification.
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Vector.h"

namespace S3D {

// Results of ClassifyPlane.
enum : int {
    PLANE_BEHIND = 0,    // wholly on the negative side
    PLANE_IN_FRONT = 1,  // wholly on the positive side
    PLANE_CUTS = 2,
};

struct BoundingBox {
    vector3<float> min;
    vector3<float> max;

    void Clear();
    // Points are 12 bytes apart. No points (or a bad count) leaves the empty box, min above max.
    void FromPoints(const vector3<float>* points, int count);
    void FromMinMax(const vector3<float>& minCorner, const vector3<float>& maxCorner);
    // The box around the eight transformed corners.
    void Transform(const T_Matrix44& matrix, BoundingBox& out) const;
    // Swaps min and max on every axis where min > max.
    void Normalize();

    // Slab test: the ray origin + t · direction meets the box for some t in (tMin, tMax).
    bool IntersectRay(const vector3<float>& origin, const vector3<float>& direction, float tMin, float tMax) const;
    bool IntersectRayFrom0(const vector3<float>& origin, const vector3<float>& direction, float tMax) const;
    bool IntersectSegment(const vector3<float>& start, const vector3<float>& end) const;

    int ClassifyPlane(const plane3<float>& plane) const;
    // As ClassifyPlane; distance receives the value of the last corner evaluated.
    int ClassifyPlaneDistance(const plane3<float>& plane, float* distance) const;
};

static_assert(sizeof(BoundingBox) == 24);

}  // namespace S3D
