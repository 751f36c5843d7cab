// Rays into the battle: the terrain, the water plane and the objects standing on the cells the
// ray crosses.
#include <algorithm>
#include <cmath>

#include "Engine/Terrain/Field.h"
#include "Rts/BaseObject.h"
#include "Rts/Mapa.h"

namespace {

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

// Takes the direction as given, without normalising it: every distance in the hit is a true
// length, while positions are found with a parameter t in units of d. The two are converted
// through the length of d.
int C_Mapa::IntersectRay(const T_Ray& ray, float maxDistance, T_RayHit* hit, const T_RayFilter& filter,
                         bool boxMode) const {
    if (!hit) return kRayNoRecord;
    hit->distance = maxDistance;
    hit->valid = 1;
    hit->object = nullptr;
    int result = kRayNothing;
    const float* o = ray.origin;
    const float* d = ray.direction;
    const bool field = m_field && IField::IsLiveField(m_field);
    if ((filter.flags & kRayTerrain) && field) {
        const vector3<float> r[2] = {{d[0], d[1], d[2]}, {o[0], o[1], o[2]}};
        vector3<float> point{0, 0, 0}, normal{0, 1, 0};
        if (m_field->IntersectRay(r, maxDistance, &point, &normal)) {
            const float distance = Length(point.x - o[0], point.y - o[1], point.z - o[2]);
            // The terrain's hit is measured again from its point, and one at or beyond maxDistance
            // is dropped.
            if (distance < hit->distance && distance < maxDistance) {
                hit->point[0] = point.x, hit->point[1] = point.y, hit->point[2] = point.z;
                hit->normal[0] = normal.x, hit->normal[1] = normal.y, hit->normal[2] = normal.z;
                hit->distance = distance;
                result = kRayHitTerrain;
            }
        }
    }
    const float water = GetWaterHeight();
    if ((filter.flags & kRayWater) && field && water > 0.0f && d[1] != 0.0f) {
        const float t = (water - o[1]) / d[1];
        const float scale = Length(d[0], d[1], d[2]);
        // For d = (1.732, -1, 0), of length 2, and water 20 below the origin, t is 20 and the
        // distance 40.
        const float distance = t * scale;
        if (t >= 0.0f && distance < hit->distance && distance < maxDistance) {
            hit->point[0] = o[0] + d[0] * t, hit->point[1] = water, hit->point[2] = o[2] + d[2] * t;
            hit->normal[0] = 0.0f, hit->normal[1] = 1.0f, hit->normal[2] = 0.0f;
            hit->distance = distance;
            result = kRayHitWater;
        }
    }
    if (!(filter.flags & kRayObjects) || m_cells.empty()) return result;

    // The walk's limit: the nearest hit so far and a little beyond, for objects standing over it.
    float limit = hit->distance + 10.0f;
    // The floor avoids a division by zero: with a zero direction the walk starts and ends in the
    // origin's cell.
    const float dirLength = std::max(Length(d[0], d[1], d[2]), 1e-6f);
    const T_Cell start = CellOf(o[0], o[2]);
    const T_Cell end = CellOf(o[0] + d[0] / dirLength * limit, o[2] + d[2] / dirLength * limit);
    const int minX = std::min(start.x, end.x), maxX = std::max(start.x, end.x);
    const int minZ = std::min(start.z, end.z), maxZ = std::max(start.z, end.z);
    // The box round both ends misses the grid, so no cell on the line can hold anything.
    if (minX >= m_sizeX || maxX < 0 || minZ >= m_sizeZ || maxZ < 0) return result;
    bool entered = false;
    const CRTSBaseObject* previous = nullptr;
    std::vector<CRTSBaseObject*> candidates;
    WalkLine(start.x, start.z, end.x, end.z, [&](int x, int z) {
        const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
        // Outside the grid there is no cell height to read; the origin's own height leaves just
        // the horizontal distance in the test below.
        const float ground = IsValidCell(x, z) ? GetCellHeight(x, z) : o[1];
        if (Length(cx - o[0], ground - o[1], cz - o[2]) >= limit + 1.5f) return false;
        // A ray may start off the map, so cells outside are passed over until the grid is entered;
        // once it has been, the first cell outside ends the search.
        if (!IsValidCell(x, z)) return !entered;
        entered = true;
        CollectRayCandidates(x, z, &candidates);
        for (CRTSBaseObject* object : candidates) {
            if (object == previous) continue;
            previous = object;
            float distance = 0.0f, normal[3] = {0, 1, 0};
            // An object must beat both the walk's limit and the hit so far, since the limit starts
            // 10 beyond that hit.
            if (!object->IntersectRay(d, o, limit, filter.modelMask, boxMode, &distance, normal) || distance >= limit ||
                distance >= hit->distance)
                continue;
            // Back from a true length to the parameter of the unnormalised direction, or the point
            // would lie off by the length of d.
            const float t = distance / dirLength;
            hit->point[0] = o[0] + d[0] * t, hit->point[1] = o[1] + d[1] * t, hit->point[2] = o[2] + d[2] * t;
            std::copy(normal, normal + 3, hit->normal);
            hit->distance = distance;
            hit->object = object;
            // From the first object hit on, the extra 10 is gone and the walk stops close behind
            // the nearest object.
            limit = distance;
            result = kRayHitObject;
        }
        return true;
    });
    return result;
}

// Empties the list first, so one vector can serve the whole walk. In pick mode the cell's eight
// neighbours are gathered too, so an object listed on several of them can appear more than once;
// cells off the grid add nothing.
void C_Mapa::CollectRayCandidates(int x, int z, std::vector<CRTSBaseObject*>* out) const {
    out->clear();
    if (!m_pickMode) {
        if (IsValidCell(x, z)) m_cells[Index(x, z)].CollectObjects(out);
        return;
    }
    for (int i = x - 1; i <= x + 1; ++i)
        for (int j = z - 1; j <= z + 1; ++j)
            if (const T_MapCell* cell = GetCell(i, j)) cell->CollectObjects(out);
}
