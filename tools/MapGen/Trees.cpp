/*
 * Turns the tree recipes of one environment into weighted model lists, scatters those models over
 * the height map and writes the result as text. PlaceTrees makes three passes, woods, hedgerows
 * and lone trees, which append to one list in that order. Each pass proposes spots from its own
 * random stream, and the same ground test accepts or drops them. The passes don't check for trees
 * already standing, so a hedgerow may run through a wood.
 */
#include "tools/MapGen/Trees.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/MapGen/Noise.h"

namespace mapgen {

namespace {

constexpr float kPi = 3.14159265f;

// A stream of numbers in [0, 1) from a seed, by counting.
class CPlacementRandom {
public:
    CPlacementRandom(std::uint32_t seed, std::int32_t stream) : m_seed(seed), m_stream(stream) {}
    // The count moves on with every call, so a number depends on how many were drawn before it. An
    // extra draw shifts all later ones in the same stream but leaves the other streams alone.
    float Unit() { return HashUnit(m_count++, m_stream, m_seed); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint32_t m_seed;
    std::int32_t m_stream;
    std::int32_t m_count = 0;
};

// Walks the weights until the scaled number falls inside one. With weights 1 and 3 and unit 0.5,
// at starts at 2, passes the first model, drops to 1 and takes the second. The list must not be
// empty.
int Pick(const std::vector<T_TreeModel>& models, float unit) {
    float total = 0;
    for (const T_TreeModel& m : models) total += m.weight;
    float at = unit * total;
    for (const T_TreeModel& m : models) {
        if (at < m.weight) return m.number;
        at -= m.weight;
    }
    // Reached when rounding leaves at no smaller than the last weight.
    return models.back().number;
}

// How each environment's trees stand: where woods begin on the noise, their spacing, how many
// hedgerows and how often a lone tree.
struct T_Forestry {
    float woodThreshold;  // of the wood noise (about -1..1): lower means more wood
    float woodSpacing;    // cells between trees in a wood
    int hedgerows;        // per 512 cells of map side
    float loneChance;     // per 24-cell square
};

// Indexed by the environment's number, so the rows must keep the order of the enum.
constexpr T_Forestry kForestry[kEnvironmentCount] = {
    {0.08f, 5.0f, 10, 0.30f},   // Humid
    {0.30f, 7.0f, 3, 0.12f},    // Desert
    {-0.10f, 4.5f, 4, 0.35f},   // Jungle
    {0.15f, 6.0f, 8, 0.25f},    // Mediterranean
    {0.02f, 5.0f, 5, 0.20f},    // Snowy
};

}  // namespace

T_TreeKinds TreeKindsOf(const std::vector<treegen::T_TreeRecipe>& recipes, Environment environment) {
    T_TreeKinds kinds;
    for (const treegen::T_TreeRecipe& r : recipes) {
        if (r.environment != static_cast<int>(environment)) continue;
        for (int n : r.models) {
            // The recipe's weight is shared among its models, so more variants don't make it more
            // common: weight 6 over 3 models gives 2 each.
            const T_TreeModel m{n, r.weight / static_cast<float>(r.models.size())};
            if (r.roles.wood) kinds.wood.push_back(m);
            if (r.roles.hedge) kinds.hedge.push_back(m);
            if (r.roles.lone) kinds.lone.push_back(m);
        }
    }
    return kinds;
}

// Blends the four surrounding grid heights; x runs along rows and z along columns. At x = 2.25 row
// 2 counts for 0.75 and row 3 for 0.25. Clamped indices carry the edge heights on outside the map.
float GroundHeight(const T_MapData& map, float x, float z) {
    auto at = [&](int row, int col) {
        row = std::clamp(row, 0, map.rows - 1);
        col = std::clamp(col, 0, map.columns - 1);
        return map.heights[static_cast<std::size_t>(row) * map.columns + col];
    };
    const float fx = std::floor(x), fz = std::floor(z);
    const int r = static_cast<int>(fx), c = static_cast<int>(fz);
    const float ax = x - fx, az = z - fz;
    return (at(r, c) * (1 - ax) + at(r + 1, c) * ax) * (1 - az) + (at(r, c + 1) * (1 - ax) + at(r + 1, c + 1) * ax) * az;
}

// The largest rise or drop to eight points one cell away, so the result is height per cell.
float GroundSlope(const T_MapData& map, float x, float z) {
    float steepest = 0;
    const float h = GroundHeight(map, x, z);
    for (int k = 0; k < 8; ++k) {
        const float a = kPi * 0.25f * static_cast<float>(k);
        steepest = std::max(steepest, std::fabs(GroundHeight(map, x + std::cos(a), z + std::sin(a)) - h));
    }
    return steepest;
}

std::vector<T_PlacedTree> PlaceTrees(const T_MapPlan& plan, const T_MapData& map, const T_TreeKinds& kinds) {
    std::vector<T_PlacedTree> trees;
    // The size test keeps highX and highZ above low.
    if (kinds.Empty() || map.rows < 2 * kTreeEdgeMargin + 2 || map.columns < 2 * kTreeEdgeMargin + 2) return trees;
    const T_Forestry& f = kForestry[static_cast<int>(plan.environment)];
    // Each empty list borrows from another, so Pick gets a model as long as one list has any.
    const std::vector<T_TreeModel>& wood = kinds.wood.empty() ? (kinds.lone.empty() ? kinds.hedge : kinds.lone) : kinds.wood;
    const std::vector<T_TreeModel>& hedge = kinds.hedge.empty() ? wood : kinds.hedge;
    const std::vector<T_TreeModel>& lone = kinds.lone.empty() ? wood : kinds.lone;
    const std::uint32_t seed = plan.seed ^ 0x7EE5u;
    const float low = static_cast<float>(kTreeEdgeMargin);
    const float highX = static_cast<float>(map.rows - 1 - kTreeEdgeMargin);
    const float highZ = static_cast<float>(map.columns - 1 - kTreeEdgeMargin);
    const float water = static_cast<float>(plan.waterHeight);

    auto fits = [&](float x, float z) {
        if (x < low || z < low || x > highX || z > highZ) return false;
        if (plan.water && GroundHeight(map, x, z) < water + kTreeShoreMargin) return false;
        return GroundSlope(map, x, z) <= kTreeSlopeLimit;
    };
    // Does no ground test itself, so callers ask fits first. It draws two numbers, the model and
    // then the heading.
    auto place = [&](const std::vector<T_TreeModel>& models, float x, float z, CPlacementRandom& random) {
        T_PlacedTree t;
        t.model = Pick(models, random.Unit());
        t.x = x;
        t.z = z;
        t.y = GroundHeight(map, x, z);
        t.heading = random.Range(0.0f, 2.0f * kPi);
        trees.push_back(t);
    };
    auto woodAt = [&](float x, float z) { return Fbm(x / 110.0f, z / 110.0f, seed + 1, 4); };

    // Woods: a jittered grid, thinning out towards the edge of each wood.
    CPlacementRandom woods(seed, 1);
    for (float x = low; x <= highX; x += f.woodSpacing) {
        for (float z = low; z <= highZ; z += f.woodSpacing) {
            // A shift of at most 0.4 of the spacing leaves neighbouring grid lines at least 0.2
            // apart: 1 cell at spacing 5.
            const float px = x + woods.Range(-0.4f, 0.4f) * f.woodSpacing;
            const float pz = z + woods.Range(-0.4f, 0.4f) * f.woodSpacing;
            // With threshold 0.08, noise up to 0.08 keeps nothing, 0.14 about half and 0.20 or
            // more everything.
            const float keep = SmoothStep(f.woodThreshold, f.woodThreshold + 0.12f, woodAt(px, pz));
            if (woods.Unit() < keep && fits(px, pz)) place(wood, px, pz, woods);
        }
    }
    // Hedgerows: straight lines along field edges, mostly with the map's axes, with gaps.
    CPlacementRandom hedges(seed, 2);
    // Multiplied before dividing, as these are integers: 10 on a 1024 side gives 20. Small maps
    // still get one.
    const int hedgerows = std::max(1, f.hedgerows * std::max(map.rows, map.columns) / 512);
    for (int i = 0; i < hedgerows; ++i) {
        float x = hedges.Range(low, highX), z = hedges.Range(low, highZ);
        const float angle = (hedges.Unit() < 0.5f ? 0.0f : 0.5f * kPi) + hedges.Range(-0.15f, 0.15f) +
                            (hedges.Unit() < 0.5f ? 0.0f : kPi);
        const float length = hedges.Range(60.0f, 200.0f);
        const float step = hedges.Range(3.0f, 4.0f);
        for (float d = 0; d < length; d += step) {
            const float px = x + std::cos(angle) * d + hedges.Range(-0.4f, 0.4f);
            const float pz = z + std::sin(angle) * d + hedges.Range(-0.4f, 0.4f);
            if (hedges.Unit() < 0.15f) continue;  // a gap
            // Only the start is sure to lie within the margins; a row running off the map loses
            // its trees here.
            if (fits(px, pz)) place(hedge, px, pz, hedges);
        }
    }
    // Lone trees in the open, away from the woods.
    CPlacementRandom open(seed, 3);
    constexpr float kSquare = 24.0f;
    for (float x = low; x <= highX; x += kSquare) {
        for (float z = low; z <= highZ; z += kSquare) {
            const float px = x + open.Range(0.0f, kSquare), pz = z + open.Range(0.0f, kSquare);
            // Stopping 0.05 short of the threshold leaves a bare band around the woods.
            if (open.Unit() >= f.loneChance || woodAt(px, pz) > f.woodThreshold - 0.05f) continue;
            if (fits(px, pz)) place(lone, px, pz, open);
        }
    }
    return trees;
}

// The first line holds the number of tree lines that follow, so an empty list gives just a zero.
std::string ObjectsFileText(const std::vector<T_PlacedTree>& trees) {
    std::string text = std::to_string(trees.size()) + "\r\n";
    char line[160];
    for (const T_PlacedTree& t : trees) {
        // kind, object type, model, x, fixed height, y, z, heading, snap to cell
        std::snprintf(line, sizeof line, "1 2 %d %.2f 0 %.2f %.2f %.4f 0\r\n", t.model, static_cast<double>(t.x),
                      static_cast<double>(t.y), static_cast<double>(t.z), static_cast<double>(t.heading));
        text += line;
    }
    return text;
}

}  // namespace mapgen
