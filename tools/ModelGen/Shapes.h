// The parametric shapes of the recipes as triangle lists: positions, normals, one texture set and
// tangents (the direction texture u grows along), already placed by the shape's own offset.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/ModelGen/Recipe.h"

namespace modelgen {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f, v = 0.0f;
    Vec3 tangent;
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// Appends the shape to geometry, placed by its at= and euler=.
void AddShape(const Primitive& shape, Geometry* geometry);

// Rotation matrix (rows) for Euler degrees about x, then y, then z.
std::array<Vec3, 3> EulerMatrix(const Vec3& degrees);

}  // namespace modelgen
