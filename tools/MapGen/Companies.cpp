/*
 * Turns two start points, a terrain and its scenery into two armies and then into text lines. A
 * grid of open cells is built once and shared by both sides; each soldier or vehicle claims the
 * cells it stands on, so whoever is placed later has to look elsewhere. Fixed tables say which
 * models a side brings and how many, and both the placing and the size sums read them. Aircraft
 * and ships skip the grid and stand directly on their points. The finished list can then be
 * tallied, or written out ahead of the scenery and tree lines.
 */
#include "tools/MapGen/Companies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Comun/Geometry.h"
#include "tools/MapGen/Grass.h"

namespace mapgen {

namespace {

// How far from its place in the rows a soldier may be set down (cells).
constexpr int kSearchRadius = 40;

// A grid of the cells between height samples, so a side of 513 samples has 512 cells. Cells are
// stored x first: cell (x, z) is at x * nz + z, and whatever reads or writes open must use that
// order.
struct T_CompanyGround {
    int nx = 0, nz = 0;
    std::vector<bool> open;  // free, dry, not scenery, not yet given to a soldier
    // Anything off the map counts as closed, so searches may probe past the edges without checking
    // bounds themselves.
    bool Open(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz && open[std::size_t(x) * nz + z]; }
};

// Starts from the cells BattleFreeCells leaves free and only ever closes more of them, by water
// and by scenery.
T_CompanyGround OpenGround(const T_MapPlan& plan, const T_MapData& map, const T_Scenery& scenery) {
    T_CompanyGround ground;
    ground.nx = std::max(0, map.rows - 1);
    ground.nz = std::max(0, map.columns - 1);
    ground.open = BattleFreeCells(plan, map);
    const float water = static_cast<float>(plan.waterHeight);
    for (int x = 0; x < ground.nx; ++x)
        for (int z = 0; z < ground.nz; ++z) {
            const std::size_t i = std::size_t(x) * ground.nz + z;
            if (!ground.open[i]) continue;
            // Measured at the cell's centre, with half a unit to spare: with water at 12, the
            // ground must be higher than 12.5.
            const bool dry = !plan.water || TerrainHeightAt(map, x + 0.5f, z + 0.5f) > water + 0.5f;
            // The scenery grid is consulted only if its z side matches, as the same index would
            // otherwise mean a different cell; the size test covers a grid that is empty or
            // shorter.
            const bool built = scenery.cellsZ == ground.nz && i < scenery.taken.size() && scenery.taken[i];
            ground.open[i] = dry && !built;
        }
    return ground;
}

// The open cell nearest to (tx, tz) within the search radius, ring by ring, whose neighbours within
// clear cells are open too; false when none.
bool NearestOpenCell(const T_CompanyGround& ground, int tx, int tz, int clear, int* cx, int* cz,
                     int radius = kSearchRadius) {
    // With clear = 3 this tests a 7 x 7 square, with clear = 0 just the cell itself.
    auto clearAround = [&](int x, int z) {
        for (int dx = -clear; dx <= clear; ++dx)
            for (int dz = -clear; dz <= clear; ++dz)
                if (!ground.Open(x + dx, z + dz)) return false;
        return true;
    };
    for (int r = 0; r <= radius; ++r) {
        // Squared distance of the best cell in this ring; -1 means none yet, since 0 is a real
        // distance at r = 0.
        long long best = -1;
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                // Keeps only the border of the square, as the inner cells were tried in earlier
                // rings.
                if (std::max(std::abs(dx), std::abs(dz)) != r || !clearAround(tx + dx, tz + dz)) continue;
                const long long d = (long long)dx * dx + (long long)dz * dz;
                // On a tie the first cell scanned stays, which keeps the result the same from run
                // to run.
                if (best >= 0 && d >= best) continue;
                best = d;
                *cx = tx + dx;
                *cz = tz + dz;
            }
        if (best >= 0) return true;
    }
    return false;
}

}  // namespace

// The order decides who stands where: slots 0 to 19 are riflemen, 20 to 24 machine-gunners, 25 to
// 27 snipers, 28 and 29 the mortar team, so the riflemen fill the front rows.
const std::vector<T_CompanyPart>& CompanyParts() {
    static const std::vector<T_CompanyPart> parts = {
        {companies::kRifleman, 20},
        {companies::kMachineGunner, 5},
        {companies::kSniper, 3},
        {companies::kMortarTeam, 2},
    };
    return parts;
}

int CompanySize() {
    int size = 0;
    for (const T_CompanyPart& part : CompanyParts()) size += part.count;
    return size;
}

const std::vector<T_CompanyPart>& VehicleParts() {
    static const std::vector<T_CompanyPart> parts = {
        {companies::kTank, 2, E_CompanyArm::kVehicle},
        {companies::kTruck, 1, E_CompanyArm::kVehicle},
        {companies::kAntiTankGun, 1, E_CompanyArm::kVehicle},
        {companies::kQuadFlak, 1, E_CompanyArm::kVehicle},
    };
    return parts;
}

