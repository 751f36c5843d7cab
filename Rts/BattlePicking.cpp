// What lies under a pixel of the battle view: the ground, a point along the view ray, the object
// under the cursor, the terrain alone.
#include <cfloat>
#include <cmath>

#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"

namespace {

// Null when there is no current scene, so callers must check before using it.
const C_Camera* PickCamera() {
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

// Copies the camera's ray into the map's own ray type. On false the ray is left unset and must not
// be used.
bool PixelRay(int x, int y, C_Mapa::T_Ray* ray) {
    const C_Camera* camera = PickCamera();
    if (!camera) return false;
    T_Ray view;
    camera->GetPickRay(&view, x, y);
    ray->direction[0] = view.direction.x, ray->direction[1] = view.direction.y, ray->direction[2] = view.direction.z;
    ray->origin[0] = view.origin.x, ray->origin[1] = view.origin.y, ray->origin[2] = view.origin.z;
    return true;
}

vector3<float> HitPoint(const C_Mapa::T_RayHit& hit) { return {hit.point[0], hit.point[1], hit.point[2]}; }

// Finite reach for picks that ask for terrain alone, and the cap used when the map has no cells.
constexpr float kTerrainReach = 100000000.0f;

// A reach that ends a little past where the ray leaves the grid: the terrain and the objects
// lie over the grid, and the cell walk must not run on towards the largest float.
float ReachOverGrid(const C_Mapa& map, const C_Mapa::T_Ray& ray, float reach) {
    if (map.GetSizeX() <= 0 || map.GetSizeZ() <= 0) return std::fmin(reach, kTerrainReach);
    float enter = 0.0f, leave = 0.0f;
    // A ray that never crosses the grid gets reach 0. Otherwise an unlimited request is cut down:
    // with the exit at 350 the walk stops at 370.
    if (!map.GetRayGridSpan(ray, &enter, &leave)) return 0.0f;
    return std::fmin(reach, leave + 20.0f);
}

}  // namespace

bool C_RTSControl::GetCameraPosition(vector3<float>* eye) {
    const C_Camera* camera = PickCamera();
    if (!camera) return false;
    *eye = camera->GetPosition();
    return true;
}

// Tries the terrain first and then a horizontal plane, so a pixel beyond the map's edge can still
// give a point.
bool C_RTSControl::PickGroundPoint(int x, int y, vector3<float>* point) {
    C_Mapa::T_Ray ray;
    if (!PixelRay(x, y, &ray)) return false;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    C_Mapa::T_RayHit hit;
    C_Mapa::T_RayFilter terrain;
    terrain.flags = C_Mapa::kRayTerrain;
    if (map->IntersectRay(ray, kTerrainReach, &hit, terrain, false) == C_Mapa::kRayHitTerrain) {
        *point = HitPoint(hit);
        return true;
    }
    // Off the terrain: the level of the camera's target.
    const float level = PickCamera()->GetTarget().y;
    // A nearly level ray would divide by almost zero and put the point absurdly far away.
    if (std::fabs(ray.direction[1]) < 1e-9f) return false;
    // With the eye at height 50, the level at 10 and a direction y of -0.5, t is 80.
    const float t = (level - ray.origin[1]) / ray.direction[1];
    // A negative t means the plane lies behind the eye. Writing the test negated rejects NaN too.
    if (!(t >= 0.0f) || !std::isfinite(t)) return false;
    *point = {ray.origin[0] + ray.direction[0] * t, level, ray.origin[2] + ray.direction[2] * t};
    return true;
}

bool C_RTSControl::PointAlongRay(int x, int y, float distance, vector3<float>* point) {
    C_Mapa::T_Ray ray;
    // Without a camera the point is the origin and the result is still true, so the return value
    // does not tell the two cases apart.
    if (!PixelRay(x, y, &ray)) {
        *point = {0.0f, 0.0f, 0.0f};
        return true;
    }
    *point = {ray.origin[0] + ray.direction[0] * distance, ray.origin[1] + ray.direction[1] * distance,
              ray.origin[2] + ray.direction[2] * distance};
    return true;
}

void C_RTSControl::PickUnderCursor(T_PickRequest* request) {
    IBattleKeyServices& keys = BattleKeyServices();
    request->object = nullptr;
    // In this mode just the object and kind are written; point, cell and distance keep what the
    // request held before.
    if (keys.GetCameraMode() == 3) {
        request->kind = C_Mapa::kRayNothing;
        return;
    }
    int x = request->x, y = request->y;
    // A -1 in either coordinate replaces both with the cursor's position.
    if (x == -1 || y == -1) keys.GetCursorPosition(&x, &y);
    C_Mapa::T_Ray ray;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    C_Mapa::T_RayHit hit;
    int kind = C_Mapa::kRayNothing;
    if (PixelRay(x, y, &ray)) {
        // The map is shared, so its pick mode is switched on for this one query and then put back
        // to what it was.
        const bool pickMode = map->GetPickMode();
        map->SetPickMode(true);
        kind = map->IntersectRay(ray, ReachOverGrid(*map, ray, FLT_MAX), &hit, C_Mapa::T_RayFilter{}, false);
        map->SetPickMode(pickMode);
    }
    request->kind = kind;
    // Without a hit the point is the origin, and the cell below is computed from it. Callers must
    // check the kind before using either.
    request->point = kind > C_Mapa::kRayNothing ? HitPoint(hit) : vector3<float>{0.0f, 0.0f, 0.0f};
    const C_Mapa::T_Cell cell = C_Mapa::CellOf(request->point.x, request->point.z);
    request->cellX = cell.x;
    request->cellZ = cell.z;
    // Distance is written for object hits alone; after a terrain hit it still holds its earlier
    // value.
    if (kind == C_Mapa::kRayHitObject) {
        request->distance = hit.distance;
        request->object = hit.object;
    }
}

// Unlike PickGroundPoint there is no fallback plane: a ray that misses the terrain gives false and
// leaves the point alone.
bool C_RTSControl::PickTerrainPoint(int x, int y, vector3<float>* point, float offset) {
    C_Mapa::T_Ray ray;
    if (!PixelRay(x, y, &ray)) return false;
    C_Mapa::T_RayHit hit;
    C_Mapa::T_RayFilter terrain;
    terrain.flags = C_Mapa::kRayTerrain;
    if (C_Mapa::GetInstancePtr()->IntersectRay(ray, kTerrainReach, &hit, terrain, false) <= C_Mapa::kRayNothing)
        return false;
    *point = HitPoint(hit);
    // The offset runs along the surface normal, not straight up. On flat ground with normal (0, 1,
    // 0), an offset of 2 raises y by 2.
    if (offset != 0.0f) {
        point->x += hit.normal[0] * offset;
        point->y += hit.normal[1] * offset;
        point->z += hit.normal[2] * offset;
    }
    return true;
}
