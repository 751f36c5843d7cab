// Models, cameras and a reference frustum test shared by the tree tests.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeMath.h"
#include "Engine/Terrain/TreeMatrix.h"

namespace treetest {

// A model known by its box only.
inline std::unique_ptr<CSpeedTreeWrapper> MakeModel(int index, const float box[6]) {
    auto model = std::make_unique<CSpeedTreeWrapper>();
    model->SetModelBox(box);
    model->SetModelIndex(index);
    return model;
}

// View (row vectors, camera looking down -z of its frame) from eye to target.
inline void MakeView(const CTreeVector& eye, const CTreeVector& target, float view[16]) {
    CTreeMatrix m;
    m.LookAt(eye, target, {0, 1, 0});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) view[r * 4 + c] = m.m[r][c];
}

// Right-handed perspective in row-vector form, clip z from -w to w.
inline void MakeProjection(float fovDegrees, float aspect, float zn, float zf, float proj[16]) {
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    for (int i = 0; i < 16; ++i) proj[i] = 0.0f;
    proj[0] = f / aspect;
    proj[5] = f;
    proj[10] = (zf + zn) / (zn - zf);
    proj[11] = -1.0f;
    proj[14] = 2.0f * zf * zn / (zn - zf);
}

// The six planes of view x projection, each normalised, by the usual row/column sums.
struct Frustum {
    float planes[6][4];
    Frustum(const float view[16], const float proj[16]) {
        float m[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += static_cast<double>(view[r * 4 + k]) * proj[k * 4 + c];
                m[r][c] = static_cast<float>(s);
            }
        const int column[6] = {2, 2, 0, 0, 1, 1};
        const float sign[6] = {1, -1, -1, 1, 1, -1};
        for (int i = 0; i < 6; ++i) {
            for (int r = 0; r < 4; ++r) planes[i][r] = m[r][3] + sign[i] * m[r][column[i]];
            const float l = std::sqrt(planes[i][0] * planes[i][0] + planes[i][1] * planes[i][1] + planes[i][2] * planes[i][2]);
            for (float& v : planes[i]) v /= l;
        }
    }
    bool Sphere(float x, float y, float z, float r) const {
        for (const auto& p : planes)
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < -r) return false;
        return true;
    }
};

// Every instance of every model a brute-force test would draw in 3D: its own sphere in the view
// and detail left at its (fast) distance.
inline std::vector<const CTreeInstance*> BruteForceVisible(const std::vector<CTreeInstance>& trees, const Frustum& f,
                                                           const float eye[3], float lodFar) {
    std::vector<const CTreeInstance*> out;
    for (const CTreeInstance& t : trees) {
        const float* p = t.GetPosition();
        const float dx = p[0] - eye[0], dy = p[1] - eye[1], dz = p[2] - eye[2];
        if (!(treemath::ApproxSqrt(dx * dx + dy * dy + dz * dz) < lodFar)) continue;
        if (!f.Sphere(p[0], t.GetCentreHeight(), p[2], t.GetModel()->GetBoundingRadius() * t.GetScale())) continue;
        out.push_back(&t);
    }
    return out;
}

}  // namespace treetest