// Any side other than 0 gets the bombers as well.
const std::vector<T_CompanyPart>& AircraftParts(std::size_t side) {
    static const std::vector<T_CompanyPart> fighters = {{companies::kFighter, 2, E_CompanyArm::kAircraft}};
    static const std::vector<T_CompanyPart> fightersAndBombers = {{companies::kFighter, 2, E_CompanyArm::kAircraft},
                                                                  {companies::kBomber, 2, E_CompanyArm::kAircraft}};
    return side == 0 ? fighters : fightersAndBombers;
}

const std::vector<T_CompanyPart>& ShipParts() {
    static const std::vector<T_CompanyPart> parts = {{companies::kShips[0], 1, E_CompanyArm::kShip},
                                                     {companies::kShips[1], 1, E_CompanyArm::kShip}};
    return parts;
}

// Works through side 0 completely before side 1, so where both want the same cell the first force
// has it. Within a side the lines come out as soldiers, vehicles, aircraft, then ships.
std::vector<T_PlacedUnit> PlaceCompanies(const T_MapPlan& plan, const T_MapData& map, const T_SpecialPoints& points,
                                         const T_Scenery& scenery) {
    std::vector<T_PlacedUnit> units;
    T_CompanyGround ground = OpenGround(plan, map, scenery);
    if (ground.nx <= 0 || ground.nz <= 0) return units;
    for (std::size_t side = 0; side < plan.nations.size(); ++side) {
        const int nation = plan.nations[side];
        const T_SpecialPoints::Point& from = points.start[side];
        // 1 - side picks the opposite start point, which holds for exactly two sides.
        const T_SpecialPoints::Point& to = points.start[1 - side];
        vector3<float> u{to[0] - from[0], 0.0f, to[2] - from[2]};
        // Start points with no horizontal distance between them give no direction, so the force
        // faces along +z instead.
        if (!u.SafeNormalize()) u = {0.0f, 0.0f, 1.0f};
        const vector3<float> across{-u.z, 0.0f, u.x};
        const float heading = VectorAngleY(u);
        // A unit on the cell found nearest to (lateral, back) from the start point: clear is how
        // many cells round it must be open too, and are taken with it.
        auto place = [&](int model, float lateral, float back, int clear, E_CompanyArm arm) {
            const float px = from[0] + across.x * lateral - u.x * back;
            const float pz = from[2] + across.z * lateral - u.z * back;
            int cx = 0, cz = 0;
            const int tx = static_cast<int>(std::floor(px)), tz = static_cast<int>(std::floor(pz));
            // Rough ground near the rows: the nearest room anywhere, then the nearest open cell, so
            // that every unit of the force stands on the map.
            const int anywhere = std::max(ground.nx, ground.nz);
            // The first search stays within 40 cells to hold the formation together; the second
            // reaches across the map with the same clearance.
            if (!NearestOpenCell(ground, tx, tz, clear, &cx, &cz) &&
                !NearestOpenCell(ground, tx, tz, clear, &cx, &cz, anywhere)) {
                // Last resort for a vehicle: one open cell without clear ground round it. A
                // soldier already asked for no clearance, so for him there is nothing left to try
                // and the unit is dropped.
                if (clear == 0 || !NearestOpenCell(ground, tx, tz, 0, &cx, &cz, anywhere)) return;
                // Must match the cell just found, or the loop below would close cells that were
                // never checked and might lie off the map.
                clear = 0;
            }
            for (int dx = -clear; dx <= clear; ++dx)
                for (int dz = -clear; dz <= clear; ++dz) ground.open[std::size_t(cx + dx) * ground.nz + (cz + dz)] = false;
            T_PlacedUnit unit;
            // Nation 3's tank, model 5, becomes 305.
            unit.model = nation * 100 + model;
            unit.x = static_cast<float>(cx) + 0.5f;
            unit.z = static_cast<float>(cz) + 0.5f;
            unit.y = TerrainHeightAt(map, unit.x, unit.z);
            unit.heading = heading;
            unit.nation = nation;
            unit.side = static_cast<int>(side);
            unit.arm = arm;
            units.push_back(unit);
        };
        const int size = CompanySize();
        int slot = 0;
        for (const T_CompanyPart& part : CompanyParts())
            for (int k = 0; k < part.count; ++k, ++slot) {
                // Rows across the way to the enemy, the first row in front.
                const int row = slot / companies::kRowLength;
                // Centres a short last row on its own width. The present 30 soldiers fill five
                // rows of 6, at -7.5 to 7.5 across; with 32, the sixth row would hold two, at -1.5
                // and 1.5.
                const int inRow = std::min(companies::kRowLength, size - row * companies::kRowLength);
                const float lateral = (static_cast<float>(slot % companies::kRowLength) - (inRow - 1) * 0.5f) *
                                    static_cast<float>(companies::kSpacing);
                place(part.model, lateral, static_cast<float>(row * companies::kSpacing), 0, E_CompanyArm::kSoldier);
            }
        // The vehicles in a row behind the soldiers' last.
        const float vehiclesBack = static_cast<float>(((size - 1) / companies::kRowLength) * companies::kSpacing +
                                                      companies::kVehicleSpacing);
        // Counted first because the row is centred on its total: five vehicles stand at -20, -10,
        // 0, 10 and 20 across, 22 cells back (four rows of 3, plus 10).
        int vehicles = 0;
        for (const T_CompanyPart& part : VehicleParts()) vehicles += part.count;
        int v = 0;
        for (const T_CompanyPart& part : VehicleParts())
            for (int k = 0; k < part.count; ++k, ++v)
                place(part.model, (static_cast<float>(v) - (vehicles - 1) * 0.5f) * companies::kVehicleSpacing,
                      vehiclesBack, companies::kVehicleClearance, part.arm);
        // Aircraft stay parked until they take off from their side's start: their lines stand there.
        for (const T_CompanyPart& part : AircraftParts(side))
            for (int k = 0; k < part.count; ++k) {
                // Takes no cell and tests none, so a side's aircraft all share one position.
                T_PlacedUnit unit;
                unit.model = nation * 100 + part.model;
                unit.x = std::floor(from[0]) + 0.5f;
                unit.z = std::floor(from[2]) + 0.5f;
                unit.y = TerrainHeightAt(map, unit.x, unit.z);
                unit.heading = heading;
                unit.nation = nation;
                unit.side = static_cast<int>(side);
                unit.arm = part.arm;
                units.push_back(unit);
            }
        // The first nation's ships on the first naval points (the battle seats them there itself).
        if (side != 0 || points.naval.size() < ShipParts().size()) continue;
        // Runs on across the parts, giving each ship a naval point of its own.
        std::size_t point = 0;
        for (const T_CompanyPart& part : ShipParts())
            for (int k = 0; k < part.count && point < points.naval.size(); ++k, ++point) {
                const T_SpecialPoints::Point& at = points.naval[point];
                T_PlacedUnit unit;
                // Ship ids are complete already, so no nation's hundred is added.
                unit.model = part.model;
                unit.x = std::floor(at[0]) + 0.5f;
                unit.z = std::floor(at[2]) + 0.5f;
                // Ships float at the water's height, not on the ground beneath.
                unit.y = static_cast<float>(plan.waterHeight);
                unit.heading = heading;
                unit.nation = nation;
                unit.side = static_cast<int>(side);
                unit.arm = part.arm;
                units.push_back(unit);
            }
    }
    return units;
}

