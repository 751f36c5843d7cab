// The road of a battle map: one polyline across the map along the easiest ground, kept out of the
// water, written as "Roads.txt" for the path painter and the path tests.
#pragma once

#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"

namespace mapgen {

struct T_RoadPoint {
    float x = 0, z = 0;      // world units: x along rows, z along a row
    float width = 0;         // world units
    float opacity = 1.0f;    // 0..1
};

struct T_Road {
    int detailId = 3;        // the detail id the painter writes under the road
    std::vector<T_RoadPoint> points;
};

// Deterministic: the same plan and map give the same roads. A map too small, or too wet, for a
// road of two points gets none.
std::vector<T_Road> PlanRoads(const T_MapPlan& plan, const T_MapData& map);

// "Roads.txt": see data/Recipes/Maps/README.txt.
std::string RoadsFileText(const T_MapPlan& plan, const std::vector<T_Road>& roads);
// Reads what RoadsFileText writes; false with a reason (line number) on anything else.
bool ParseRoadsText(const std::string& text, std::vector<T_Road>* roads, std::string* why);

// Squared distance from (x, z) to the nearest road segment, and the half width there; a large
// distance when there is no road.
float RoadDistanceSquared(const std::vector<T_Road>& roads, float x, float z, float* halfWidth);

}  // namespace mapgen
