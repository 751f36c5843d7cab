/*
 * Fits a sphere around a box, a triangle or a list of points, or carries an existing one through a
 * matrix. The work is done in the constructors, which set the public centre and radius directly;
 * nothing is cached, so both may be changed later.
 */
#include "Engine/Render/BoundingSphere.h"

#include <cmath>
#include <cstring>

#include "Comun/MatrixOps.h"
#include "Services/Log.h"

namespace S3D {

Sphere::Sphere(const BoundingBox& box) {
    center = (box.min + box.max) * 0.5f;
    // Any corner would do, since the eight corners of a box are equally far from its centre.
    radius = (box.max - center).Length();
}

Sphere::Sphere(const vector3<float>& a, const vector3<float>& b, const vector3<float>& c) {
    const float third = 0.33333334f;
    center = {(a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third};
    const float ra = (a - center).Length();
    const float rb = (b - center).Length();
    const float rc = (c - center).Length();
    radius = ra > rb ? ra : rb;
    if (rc > radius) radius = rc;
}

// The radius is set to 0 up front because the early returns would otherwise leave the member's
// default of 1.
Sphere::Sphere(const float* points, int count, int strideBytes) : radius(0.0f) {
    if (count < 0 || (count > 0 && !points) || (strideBytes != 12 && strideBytes != 16)) {
        ZR_LOG(LOG_LEVEL_ERROR, "S3D::Sphere::Sphere", "Bad point list (%d points, stride %d)", count, strideBytes);
        return;
    }
    if (count == 0) return;
    // The stride is turned into floats: 16 bytes make a step of 4, so point 2 starts at float 8.
    const int step = strideBytes / static_cast<int>(sizeof(float));
    auto at = [&](int i) {
        const float* p = points + static_cast<long>(i) * step;
        return vector3<float>{p[0], p[1], p[2]};
    };
    int best0 = 0, best1 = 0;
    // Starting below zero lets the first pair, a point with itself, win: a single point gives a
    // sphere of radius 0 at that point. The search compares every pair, so its cost grows with the
    // square of count.
    float bestSq = -1.0f;
    for (int i = 0; i < count; ++i) {
        const vector3<float> pi = at(i);
        for (int j = 0; j < count; ++j) {
            const float sq = (at(j) - pi).LengthSq();
            if (sq > bestSq) {
                bestSq = sq;
                best0 = i;
                best1 = j;
            }
        }
    }
    const vector3<float> p0 = at(best0);
    const vector3<float> p1 = at(best1);
    center = (p0 + p1) * 0.5f;
    radius = std::sqrt(bestSq) * 0.5f;
}

Sphere::Sphere(const Sphere& sphere, const T_Matrix44& matrix)
    : center(matrix_ops::TransformCoord(sphere.center, matrix)), radius(sphere.radius) {}

}  // namespace S3D