// The full strength from the tables: 37 for side 0, or 39 with ships, and 39 for side 1.
// PlaceCompanies may return fewer when ground runs out.
int ForceSize(std::size_t side, bool ships) {
    int size = CompanySize();
    for (const T_CompanyPart& part : VehicleParts()) size += part.count;
    for (const T_CompanyPart& part : AircraftParts(side)) size += part.count;
    if (ships && side == 0)
        for (const T_CompanyPart& part : ShipParts()) size += part.count;
    return size;
}

T_CompanyCounts CountCompanies(const std::vector<T_PlacedUnit>& units) {
    T_CompanyCounts counts;
    for (const T_PlacedUnit& unit : units) {
        // By side, not by nation: a test map may give both forces one nation.
        if (unit.side == 0 || unit.side == 1) ++counts.perNation[static_cast<std::size_t>(unit.side)];
        switch (unit.arm) {
            case E_CompanyArm::kSoldier: ++counts.soldiers; break;
            case E_CompanyArm::kVehicle: ++counts.vehicles; break;
            case E_CompanyArm::kAircraft: ++counts.aircraft; break;
            case E_CompanyArm::kShip: ++counts.ships; break;
        }
    }
    return counts;
}

// Relies on the two-argument version starting with a count line ended by CR LF. That line is
// replaced by one with the units added: "12" with 3 units becomes "15".
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees, const T_Scenery& scenery,
                            const std::vector<T_PlacedUnit>& units) {
    const std::string rest = ObjectsFileText(trees, scenery);
    const std::size_t firstLine = rest.find("\r\n") + 2;
    const long long count = std::atoll(rest.c_str()) + static_cast<long long>(units.size());
    return std::to_string(count) + "\r\n" + UnitLinesText(units) + rest.substr(firstLine);
}

std::string UnitLinesText(const std::vector<T_PlacedUnit>& units) {
    std::string text;
    char line[160];
    for (const T_PlacedUnit& u : units) {
        // kind, object type, model, x, fixed height, y, z, heading, snap to cell
        std::snprintf(line, sizeof line, "0 0 %d %.2f 0 %.2f %.2f %.4f 1\r\n", u.model, static_cast<double>(u.x),
                      static_cast<double>(u.y), static_cast<double>(u.z), static_cast<double>(u.heading));
        text += line;
    }
    return text;
}

}  // namespace mapgen
