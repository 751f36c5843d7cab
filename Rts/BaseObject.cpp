#include "Rts/BaseObject.h"

#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicObject.h"

bool CRTSBaseObject::IntersectRay(const float direction[3], const float origin[3], float maxDistance, int modelMask,
                                  bool boxMode, float* distance, float normal[3]) const {
    (void)modelMask;
    CDynamicObject* model = GetModel();
    if (!model) return false;
    const T_Ray ray{{direction[0], direction[1], direction[2]}, {origin[0], origin[1], origin[2]}};
    vector3<float> point, n{0.0f, 1.0f, 0.0f};
    // A unit's body is its box: skinned figures carry no collision geometry.
    if (boxMode || GetUnitClass() >= 0) {
        float hi[3], lo[3];
        if (!GetWorldBounds(hi, lo)) return false;
        const int face = IntersectRayBox(T_BBox2{{hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]}}, ray, &point);
        static constexpr float kFaceNormals[8][3] = {{0, 1, 0},  {0, 1, 0},  {0, -1, 0}, {0, 0, 1},
                                                     {0, 0, -1}, {-1, 0, 0}, {1, 0, 0},  {0, 1, 0}};
        if (face == BOX_FACE_NONE) return false;
        n = {kFaceNormals[face][0], kFaceNormals[face][1], kFaceNormals[face][2]};
    } else if (!model->IntersectRay(ray, maxDistance, &point, &n, nullptr, 1)) {
        return false;
    }
    const float along = (point - ray.origin).Length();
    if (!(along < maxDistance)) return false;
    *distance = along;
    normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
    return true;
}

// The doors, windows and flight routes arrive with the buildings and the aircraft.
void DrawBuildingEntryPoints(C_RTSBuilding* /*building*/, int /*index*/) {}
void DrawAircraftDebugAids(C_RTSAirUnit* /*aircraft*/) {}
