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

struct T_CompanyGround {
    int nx = 0, nz = 0;
    std::vector<bool> open;  // free, dry, not scenery, not yet given to a soldier
    bool Open(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz && open[std::size_t(x) * nz + z]; }
};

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
            const bool dry = !plan.water || TerrainHeightAt(map, x + 0.5f, z + 0.5f) > water + 0.5f;
            const bool built = scenery.cellsZ == ground.nz && i < scenery.taken.size() && scenery.taken[i];
            ground.open[i] = dry && !built;
        }
    return ground;
}

// The open cell nearest to (tx, tz) within the search radius, ring by ring; false when none.
bool NearestOpenCell(const T_CompanyGround& ground, int tx, int tz, int* cx, int* cz) {
    for (int r = 0; r <= kSearchRadius; ++r) {
        long long best = -1;
        for (int dx = -r; dx <= r; ++dx)
            for (int dz = -r; dz <= r; ++dz) {
                if (std::max(std::abs(dx), std::abs(dz)) != r || !ground.Open(tx + dx, tz + dz)) continue;
                const long long d = (long long)dx * dx + (long long)dz * dz;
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

std::vector<T_PlacedUnit> PlaceCompanies(const T_MapPlan& plan, const T_MapData& map, const T_SpecialPoints& points,
                                         const T_Scenery& scenery) {
    std::vector<T_PlacedUnit> units;
    T_CompanyGround ground = OpenGround(plan, map, scenery);
    if (ground.nx <= 0 || ground.nz <= 0) return units;
    for (std::size_t side = 0; side < companies::kNations.size(); ++side) {
        const T_SpecialPoints::Point& from = points.start[side];
        const T_SpecialPoints::Point& to = points.start[1 - side];
        vector3<float> u{to[0] - from[0], 0.0f, to[2] - from[2]};
        if (!u.SafeNormalize()) u = {0.0f, 0.0f, 1.0f};
        const vector3<float> across{-u.z, 0.0f, u.x};
        const float heading = VectorAngleY(u);
        const int size = CompanySize();
        int slot = 0;
        for (const T_CompanyPart& part : CompanyParts())
            for (int k = 0; k < part.count; ++k, ++slot) {
                // Rows across the way to the enemy, the first row in front.
                const int row = slot / companies::kRowLength;
                const int inRow = std::min(companies::kRowLength, size - row * companies::kRowLength);
                const float lateral = (static_cast<float>(slot % companies::kRowLength) - (inRow - 1) * 0.5f) *
                                    static_cast<float>(companies::kSpacing);
                const float back = static_cast<float>(row * companies::kSpacing);
                const float px = from[0] + across.x * lateral - u.x * back;
                const float pz = from[2] + across.z * lateral - u.z * back;
                int cx = 0, cz = 0;
                if (!NearestOpenCell(ground, static_cast<int>(std::floor(px)), static_cast<int>(std::floor(pz)), &cx, &cz))
                    continue;
                ground.open[std::size_t(cx) * ground.nz + cz] = false;
                T_PlacedUnit unit;
                unit.model = companies::kNations[side] * 100 + part.model;
                unit.x = static_cast<float>(cx) + 0.5f;
                unit.z = static_cast<float>(cz) + 0.5f;
                unit.y = TerrainHeightAt(map, unit.x, unit.z);
                unit.heading = heading;
                units.push_back(unit);
            }
    }
    return units;
}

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
