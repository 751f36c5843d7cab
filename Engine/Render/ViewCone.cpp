/*
 * Aims a cone from an apex at a set of boxes and derives its look-at matrix, half-angles and depth
 * range. FitToBoxes is given the direction, while FitAroundBoxes first finds one from the corners.
 * Both normally go on to BuildView, which reads apex and direction, and then to Measure, which
 * needs points already carried by the new view.
 */
#include "Engine/Render/ViewCone.h"

#include <cmath>
#include <vector>

#include "Comun/MatrixOps.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// A null pointer passes when count is 0, so an empty list is valid input and logs nothing.
bool CheckBoxes(const BoundingBox* boxes, int count, const char* function) {
    if (count < 0 || (count > 0 && !boxes)) {
        ZR_LOG(LOG_LEVEL_ERROR, function, "Bad box list (%d boxes)", count);
        return false;
    }
    return true;
}

// Corner bit 0 picks x, bit 1 y, bit 2 z; a set bit picks the minimum.
vector3<float> Corner(const BoundingBox& box, int i) {
    return {(i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y, (i & 4) ? box.min.z : box.max.z};
}

}  // namespace

void Cone::BuildView() {
    // The up vector must not be parallel to the direction, so within about 8 degrees of vertical z
    // replaces y. The 0.99 test expects a direction of length 1.
    const vector3<float> up = std::fabs(direction.y) > 0.99f ? vector3<float>{0.0f, 0.0f, 1.0f}
                                                              : vector3<float>{0.0f, 1.0f, 0.0f};
    view = matrix_ops::LookAtLH(apex, apex + direction, up);
}

void Cone::Measure(const vector3<float>* viewPoints, int count) {
    zNear = 1e32f;
    zFar = 0.0f;
    float largestX = 0.0f;
    float largestY = 0.0f;
    for (int i = 0; i < count; ++i) {
        const vector3<float>& p = viewPoints[i];
        // The ratio is the tangent of the angle off the axis: (1, 2, 4) gives 0.25 and 0.5, and
        // 0.5 becomes about 26.6 degrees.
        const float ax = std::fabs(p.x / p.z);
        const float ay = std::fabs(p.y / p.z);
        if (ax > largestX) largestX = ax;
        if (ay > largestY) largestY = ay;
        if (p.z < zNear) zNear = p.z;
        if (p.z > zFar) zFar = p.z;
    }
    halfAngleX = std::atan2(largestX, 1.0f);
    halfAngleY = std::atan2(largestY, 1.0f);
}

void Cone::FitToBoxes(const BoundingBox* boxes, int count, const T_Matrix44& matrix, const vector3<float>& apexPoint,
                      const vector3<float>& viewDirection) {
    if (!CheckBoxes(boxes, count, "S3D::Cone::FitToBoxes")) count = 0;
    direction = viewDirection;
    direction.Normalize();
    apex = apexPoint;
    BuildView();
    const T_Matrix44 m = matrix * view;
    std::vector<vector3<float>> points;
    points.reserve(static_cast<std::size_t>(count) * 8);
    for (int b = 0; b < count; ++b) {
        for (int i = 0; i < 8; ++i) points.push_back(matrix_ops::TransformCoord(Corner(boxes[b], i), m));
    }
    Measure(points.data(), static_cast<int>(points.size()));
}

void Cone::FitAroundBoxes(const BoundingBox* boxes, int count, const T_Matrix44& matrix,
                          const vector3<float>& apexPoint) {
    if (!CheckBoxes(boxes, count, "S3D::Cone::FitAroundBoxes")) count = 0;
    apex = apexPoint;
    std::vector<vector3<float>> kept;
    kept.reserve(static_cast<std::size_t>(count) * 8);
    for (int b = 0; b < count; ++b) {
        for (int i = 0; i < 8; ++i) {
            // Only matrix is applied here, because the view depends on the direction that these
            // corners decide.
            const vector3<float> p = matrix_ops::TransformCoord(Corner(boxes[b], i), matrix);
            if (p.z > 1.0f) continue;
            kept.push_back(p);
        }
    }
    if (kept.empty()) {
        // No boxes, or every corner dropped: nothing to look at.
        direction = {0.0f, 0.0f, -1.0f};
        halfAngleX = halfAngleY = 0.0f;
        view = T_Matrix44::Identity();
        return;
    }
    vector3<float> center = kept[0];
    float radius = 0.0f;
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const vector3<float> d = kept[i] - center;
        const float dist = d.Length();
        if (dist > radius) {
            // Grows the sphere just enough to take in the point while still holding the old
            // sphere. With radius 5 and a point 7 away, the radius becomes 6 and the centre moves
            // 1 towards the point.
            const float grown = (dist + radius) * 0.5f;
            center += d * ((grown - radius) / dist);
            radius = grown;
        }
    }
    direction = center - apex;
    direction.Normalize();
    BuildView();
    for (vector3<float>& p : kept) p = matrix_ops::TransformCoord(p, view);
    Measure(kept.data(), static_cast<int>(kept.size()));
}

}  // namespace S3D
