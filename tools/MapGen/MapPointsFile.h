// The named positions of a battle map, written as "SpecialPoints.xml": four start points (types
// 0..3) near the corners of the playable zone, the four corners of that zone, the game zone's
// seed near the centre, two random-army points and, on a map with sea, four naval points in water
// deep enough for ships. Land points stand on flat dry ground that the battle's passability fill
// reaches from the seed. Also the map's nation list, "RTSInitialNations.xml".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/MapGen/Generator.h"

namespace mapgen {

// The battle blocks this many cells along the low edges (one fewer along the high ones).
constexpr int kBattleBorder = 150;
// What the battle's preprocessing blocks: ground steeper than this normal, water deeper than this.
constexpr float kBattleSteepestNormalY = 0.9f;
constexpr float kBattleDeepestWater = 1.0f;
// Naval points lie in water at least this deep.
constexpr float kNavalDepth = 3.0f;

struct T_SpecialPoints {
    using Point = std::array<float, 3>;
    std::array<Point, 4> start{};
    std::array<Point, 4> corners{};
    Point seed{};
    std::array<Point, 2> randomArmy{};
    std::vector<Point> naval;  // none or four
};

// Cells the battle's preprocessing leaves free: (rows - 1) x (columns - 1), x outer.
std::vector<bool> BattleFreeCells(const T_MapPlan& plan, const T_MapData& map);
T_SpecialPoints PlanSpecialPoints(const T_MapPlan& plan, const T_MapData& map);
std::string SpecialPointsText(const T_SpecialPoints& points);
// The map's two nations (the plan's, in its order) at war with so many units each, and the map's
// object counts (the soldiers, vehicles and aircraft of the objects file among them; ships are
// counted with their nation only).
std::string InitialNationsText(const std::array<int, 2>& nations, const std::array<int, 2>& unitsPerNation,
                               std::size_t trees, std::size_t buildings = 0,
                               std::size_t scenarioElements = 0, std::size_t infantry = 0, std::size_t vehicles = 0,
                               std::size_t aircraft = 0);

}  // namespace mapgen
