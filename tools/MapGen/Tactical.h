// The battle AI's reading of a map: a zone id per cell ("TerrainTacticalData.raw", x-major), the
// choke points between the zones with their connections ("TerrainTacticalData.xml") and the towns,
// clusters of the placed buildings by zone ("TownData.xml").
//
// Zones come from the cells the battle lets ground units enter (the frame, steep ground and deep
// water shut, the bridge deck open, what the fill from the game zone's seed reaches). Open ground,
// far enough from anything impassable, cut into a few sectors a side, makes the cores of the game
// zones (2..59); every passable cell joins the core nearest along the ground. Where two zones meet,
// the band along their border becomes a passage: a gap between two stretches of open ground, an
// approach avenue within one; a river's fords and the bridge are passages of their own. Each
// connected passage is a choke point (60..255) with one connection per zone it touches, so zones
// meet only through their choke points. Impassable cells are 0, passable cells no zone reaches 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/MapGen/MapPointsFile.h"
#include "tools/MapGen/Scenery.h"

namespace mapgen {

namespace tactical {
constexpr int kFirstGameZone = 2, kLastGameZone = 59, kFirstPassZone = 60, kLastPassZone = 255;
constexpr int kPassZoneType = 0, kApproachType = 1, kBridgeType = 2;
}  // namespace tactical

struct T_ZoneConnection {
    int zone = 0;
    int centreX = 0, centreZ = 0;
    float dirToZoneX = 0.0f, dirToZoneZ = 0.0f;  // written as the loader wants it: from the zone
};

struct T_ChokePoint {
    int id = 0;
    int type = tactical::kPassZoneType;
    std::vector<T_ZoneConnection> connections;  // by zone id
};

struct T_TownCluster {
    float centreX = 0.0f, centreZ = 0.0f;
    int size = 0;  // buildings
};

struct T_Town {
    int zone = 0;
    std::vector<T_TownCluster> clusters;  // the largest first
};

struct T_TacticalData {
    int cellsX = 0, cellsZ = 0;
    std::vector<std::uint8_t> zones;  // cellsX * cellsZ, cell (x, z) at x * cellsZ + z
    std::vector<T_ChokePoint> chokePoints;
    std::vector<T_Town> towns;
    int gameZones = 0;
};

// Deterministic: the same map, scenery and seed give the same bytes.
T_TacticalData PlanTacticalData(const T_MapPlan& plan, const T_MapData& map, const T_River& river,
                                const T_Scenery& scenery, const T_SpecialPoints& points);

std::string TacticalDataText(const T_TacticalData& data);
std::string TownDataText(const T_TacticalData& data);

}  // namespace mapgen
