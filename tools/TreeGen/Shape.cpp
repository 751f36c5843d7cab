/*
 * Runs a tree model through the tree runtime and flattens the result into separate bark triangles,
 * leaf cards and the extents of the billboard. ShapeOfModel loads, computes and then reads
 * geometry, in that order, and copies the values it needs out of the runtime's arrays. Only detail
 * level 0 of branches and leaves is used. The small vector functions serve this step and other
 * users of the shape.
 */
#include "tools/TreeGen/Shape.h"

#include <algorithm>
#include <cmath>

#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SptFormat.h"

namespace treegen {

float Dot(T_Vec3 a, T_Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
T_Vec3 Cross(T_Vec3 a, T_Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(T_Vec3 a) { return std::sqrt(Dot(a, a)); }
// A vector of length zero gives straight up instead of dividing by zero.
T_Vec3 Normalised(T_Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1.0f / l) : T_Vec3{0, 1, 0};
}

bool ShapeOfModel(const spt::SptModel& model, T_TreeShape* shape, std::string* why) {
    CSpeedTreeRT tree;
    // The forest computes every model with seed 1 and no transform.
    if (!tree.LoadTree(model) || !tree.Compute(nullptr, 1, true)) {
        *why = std::string("the tree runtime refuses the model: ") + CSpeedTreeRT::GetCurrentError();
        return false;
    }
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry | CSpeedTreeRT::SpeedTree_LeafGeometry);
    T_TreeShape s;
    const auto& b = g.m_sBranches;
    auto vec = [](std::span<const float> a, int i) {
        return T_Vec3{a[static_cast<std::size_t>(i) * 3], a[static_cast<std::size_t>(i) * 3 + 1],
                      a[static_cast<std::size_t>(i) * 3 + 2]};
    };
    if (b.m_nNumLods > 0 && !b.m_aLods.empty()) {
        const std::span<const int> strip = b.m_aLods[0].m_aIndices;
        // Each strip position starts a triangle with the two indices after it. Writing the bound
        // as i + 2 keeps strips shorter than three from underflowing the unsigned size.
        for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
            int k[3] = {strip[i], strip[i + 1], strip[i + 2]};
            if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;  // stitching
            // Winding alternates along a strip: indices 0 1 2 3 give (0,1,2) and then (1,3,2).
            // Parity follows the strip position, so skipped triangles still count.
            if (i & 1) std::swap(k[1], k[2]);
            T_BarkTriangle t;
            for (int c = 0; c < 3; ++c) {
                t.p[c] = vec(b.m_pCoords, k[c]);
                t.n[c] = vec(b.m_pNormals, k[c]);
                t.s[c] = b.m_pDiffuseTexCoords[static_cast<std::size_t>(k[c]) * 2];
                t.t[c] = b.m_pDiffuseTexCoords[static_cast<std::size_t>(k[c]) * 2 + 1];
            }
            s.bark.push_back(t);
        }
    }
    if (g.m_nNumLeafLods > 0 && !g.m_pLeaves.empty()) {
        const auto& l = g.m_pLeaves[0];
        for (int i = 0; i < l.m_nNumLeaves; ++i) {
            T_LeafCard c;
            c.centre = vec(l.m_pCenterCoords, i);
            T_Vec3 n{0, 0, 0};
            // The card gets one normal, the direction of the sum of its four corner normals; if
            // they cancel out, Normalised yields up.
            for (int k = 0; k < 4; ++k) n = n + vec(l.m_pNormals, i * 4 + k);
            c.normal = Normalised(n);
            // Leaves share card descriptions through an index; texture corner k pairs with offset
            // corner k.
            const auto& card = l.m_pCards[l.m_pLeafCardIndices[static_cast<std::size_t>(i)]];
            for (int k = 0; k < 4; ++k) {
                const T_Vec3 o = vec(l.m_pCornerOffsets, i * 4 + k);
                c.offset[k][0] = o.x;
                c.offset[k][1] = o.y;
                c.tex[k][0] = card.m_afTexCoords[2 * k];
                c.tex[k][1] = card.m_afTexCoords[2 * k + 1];
            }
            s.leaves.push_back(c);
        }
    }
    // The runtime's billboard covers its box: half the width is the box's farthest side.
    const float* box = tree.GetBoundingBox();
    // The box is read as minimum x, y, z, then maximum. With x from -2 to 3 and z from -4 to 1,
    // half is 4.
    s.half = std::max({std::fabs(box[0]), std::fabs(box[2]), std::fabs(box[3]), std::fabs(box[5])});
    s.bottom = box[1];
    s.top = box[4];
    // A tree without leaves passes; one without bark or with an empty extent does not.
    if (s.bark.empty() || s.top <= s.bottom || s.half <= 0.0f) {
        *why = "the tree runtime computed no trunk";
        return false;
    }
    *shape = std::move(s);
    return true;
}

}  // namespace treegen
