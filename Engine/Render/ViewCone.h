// A viewing cone from an apex around a set of boxes: its look-at matrix, half-angles and depth
// range, as the shadow-map cameras need them.
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Vector.h"
#include "Engine/Render/BoundingBox.h"

namespace S3D {

class Cone {
public:
    Cone() = default;
    virtual ~Cone() = default;

    // Looks along the given direction; the half-angles and depths take in every corner of the boxes
    // carried by matrix.
    void FitToBoxes(const BoundingBox* boxes, int count, const T_Matrix44& matrix, const vector3<float>& apex,
                    const vector3<float>& direction);
    // Looks at the centre of a sphere grown over the carried corners (those with z above 1 are
    // dropped). With no corners left: direction (0, 0, -1), half-angles 0, identity view; the depths
    // keep their values.
    void FitAroundBoxes(const BoundingBox* boxes, int count, const T_Matrix44& matrix, const vector3<float>& apex);

    vector3<float> direction{0.0f, 0.0f, 1.0f};
    vector3<float> apex;
    float halfAngleY = 0.0f;
    float halfAngleX = 0.0f;
    float zNear = 0.001f;
    float zFar = 1.0f;
    T_Matrix44 view = T_Matrix44::Identity();

private:
    void BuildView();
    // Half-angles and depths over points already in view space.
    void Measure(const vector3<float>* viewPoints, int count);
};

}  // namespace S3D
