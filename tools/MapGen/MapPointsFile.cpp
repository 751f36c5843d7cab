/*
 * Works out where a battle can take place on a generated map and puts the result into XML text.
 * BattleFreeCells marks the cells that are neither too steep nor too deep; PlanSpecialPoints
 * narrows them to roomy dry land, picks a seed near the middle, spreads out from it and moves the
 * start and army targets to the nearest land reached. The grids share one layout, cell (x, z) at x
 * * nz + z, so an index from one fits the others. The two text functions only format what they are
 * given.
 */
#include "tools/MapGen/MapPointsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>

#include "tools/MapGen/Grass.h"

namespace mapgen {

namespace {

// The battle's frame; maps too small for it (the tests' sizes) keep a quarter of their cells.
int Border(int cells) { return cells >= 2 * kBattleBorder + 32 ? kBattleBorder : std::max(0, cells / 4); }

// The terrain's normal y over one cell: from the two triangles' slopes at the centre.
float NormalY(const T_MapData& map, float x, float z) {
    const float dx = TerrainHeightAt(map, x + 0.5f, z) - TerrainHeightAt(map, x - 0.5f, z);
    const float dz = TerrainHeightAt(map, x, z + 0.5f) - TerrainHeightAt(map, x, z - 0.5f);
    // The unscaled normal is (-dx, 1, -dz), so its y after scaling is one over its length. Flat
    // ground gives 1, and a rise of one unit a cell along x gives 1 / sqrt(2), about 0.71.
    return 1.0f / std::sqrt(dx * dx + 1.0f + dz * dz);
}

struct Grid {
    int nx = 0, nz = 0;
    std::vector<bool> cells;
    // A cell outside the grid reads as false, so neighbour loops need no bounds test of their own.
    // Writes index cells directly and have to stay inside.
    bool At(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz && cells[std::size_t(x) * nz + z]; }
};

// The cell of `good` nearest to (tx, tz); the target itself when none is.
std::array<int, 2> Nearest(const Grid& good, int tx, int tz) {
    long long best = std::numeric_limits<long long>::max();
    std::array<int, 2> at{tx, tz};
    for (int x = 0; x < good.nx; ++x)
        for (int z = 0; z < good.nz; ++z) {
            if (!good.At(x, z)) continue;
            const long long d = (long long)(x - tx) * (x - tx) + (long long)(z - tz) * (z - tz);
            // Only a smaller distance replaces the choice, so of equally near cells the one with
            // the lowest x, then the lowest z, is kept.
            if (d < best) best = d, at = {x, z};
        }
    return at;
}

T_SpecialPoints::Point PointAt(const T_MapData& map, int x, int z) {
    // The indexes name a cell's low corner; the half moves the point to the cell's centre.
    const float wx = static_cast<float>(x) + 0.5f, wz = static_cast<float>(z) + 0.5f;
    return {wx, TerrainHeightAt(map, wx, wz), wz};
}

}  // namespace

std::vector<bool> BattleFreeCells(const T_MapPlan& plan, const T_MapData& map) {
    // Cells lie between samples, so 2049 samples make 2048 cells a side. An empty map gives 0, not
    // -1.
    const int nx = std::max(0, map.rows - 1), nz = std::max(0, map.columns - 1);
    const int m = Border(std::min(nx, nz));
    const float water = static_cast<float>(plan.waterHeight);
    std::vector<bool> free(std::size_t(nx) * nz, false);
    for (int x = m; x < nx - m + 1; ++x)
        for (int z = m; z < nz - m + 1; ++z) {
            const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
            const float h = TerrainHeightAt(map, cx, cz);
            // Shallow water leaves a cell free, and depth counts only when the plan has water.
            free[std::size_t(x) * nz + z] =
                NormalY(map, cx, cz) >= kBattleSteepestNormalY && !(plan.water && water - h > kBattleDeepestWater);
        }
    return free;
}

T_SpecialPoints PlanSpecialPoints(const T_MapPlan& plan, const T_MapData& map) {
    T_SpecialPoints points;
    Grid free{std::max(0, map.rows - 1), std::max(0, map.columns - 1), BattleFreeCells(plan, map)};
    if (free.nx <= 0 || free.nz <= 0) return points;
    const int m = Border(std::min(free.nx, free.nz));
    const float water = static_cast<float>(plan.waterHeight);
    // Good land: free, dry with a margin, and flat all round, so a unit set down there can move.
    Grid land{free.nx, free.nz, std::vector<bool>(free.cells.size(), false)};
    for (int x = 0; x < free.nx; ++x)
        for (int z = 0; z < free.nz; ++z) {
            bool ok = TerrainHeightAt(map, x + 0.5f, z + 0.5f) > water + 0.5f;
            // The 5 x 5 block around the cell has to be free, so cells within two of the grid's
            // edge never qualify. The first miss ends both loops.
            for (int dx = -2; ok && dx <= 2; ++dx)
                for (int dz = -2; ok && dz <= 2; ++dz) ok = free.At(x + dx, z + dz);
            land.cells[std::size_t(x) * free.nz + z] = ok;
        }
    // With no good land at all this is the middle cell itself; nothing is left for the later
    // searches either, so starts and armies then stay on their targets.
    const auto seed = Nearest(land, free.nx / 2, free.nz / 2);
    points.seed = PointAt(map, seed[0], seed[1]);
    // What the fill from the seed reaches, as the battle fills it: eight neighbours.
    Grid reached{free.nx, free.nz, std::vector<bool>(free.cells.size(), false)};
    std::deque<std::array<int, 2>> queue{seed};
    // Cells are marked when they are queued, not when they are taken out, so none enters the queue
    // twice.
    reached.cells[std::size_t(seed[0]) * free.nz + seed[1]] = true;
    while (!queue.empty()) {
        const auto [x, z] = queue.front();
        queue.pop_front();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const int i = x + dx, j = z + dz;
                if (!free.At(i, j) || reached.At(i, j)) continue;
                reached.cells[std::size_t(i) * free.nz + j] = true;
                queue.push_back({i, j});
            }
    }
    Grid reachedLand{free.nx, free.nz, land.cells};
    // Drops land that the seed cannot reach over free cells, such as an island behind deep water,
    // so no side is set down cut off from the other.
    for (std::size_t i = 0; i < land.cells.size(); ++i) reachedLand.cells[i] = land.cells[i] && reached.cells[i];
    const int lo = m, hiX = free.nx - m, hiZ = free.nz - m;
    // A sixth of the playable side, but at least one cell. With lo 4 and hiX 12 the inset is 1,
    // and the starts aim at x 5 and 11.
    const int insetX = std::max(1, (hiX - lo) / 6), insetZ = std::max(1, (hiZ - lo) / 6);
    const std::array<std::array<int, 2>, 4> starts = {{{lo + insetX, lo + insetZ},
                                                       {hiX - insetX, hiZ - insetZ},
                                                       {lo + insetX, hiZ - insetZ},
                                                       {hiX - insetX, lo + insetZ}}};
    for (int i = 0; i < 4; ++i) {
        const auto at = Nearest(reachedLand, starts[i][0], starts[i][1]);
        points.start[i] = PointAt(map, at[0], at[1]);
    }
    // Listed round the rectangle, each sharing a side with the next, and not moved to better
    // ground as the starts are.
    const std::array<std::array<int, 2>, 4> corners = {{{lo, lo}, {lo, hiZ}, {hiX, hiZ}, {hiX, lo}}};
    for (int i = 0; i < 4; ++i) points.corners[i] = PointAt(map, corners[i][0], corners[i][1]);
    const std::array<std::array<int, 2>, 2> armies = {{{(lo + hiX) / 2, lo + insetZ}, {(lo + hiX) / 2, hiZ - insetZ}}};
    for (int i = 0; i < 2; ++i) {
        const auto at = Nearest(reachedLand, armies[i][0], armies[i][1]);
        points.randomArmy[i] = PointAt(map, at[0], at[1]);
    }
    if (plan.water) {
        Grid sea{free.nx, free.nz, std::vector<bool>(free.cells.size(), false)};
        bool any = false;
        for (int x = lo; x < hiX; ++x)
            for (int z = lo; z < hiZ; ++z) {
                const bool deep = water - TerrainHeightAt(map, x + 0.5f, z + 0.5f) >= kNavalDepth;
                sea.cells[std::size_t(x) * free.nz + z] = deep;
                any = any || deep;
            }
        // With no deep cell Nearest would hand back its target, which may be dry, so no naval
        // point is added. Otherwise there are always four, and some may fall on the same cell.
        if (any)
            for (const auto& target : starts) {
                const auto at = Nearest(sea, target[0], target[1]);
                // The height is the water level; PointAt would give the sea bed.
                points.naval.push_back({at[0] + 0.5f, water, at[1] + 0.5f});
            }
    }
    return points;
}

