// The collision polygon test exactly as the rule gives it, over every polygon in group and polygon
// order: the reference the fast ray test is checked and measured against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Engine/Render/CollisionMesh.h"

namespace collisionref {

using V3 = vector3<float>;

// Intersects the ray with the plane through each polygon's first corner, tests the point against
// the outline edge by edge and keeps the nearest hit. The out pointers are written without a null
// check, so callers must pass real storage.
inline bool StepByStep(const C_CollisionMesh& mesh, const T_Ray& ray, V3* point, V3* normal,
                       std::uint16_t* attribute, std::uint32_t flags) {
    const std::uint8_t mask = flags & 0xFF;
    if ((mask & mesh.GetKind()) == 0) return false;
    const V3& d = ray.direction;
    const V3& o = ray.origin;
    const std::vector<V3>& p = mesh.GetVertices();
    bool any = false;
    float best = 0.0f;
    for (const T_CollisionGroup& group : mesh.GetGroups()) {
        if ((group.kind & mask) == 0) continue;
        for (const T_CollisionPolygon& polygon : group.polygons) {
            const V3& n = mesh.GetVectors()[polygon.value];
            if (!(flags & 0x100) && !(Dot(n, d) < 0.0f)) continue;
            if (!(std::fabs(Dot(n, d)) > 0.00001f)) continue;
            const float t = (Dot(n, p[polygon.indices[0]]) - Dot(n, o)) / Dot(n, d);
            if (t < 0.0f) continue;
            const V3 h = o + t * d;
            bool inside = true;
            const size_t count = polygon.indices.size();
            for (size_t k = 0; k < count && inside; ++k) {
                const V3& w = p[polygon.indices[k]];
                const V3& b = p[polygon.indices[(k + 1) % count]];
                // For a counter-clockwise outline the cross product points inward: edge (0,0) to
                // (1,0) with normal +z gives (0,1,0). It grows with edge and normal length, so the
                // slack is a true distance only when both are 1.
                inside = !(Dot(Cross(w - b, n), h - w) < -0.00001f);
            }
            if (!inside) continue;
            const float s = (h - o).LengthSq();
            // The strict comparison keeps the earlier polygon when two lie equally far.
            if (!any || s < best) {
                any = true;
                best = s;
                *point = h;
                *normal = n;
                *attribute = group.kind;
            }
        }
    }
    return any;
}

}  // namespace collisionref
