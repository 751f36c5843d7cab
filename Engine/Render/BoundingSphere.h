// The bounding sphere of the S3D layer and the ways of fitting one.
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Vector.h"
#include "Engine/Render/BoundingBox.h"

namespace S3D {

class Sphere {
public:
    // Centre 0, radius 1.
    Sphere() = default;
    Sphere(float x, float y, float z, float radius) : center{x, y, z}, radius(radius) {}
    // Centre the box centre, radius the distance to the maximum corner.
    explicit Sphere(const BoundingBox& box);
    // Centre the average of the three, radius the largest distance to a vertex.
    Sphere(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c);
    // The farthest pair of points: centre their midpoint, radius half their distance. strideBytes is
    // 12 (packed positions) or 16; no points, or a bad list, leaves centre 0 and radius 0.
    Sphere(const float* points, int count, int strideBytes);
    // The centre carried by the matrix; the radius is copied unscaled.
    Sphere(const Sphere& sphere, const T_Matrix44& matrix);
    Sphere(const Sphere&) = default;
    Sphere& operator=(const Sphere&) = default;
    virtual ~Sphere() = default;

    vector3<float> center;
    float radius = 1.0f;
};

}  // namespace S3D
