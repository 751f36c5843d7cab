// The picking ray of the battle interface: the terrain, the water plane and the boxes of the
// objects standing on the cells the ray crosses.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Terrain/Field.h"
#include "Rts/BaseObject.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"

namespace {

float PickLength(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

// Clips the ray to the grid's rectangle, one axis at a time and in x and z only; height plays no
// part. The results are distances along the normalised ray, written only on success.
bool C_Mapa::GetRayGridSpan(const T_Ray& ray, float* enter, float* leave) const {
    if (m_sizeX <= 0 || m_sizeZ <= 0) return false;
    const float* o = ray.origin;
    const float length = PickLength(ray.direction[0], ray.direction[1], ray.direction[2]);
    // The negated test also turns away a NaN length, which a plain length <= 0 would let through.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    // Starting at 0 makes a ray from inside the grid enter at 0, and a grid wholly behind the
    // origin fails the t0 > t1 test.
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    const float bounds[2][2] = {{0.0f, static_cast<float>(m_sizeX)}, {0.0f, static_cast<float>(m_sizeZ)}};
    const float origin[2] = {o[0], o[2]};
    const float direction[2] = {ray.direction[0] / length, ray.direction[2] / length};
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = bounds[axis][0], hi = bounds[axis][1];
        // A ray parallel to this axis's borders is between them for its whole length or not at
        // all, and dividing by its direction would blow up.
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < lo || origin[axis] > hi) return false;
            continue;
        }
        // With lo 0, hi 100, origin -20 and direction 0.5, the borders are met at 40 and 240; a
        // negative direction meets them in the other order, hence the swap.
        float a = (lo - origin[axis]) / direction[axis];
        float b = (hi - origin[axis]) / direction[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    *enter = t0;
    *leave = t1;
    return true;
}

// Terrain, water and objects are tried in turn against hit->distance, which shrinks with the hits,
// so a later stage has to be nearer to replace an earlier one. valid is 1 even when nothing is
// hit: the return value tells what was found.
int C_Mapa::PickRay(const T_Ray& ray, float maxDistance, T_RayHit* hit, const T_RayFilter& filter,
                    CRTSBaseObject* target, bool onlyPickable) const {
    if (!hit) return kRayNoRecord;
    hit->distance = maxDistance;
    hit->valid = 1;
    hit->object = nullptr;
    int result = kRayNothing;
    const float length = PickLength(ray.direction[0], ray.direction[1], ray.direction[2]);
    if (!(length > 0.0f) || !std::isfinite(length)) return result;
    const float d[3] = {ray.direction[0] / length, ray.direction[1] / length, ray.direction[2] / length};
    const float* o = ray.origin;
    const bool field = m_field && IField::IsLiveField(m_field);

    if ((filter.flags & kRayTerrain) && field) {
        const vector3<float> r[2] = {{d[0], d[1], d[2]}, {o[0], o[1], o[2]}};
        vector3<float> point{0, 0, 0}, normal{0, 1, 0};
        if (m_field->IntersectRay(r, maxDistance, &point, &normal)) {
            hit->point[0] = point.x, hit->point[1] = point.y, hit->point[2] = point.z;
            hit->normal[0] = normal.x, hit->normal[1] = normal.y, hit->normal[2] = normal.z;
            hit->distance = PickLength(point.x - o[0], point.y - o[1], point.z - o[2]);
            result = kRayHitTerrain;
        }
    }
    const float water = GetWaterHeight();
    const bool waterDrawn = (C_RTSControl::GetInstancePtr()->GetRenderFlags() & ~1u) != 0;
    // A level ray has no single crossing with the water plane and would divide by zero.
    if ((filter.flags & kRayWater) && field && waterDrawn && water > 0.0f && d[1] != 0.0f) {
        // d has unit length, so t is already the distance: from height 30 down to water at 10 with
        // d[1] = -0.5 it is 40.
        const float t = (water - o[1]) / d[1];
        if (t >= 0.0f && t < hit->distance && t < maxDistance) {
            hit->point[0] = o[0] + d[0] * t, hit->point[1] = water, hit->point[2] = o[2] + d[2] * t;
            hit->normal[0] = 0.0f, hit->normal[1] = 1.0f, hit->normal[2] = 0.0f;
            hit->distance = t;
            result = kRayHitWater;
        }
    }

    // Keeps the object only when strictly nearer than the hit so far, so the first of two equal
    // hits stays.
    auto record = [&](CRTSBaseObject* object) {
        float distance = 0.0f, normal[3] = {0, 1, 0};
        if (!object->IntersectRay(d, o, hit->distance, filter.modelMask, true, &distance, normal)) return;
        if (!(distance < hit->distance) || distance < 0.0f) return;
        hit->point[0] = o[0] + d[0] * distance, hit->point[1] = o[1] + d[1] * distance,
        hit->point[2] = o[2] + d[2] * distance;
        std::copy(normal, normal + 3, hit->normal);
        hit->distance = distance;
        hit->object = object;
    };

    float enter = 0.0f, leave = 0.0f;
    if ((filter.flags & kRayObjects) && !m_cells.empty() && GetRayGridSpan(ray, &enter, &leave)) {
        // Objects stand above the ground they are on: a little beyond the nearest hit still counts.
        const float slack = 10.0f;
        leave = std::min(leave, hit->distance + slack);
        if (enter <= leave) {
            auto cellAt = [&](float t) {
                // At the far border the position can equal m_sizeX, one past the last cell; the
                // clamp brings it back.
                const int x = std::clamp(static_cast<int>(o[0] + d[0] * t), 0, m_sizeX - 1);
                const int z = std::clamp(static_cast<int>(o[2] + d[2] * t), 0, m_sizeZ - 1);
                return T_Cell{x, z};
            };
            const T_Cell from = cellAt(enter), to = cellAt(leave);
            // The floor keeps the divisions below finite for a ray that points straight up or
            // down.
            const float horizontal = std::max(PickLength(d[0], 0.0f, d[2]), 1e-6f);
            const CRTSBaseObject* previous = nullptr;
            std::vector<CRTSBaseObject*> candidates;
            WalkLine(from.x, from.z, to.x, to.z, [&](int x, int z) {
                // Past the nearest hit (the cell's nearest point along the ray) nothing nearer stands.
                const float cx = static_cast<float>(x) + 0.5f - o[0], cz = static_cast<float>(z) + 0.5f - o[2];
                // Ray length at which the ray is level with the cell's centre: with d = (0.6,
                // -0.8, 0) and a centre 6 ahead in x, 3.6 / 0.36 = 10.
                const float along = (cx * d[0] + cz * d[2]) / (horizontal * horizontal);
                if (along - 1.5f / horizontal > hit->distance + slack) return false;
                candidates.clear();
                if (m_pickMode) {
                    for (int i = x - 1; i <= x + 1; ++i)
                        for (int j = z - 1; j <= z + 1; ++j)
                            if (const T_MapCell* cell = GetCell(i, j)) cell->CollectObjects(&candidates);
                } else {
                    // No bounds check here: the walk relies on both its ends having been clamped
                    // to the grid.
                    m_cells[Index(x, z)].CollectObjects(&candidates);
                }
                for (CRTSBaseObject* object : candidates) {
                    // Skips only a repeat that comes straight after itself. Any other repeat is
                    // tested again and fails in record, being no nearer than its own hit.
                    if (object == previous) continue;
                    previous = object;
                    if (onlyPickable && !object->IsPickable()) continue;
                    record(object);
                }
                return true;
            });
        }
    }
    // The target is tried even when its cell is off the walk, objects are filtered out or it is
    // not pickable, but it must still be nearer than the hit so far.
    if (target && target != hit->object) record(target);
    return hit->object ? kRayHitObject : result;
}
