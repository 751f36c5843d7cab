/*
 * Resolves a globe point or a ray to a territory id by passing the position to TerritoryAtPoint.
 * The overloads without a map argument use the textures manager singleton as the map.
 */
#include "Manager/Globe/TerritoryLookup.h"

#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryMap.h"

int GetTerritoryIdAtPoint(const ITerritoryMap& map, const vector3<float>& point) { return TerritoryAtPoint(map, point); }

int GetTerritoryIdAtPoint(const vector3<float>& point) {
    CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    if (!textures) return 0;
    return TerritoryAtPoint(*textures, point);
}

int GetTerritoryIdAtRay(const ITerritoryMap& map, const GlobeModel& model, const T_Ray& ray, vector3<float>* point) {
    vector3<float> hit;
    // A miss leaves point unwritten.
    if (!model.IntersectRay(ray, &hit)) return -1;
    if (point) *point = hit;
    return TerritoryAtPoint(map, hit);
}

int GetTerritoryIdAtRay(const T_Ray& ray, vector3<float>* point) {
    CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    GlobeModel* model = GetGlobeModel();
    // Without a map the ray is still tested, so the caller gets the hit point and can tell a miss
    // (-1) from a hit (0).
    if (!textures) {
        vector3<float> hit;
        if (!model->IntersectRay(ray, &hit)) return -1;
        if (point) *point = hit;
        return 0;
    }
    return GetTerritoryIdAtRay(*textures, *model, ray, point);
}