std::string SpecialPointsText(const T_SpecialPoints& p) {
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<SpecialPoints>\r\n";
    char line[256];
    auto add = [&](const char* element, int type, const T_SpecialPoints::Point& at) {
        // A negative type leaves the attribute out.
        if (type >= 0)
            std::snprintf(line, sizeof line, "  <%s type=\"%d\" posX=\"%.2f\" posY=\"%.2f\" posZ=\"%.2f\"/>\r\n", element,
                          type, at[0], at[1], at[2]);
        else
            std::snprintf(line, sizeof line, "  <%s posX=\"%.2f\" posY=\"%.2f\" posZ=\"%.2f\"/>\r\n", element, at[0],
                          at[1], at[2]);
        text += line;
    };
    for (int i = 0; i < 4; ++i) add("StartPoint", i, p.start[i]);
    for (const auto& c : p.corners) add("TrajectoriesCorner", -1, c);
    add("GameZoneSeed", -1, p.seed);
    for (int i = 0; i < 2; ++i) add("RandomArmy", i, p.randomArmy[i]);
    for (const auto& n : p.naval) add("NavalPoint", -1, n);
    text += "</SpecialPoints>\r\n";
    return text;
}

std::string InitialNationsText(const std::array<int, 2>& nations, const std::array<int, 2>& unitsPerNation,
                               std::size_t trees, std::size_t buildings,
                               std::size_t scenarioElements, std::size_t infantry, std::size_t vehicles,
                               std::size_t aircraft) {
    char text[768];
    // The arguments follow the order of the format, not that of the parameters, where trees and
    // buildings come first. The counts share one type, so a swapped pair would compile and only
    // show in the file.
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                  "<factions number=\"2\">\r\n"
                  "  <faction id=\"%d\" numUnits=\"%d\"/>\r\n"
                  "  <faction id=\"%d\" numUnits=\"%d\"/>\r\n"
                  "  <relation idNacion1=\"%d\" idNacion2=\"%d\" relation_status=\"3\"/>\r\n"
                  "  <objects_information infantry_units=\"%zu\" vehicle_units=\"%zu\" air_units=\"%zu\" buildings=\"%zu\" "
                  "scenario_elements=\"%zu\" trees=\"%zu\"/>\r\n"
                  "</factions>\r\n",
                  nations[0], unitsPerNation[0], nations[1], unitsPerNation[1], nations[0], nations[1], infantry, vehicles, aircraft, buildings, scenarioElements,
                  trees);
    return text;
}

}  // namespace mapgen
