// The territory under a point or a ray on the campaign globe: the campaign world, campaign units,
// ships and the campaign battle scene find territories through these.
#pragma once

#include "Comun/Primitives.h"
#include "Comun/Vector.h"

class GlobeModel;
class ITerritoryMap;

// The territory number of the territory map at the geolocation of the point (0 when none).
int GetTerritoryIdAtPoint(const vector3<float>& point);
int GetTerritoryIdAtPoint(const ITerritoryMap& map, const vector3<float>& point);

// Intersects the ray with the globe model; -1 on a miss, else the hit point into point (may be
// null) and the territory number at its geolocation.
int GetTerritoryIdAtRay(const T_Ray& ray, vector3<float>* point);
int GetTerritoryIdAtRay(const ITerritoryMap& map, const GlobeModel& model, const T_Ray& ray, vector3<float>* point);
