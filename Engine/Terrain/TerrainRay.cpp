// Ray and segment tests against the ground. The walk crosses every patch whose box the ray misses
// in one jump, to where the ray leaves the patch, and marches with a small step only through the
// boxes it meets, halving the step once it has reached the ground. Beyond the near patches it goes
// on over the far terrain with whole steps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"

namespace S3D {

namespace {

constexpr float kDefaultStep = 0.5f;
constexpr float kDefaultMinStep = 0.1f;
// |D.x| and |D.z| at or below this make a vertical ray.
constexpr float kVertical = 0.00001f;
// Height samples one walk may take, whatever it is given: a walk that stops making progress in
// float arithmetic still ends.
constexpr std::int64_t kMaxSamples = std::int64_t(1) << 24;

bool Finite(const vector3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Ray {
    double ox, oy, oz;
    double dx, dy, dz;
    vector3<float> At(double t) const {
        return {float(ox + dx * t), float(oy + dy * t), float(oz + dz * t)};
    }
};

// Narrows [lo, hi] to the parameters where origin + dir * t lies within [low, high]; false when
// nothing is left.
bool Slab(double origin, double dir, double low, double high, double& lo, double& hi) {
    if (dir == 0.0) return origin >= low && origin <= high;
    double a = (low - origin) / dir;
    double b = (high - origin) / dir;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    return lo <= hi;
}

// Parameters [enter, leave] where the ray is inside the patch's box.
bool BoxRange(const Ray& ray, const TERRAIN_PATCH& patch, double& enter, double& leave) {
    enter = -std::numeric_limits<double>::infinity();
    leave = std::numeric_limits<double>::infinity();
    return Slab(ray.ox, ray.dx, patch.boxMin.x, patch.boxMax.x, enter, leave) &&
           Slab(ray.oy, ray.dy, patch.boxMin.y, patch.boxMax.y, enter, leave) &&
           Slab(ray.oz, ray.dz, patch.boxMin.z, patch.boxMax.z, enter, leave);
}

}  // namespace

bool Terrain::IntersectRay(const vector3<float>& origin, vector3<float>& direction, float maxDistance,
                           vector3<float>* hit, vector3<float>* normal) const {
    return IntersectRayStep(origin, direction, maxDistance, hit, normal, kDefaultStep, kDefaultMinStep);
}

bool Terrain::IntersectSegment(const vector3<float>& start, const vector3<float>& end, vector3<float>* hit,
                               vector3<float>* normal) const {
    return IntersectSegmentStep(start, end, hit, normal, kDefaultStep, kDefaultMinStep);
}

bool Terrain::IntersectSegmentStep(const vector3<float>& start, const vector3<float>& end, vector3<float>* hit,
                                   vector3<float>* normal, float step, float minStep) const {
    if (!Finite(start) || !Finite(end)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::IntersectSegmentStep", "Segmento no valido");
        return false;
    }
    vector3<float> direction = end - start;
    const float length = direction.Length();
    // A segment that starts where it ends has no direction: it meets nothing.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    direction /= length;
    return IntersectRayStep(start, direction, length, hit, normal, step, minStep);
}

bool Terrain::IntersectRayStep(const vector3<float>& origin, vector3<float>& direction, float maxDistance,
                               vector3<float>* hit, vector3<float>* normal, float step, float minStep) const {
    const float length = direction.Length();
    if (!Finite(origin) || !(length > 0.0f) || !std::isfinite(length) || std::isnan(maxDistance) ||
        !(step > 0.0f) || !std::isfinite(step) || std::isnan(minStep)) {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::IntersectRayStep", "Rayo no valido");
        return false;
    }
    direction /= length;
    if (!m_heights) return false;

    if (std::fabs(direction.x) <= kVertical && std::fabs(direction.z) <= kVertical) {
        vector3<float> n;
        const float h = GetHeight(origin.x, origin.z, &n);
        if (h < 0.0f) return false;  // off every terrain
        if (hit) *hit = {origin.x, h, origin.z};
        if (normal) *normal = n;
        return true;
    }
    return WalkRay(origin, direction, maxDistance, hit, normal, step, minStep);
}

bool Terrain::WalkRay(const vector3<float>& origin, const vector3<float>& direction, float maxDistance,
                      vector3<float>* hit, vector3<float>* normal, float step, float minStep) const {
    const Ray ray{origin.x, origin.y, origin.z, direction.x, direction.y, direction.z};
    const double limit = maxDistance;
    // Halving stops at the minimum step; a minimum of 0 or below would halve for ever.
    const double finest = std::max<double>(minStep, double(step) / 1048576.0);
    double marchStep = step;
    std::int64_t samples = 0;

    // Where the ray lies over the patch grid.
    const double cell = double(m_patchSize > 1 ? m_patchSize - 1 : 1) * m_xzScale;
    double gridIn = 0.0, gridOut = std::numeric_limits<double>::infinity();
    const bool overGrid = m_patches && m_patchesAcross > 0 && m_patchesDown > 0 &&
                          Slab(ray.ox, ray.dx, 0.0, cell * m_patchesDown, gridIn, gridOut) &&
                          Slab(ray.oz, ray.dz, 0.0, cell * m_patchesAcross, gridIn, gridOut);

    if (overGrid && gridIn < limit) {
        // Patch by patch along the ray (rows along x, columns along z).
        double t = gridIn;
        const vector3<float> first = ray.At(t);
        std::int64_t row = std::clamp<std::int64_t>(std::int64_t(std::floor(first.x / cell)), 0, m_patchesDown - 1);
        std::int64_t column =
            std::clamp<std::int64_t>(std::int64_t(std::floor(first.z / cell)), 0, m_patchesAcross - 1);
        const int rowStep = ray.dx > 0.0 ? 1 : -1;
        const int columnStep = ray.dz > 0.0 ? 1 : -1;
        const double inf = std::numeric_limits<double>::infinity();
        // The last parameter known to lie above the ground; the march goes on from there.
        double above = -inf;
        while (t <= gridOut && t < limit) {
            const double leaveX = ray.dx == 0.0 ? inf : ((row + (rowStep > 0 ? 1 : 0)) * cell - ray.ox) / ray.dx;
            const double leaveZ =
                ray.dz == 0.0 ? inf : ((column + (columnStep > 0 ? 1 : 0)) * cell - ray.oz) / ray.dz;
            const double leave = std::min(leaveX, leaveZ);
            const TERRAIN_PATCH& patch = m_patches[row * m_patchesAcross + column];
            double boxIn, boxOut;
            // The segment from the origin of length maxDistance meets the box.
            if (BoxRange(ray, patch, boxIn, boxOut) && boxIn < limit && boxOut > 0.0) {
                if (above < boxIn) above = std::max(boxIn, 0.0);
                while (above <= boxOut && above <= leave) {
                    if (++samples > kMaxSamples) {
                        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::IntersectRayStep", "Recorrido del rayo sin fin");
                        return false;
                    }
                    const double next = above + marchStep;
                    const vector3<float> p = ray.At(next);
                    const float h = GetHeight(p.x, p.z, nullptr);
                    if (h >= 0.0f && h >= p.y) {
                        if (finest >= marchStep) {
                            if (above >= limit) return false;
                            if (hit) *hit = ray.At(above);
                            // The normal of the last height query: the point found at the ground.
                            if (normal) GetHeight(p.x, p.z, normal);
                            return true;
                        }
                        // The halved step stays for the rest of the walk.
                        marchStep *= 0.5;
                        continue;
                    }
                    above = next;
                    if (above > limit) return false;
                }
            }
            if (leave >= gridOut) break;
            t = leave;
            if (leaveX <= leaveZ) row += rowStep;
            if (leaveZ <= leaveX) column += columnStep;
            if (row < 0 || row >= std::int64_t(m_patchesDown) || column < 0 ||
                column >= std::int64_t(m_patchesAcross)) {
                break;
            }
        }
        if (gridOut >= limit) return false;
    }

    // Over the far terrain: from where the ray leaves the near grid, or from the origin when it
    // never comes over the grid.
    if (!m_farTerrain) return false;
    double t = overGrid && gridIn < limit ? gridOut : 0.0;
    if (!std::isfinite(t)) return false;
    // No far sample lies above this: a rising ray past it meets nothing more.
    const double farTop = 65535.0 * m_farTerrain->GetYScale();
    for (;;) {
        if (++samples > kMaxSamples) {
            ZR_LOG(LOG_LEVEL_WARNING, "S3D::Terrain::IntersectRayStep", "Recorrido del rayo sin fin");
            return false;
        }
        const vector3<float> p = ray.At(t);
        vector3<float> n;
        const float h = m_farTerrain->GetHeight(p.x, p.z, &n);
        if (h < 0.0f) return false;  // outside every terrain
        if (ray.oy + ray.dy * (t + 1.0) <= h) {
            if (t >= limit) return false;
            if (hit) *hit = p;
            if (normal) *normal = n;
            return true;
        }
        t += 1.0;
        if (t > limit) return false;
        if (ray.dy >= 0.0 && ray.oy + ray.dy * t > farTop) return false;
    }
}

}  // namespace S3D
