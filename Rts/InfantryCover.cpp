/*
 * Answers questions of position for one soldier or vehicle and keeps no state between calls.
 * FindCoverPoint asks the map for the objects around the soldier, keeps the nearest building and
 * pushes a point out of it along the direction away from the threat. ChooseAvoidBulletSteps cuts a
 * line with a circle in the ground plane and gives two opposite points. Their results go out
 * through pointers that may be null, and a false return leaves them unwritten.
 */
#include "Rts/InfantryCover.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"

namespace {

// A share of the whole width, not of half: with a box 10 wide centred on its position and the
// threat straight along x, the point lies 7 out, 2 past the wall.
constexpr float kCoverBoxShare = 0.7f;
constexpr float kStandingTime = 100.0f;

}  // namespace

bool FindCoverPoint(const vector3<float>& soldier, const vector3<float>& threat, float maxDistance,
                    vector3<float>* cover, C_RTSBuilding** chosen) {
    if (!std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
    std::vector<CRTSBaseObject*> objects;
    // The cap keeps the cast to int in range, and rounding up keeps the fraction: 12.3 asks for
    // 13.
    const int radius = static_cast<int>(std::ceil(std::min(maxDistance, 4096.0f)));
    C_Mapa::GetInstancePtr()->GetScenarioObjectsInRadius(soldier.x, soldier.z, radius, &objects);
    C_RTSBuilding* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (CRTSBaseObject* object : objects) {
        C_RTSBuilding* building = RTSCasts::GetBuilding(object);
        if (!building) continue;
        const vector3<float>& p = building->GetPositionVector();
        const float d = std::sqrt((p.x - soldier.x) * (p.x - soldier.x) + (p.y - soldier.y) * (p.y - soldier.y) +
                                  (p.z - soldier.z) * (p.z - soldier.z));
        // Ties go to the building met first (lowest cells, then list order).
        if (d < best) {
            best = d;
            nearest = building;
        }
    }
    if (!nearest) return false;
    const vector3<float>& p = nearest->GetPositionVector();
    vector3<float> v{p.x - threat.x, p.y - threat.y, p.z - threat.z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A threat at the building's own position gives no direction, so positive z stands in rather
    // than a division by nearly zero.
    v = length < 0.000001f ? vector3<float>{0.0f, 0.0f, 1.0f} : vector3<float>{v.x / length, v.y / length, v.z / length};
    float hi[3], lo[3];
    float width = 0.0f, depth = 0.0f;
    if (nearest->GetWorldBounds(hi, lo)) {
        width = hi[0] - lo[0];
        depth = hi[2] - lo[2];
    }
    // Without world bounds width and depth are 0 and only the height moves, by one unit at most.
    if (cover) *cover = {p.x + kCoverBoxShare * width * v.x, p.y + v.y, p.z + kCoverBoxShare * depth * v.z};
    if (chosen) *chosen = nearest;
    return true;
}

bool ChooseAvoidBulletSteps(const vector3<float>& soldier, const T_AvoidBulletThreat& threat, float distance,
                            vector3<float>* first, vector3<float>* second) {
    const vector3<float> d{threat.position.x - soldier.x, threat.position.y - soldier.y, threat.position.z - soldier.z};
    // A quarter turn in the ground plane: a threat 10 ahead along z gives s = (10, 0, 0).
    vector3<float> s{d.z, d.y, -d.x};
    float along;
    if (threat.vehicle) {
        if (!threat.aimOnPositiveSide) s = {-s.x, -s.y, -s.z};
        along = distance;
    } else {
        // Where the line through the soldier along s meets the circle around the goal position.
        const float ox = soldier.x - threat.goalPosition.x, oz = soldier.z - threat.goalPosition.z;
        // Soldier and goal both at the origin, the threat 10 ahead and distance 5 give a = 100, b
        // = 0, c = -25 and roots of -0.5 and 0.5; the tie takes 0.5, which is 5 metres, then 6
        // with the extra one.
        const float a = s.x * s.x + s.z * s.z;
        const float b = 2.0f * (ox * s.x + oz * s.z);
        const float c = ox * ox + oz * oz - distance * distance;
        const float disc = b * b - 4.0f * a * c;
        if (!(a > 0.0f) || disc < 0.0f) return false;
        const float root = std::sqrt(disc);
        const float t1 = (-b - root) / (2.0f * a), t2 = (-b + root) / (2.0f * a);
        // In units of s; the nearer root, one metre further out.
        const float t = std::fabs(t1) < std::fabs(t2) ? t1 : t2;
        const float scale = std::sqrt(a);
        along = t * scale;
        along += along < 0.0f ? -1.0f : 1.0f;
    }
    const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    if (!(length > 0.0f)) return false;
    s = {s.x / length, s.y / length, s.z / length};
    if (first) *first = {soldier.x + s.x * along, soldier.y + s.y * along, soldier.z + s.z * along};
    if (second) *second = {soldier.x - s.x * along, soldier.y - s.y * along, soldier.z - s.z * along};
    return true;
}

bool IsVehicleApproaching(const vector3<float>& vehicle, const vector3<float>& waypoint, float speed, float limitSeconds) {
    const float dx = waypoint.x - vehicle.x, dy = waypoint.y - vehicle.y, dz = waypoint.z - vehicle.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A vehicle backing up to its waypoint comes on as much as one driving forward.
    const float pace = std::fabs(speed);
    // The sign of the speed is gone by here: 30 away at -10 is 3 seconds. A speed that is not
    // finite counts as standing.
    const float time = pace > 0.0f && std::isfinite(pace) ? distance / pace : kStandingTime;
    return time < limitSeconds;
}
