// The world's geography on a reduced raster (tiles of 64 texels, the game's 256 / 4): the same
// seed gives the same world whatever the thread count, and every world meets the constraints the
// campaign relies on. Texel <-> direction round trips through the game's look-up formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "tests/Tools/WorldGen/WorldGenTestSupport.h"
#include "tools/WorldGen/World.h"

namespace {

using namespace worldgen;

using worldgentest::kTestTile;
using worldgentest::World;

bool SameTerritory(const T_Territory& a, const T_Territory& b) {
    return a.id == b.id && a.land == b.land && a.coast == b.coast && a.body == b.body && a.cells == b.cells &&
           a.area == b.area && a.meanHeight == b.meanHeight && a.maxHeight == b.maxHeight &&
           a.longitude == b.longitude && a.latitude == b.latitude && a.neighbours == b.neighbours &&
           a.slots == b.slots && a.colorCode == b.colorCode;
}

TEST(WorldGenGeography, SameSeedSameWorldWhateverTheThreads) {
    const T_World& one = World(7, 1);
    const T_World& four = World(7, 4);
    ASSERT_EQ(one.ids.size(), static_cast<std::size_t>(MapWidth(kTestTile)) * MapHeight(kTestTile));
    EXPECT_TRUE(one.ids == four.ids);
    for (int t = 0; t <= kTerritoryCount; ++t) EXPECT_TRUE(SameTerritory(one.territories[t], four.territories[t])) << t;
    EXPECT_TRUE(one.slotTerritories == four.slotTerritories);

    const T_World& other = World(8, 4);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < one.ids.size(); ++i) differing += one.ids[i] != other.ids[i];
    EXPECT_GT(differing, one.ids.size() / 2);
}

// An independent check of each world: every constraint in one pass per seed.
class WorldGenConstraints : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(WorldGenConstraints, Hold) {
    const T_World& w = World(GetParam(), 0);
    const T_GeographyOptions defaults;
    const int width = w.width, height = w.height;
    ASSERT_EQ(width, 21 * kTestTile);
    ASSERT_EQ(height, 11 * kTestTile - kTestTile / 2);

    // Every texel holds a territory, and the counts and areas agree with the table.
    std::vector<std::int64_t> cells(kTerritoryCount + 1, 0);
    std::vector<double> area(kTerritoryCount + 1, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int id = w.IdAt(x, y);
            ASSERT_GE(id, 1);
            ASSERT_LE(id, kTerritoryCount);
            ++cells[id];
            area[id] += TexelArea(width, height, y);
        }
    }
    int land = 0;
    double landArea = 0.0, total = 0.0;
    for (int t = 1; t <= kTerritoryCount; ++t) {
        const T_Territory& territory = w.territories[t];
        EXPECT_EQ(territory.id, t);
        EXPECT_EQ(territory.cells, cells[t]) << t;
        EXPECT_NEAR(territory.area, area[t], 1e-6 * area[t]) << t;
        EXPECT_GE(territory.area, defaults.minTerritoryArea) << t;
        EXPECT_GE(territory.area, 4 * kMinSquares * kSquareArea) << t;
        EXPECT_FALSE(territory.slots.empty()) << t;
        land += territory.land;
        total += territory.area;
        if (territory.land) landArea += territory.area;
        EXPECT_EQ(territory.land, territory.meanHeight >= 0.0f) << t;
    }
    EXPECT_EQ(land, defaults.landTerritories);
    EXPECT_NEAR(total, 4.0 * 3.14159265358979 * kGlobeRadius * kGlobeRadius, 1e-3 * total);
    EXPECT_NEAR(landArea / total, defaults.landFraction, 0.03);

    // Each territory is one piece (4-connectivity, longitude wraps, the poles do not).
    std::vector<std::uint8_t> seen(w.ids.size(), 0);
    std::vector<int> pieces(kTerritoryCount + 1, 0);
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < w.ids.size(); ++start) {
        if (seen[start]) continue;
        const int id = w.ids[start];
        ++pieces[id];
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            const std::size_t around[4] = {y * std::size_t(width) + (x + width - 1) % width,
                                           y * std::size_t(width) + (x + 1) % width,
                                           y > 0 ? i - width : i, y + 1 < height ? i + width : i};
            for (std::size_t j : around) {
                if (!seen[j] && w.ids[j] == id) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
    }
    for (int t = 1; t <= kTerritoryCount; ++t) EXPECT_EQ(pieces[t], 1) << "territory " << t;

    // Neighbours by 8-connectivity wrapping in longitude only, symmetric; slots as the raster says.
    std::vector<std::set<int>> neighbours(kTerritoryCount + 1);
    std::vector<std::set<int>> slots(kTerritoryCount + 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int t = w.IdAt(x, y);
            slots[t].insert((y / kTestTile) * 21 + x / kTestTile);
            for (int dy = -1; dy <= 1; ++dy) {
                if (y + dy < 0 || y + dy >= height) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int u = w.IdAt((x + dx + width) % width, y + dy);
                    if (u != t) neighbours[t].insert(u);
                }
            }
        }
    }
    for (int t = 1; t <= kTerritoryCount; ++t) {
        const T_Territory& territory = w.territories[t];
        EXPECT_EQ(territory.neighbours, std::vector<int>(neighbours[t].begin(), neighbours[t].end())) << t;
        EXPECT_EQ(territory.slots, std::vector<int>(slots[t].begin(), slots[t].end())) << t;
        bool coast = false;
        for (int n : territory.neighbours) coast |= w.territories[n].land != territory.land;
        EXPECT_EQ(territory.coast, coast) << t;
        for (int s : territory.slots) {
            EXPECT_TRUE(std::binary_search(w.slotTerritories[s].begin(), w.slotTerritories[s].end(), t));
        }
    }

    // The water slots are all sea.
    ASSERT_EQ(kWaterSlots.size(), 68u);
    for (int slot : kWaterSlots) {
        const int left = (slot % 21) * kTestTile, top = (slot / 21) * kTestTile;
        for (int y = top; y < std::min(top + kTestTile, height); ++y) {
            for (int x = left; x < left + kTestTile; ++x) ASSERT_FALSE(w.territories[w.IdAt(x, y)].land) << slot;
        }
    }

    // Colour codes 1..255, unique within each slot.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::set<int> codes;
        for (int t : w.slotTerritories[slot]) {
            const int code = w.territories[t].colorCode;
            EXPECT_GE(code, 1);
            EXPECT_LE(code, 255);
            EXPECT_TRUE(codes.insert(code).second) << "slot " << slot << " territory " << t;
        }
    }

    // The monuments stand on land, far apart.
    for (std::size_t a = 0; a < kMonumentTerritories.size(); ++a) {
        const T_Territory& m = w.territories[kMonumentTerritories[a]];
        EXPECT_TRUE(m.land) << m.id;
        EXPECT_GT(m.latitude, 0.5f) << m.id;
        EXPECT_LT(m.latitude, 3.1415927f - 0.5f) << m.id;
        const vector3<float> da = AnglesToDirection(m.longitude, m.latitude);
        for (std::size_t b = a + 1; b < kMonumentTerritories.size(); ++b) {
            const T_Territory& n = w.territories[kMonumentTerritories[b]];
            const vector3<float> db = AnglesToDirection(n.longitude, n.latitude);
            EXPECT_GT(std::acos(std::clamp(da.x * db.x + da.y * db.y + da.z * db.z, -1.0f, 1.0f)), 0.3f)
                << m.id << " and " << n.id;
        }
    }

    // The centroid angles point into the territory's part of the sphere (the look-up of the
    // centroid lands on the territory or on one of its neighbours).
    for (int t = 1; t <= kTerritoryCount; ++t) {
        const T_Territory& territory = w.territories[t];
        int x = 0, y = 0;
        DirectionToTexel(width, height, AnglesToDirection(territory.longitude, territory.latitude), &x, &y);
        const int found = w.IdAt(x, y);
        if (found == t) continue;
        EXPECT_TRUE(std::binary_search(territory.neighbours.begin(), territory.neighbours.end(), found) ||
                    territory.cells < 0)
            << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WorldGenConstraints, ::testing::Values(1u, 7u, 8u, 42u, 20261214u));

TEST(WorldGenGeography, BadOptionsAreRefused) {
    struct Case {
        const char* what;
        int tileSize;
        int land;
        int sea;
        double landFraction;
    };
    const Case cases[] = {
        {"tile not a multiple of 4", 66, 430, 170, 0.35},
        {"tile too small", 8, 430, 170, 0.35},
        {"tile too large", 2048, 430, 170, 0.35},
        {"counts not adding to 600", 64, 430, 171, 0.35},
        {"no sea", 64, 600, 0, 0.35},
        {"land fraction too high", 64, 430, 170, 0.9},
    };
    for (const Case& c : cases) {
        T_GeographyOptions options;
        options.tileSize = c.tileSize;
        options.landTerritories = c.land;
        options.seaTerritories = c.sea;
        options.landFraction = c.landFraction;
        T_World world;
        std::string error;
        EXPECT_FALSE(GenerateGeography(options, &world, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_FALSE(GenerateGeography(T_GeographyOptions{}, nullptr, nullptr));
}

// The game's heading treats a horizontal component below 1e-5 of the length as 0, so next to the
// poles a few texels cannot be reached by any point: their directions snap to an axis.
bool InHeadingSnap(const vector3<float>& d) {
    const float length = d.Length();
    return std::fabs(d.x / length) < 0.00001f || std::fabs(d.z / length) < 0.00001f;
}

// A direction built from a texel comes back to that texel through the game's look-up, at the
// game's size and the reduced one: corners, the seam, the last row, every texel of the reduced map.
TEST(WorldGenAngles, TexelDirectionTexelRoundTrip) {
    for (int tile : {kTileSize, kTestTile}) {
        const int width = MapWidth(tile), height = MapHeight(tile);
        const int table[][2] = {{0, 0},
                                {0, height - 1},
                                {width - 1, 20},
                                {width - 1, height - 21},
                                {width / 2, height / 2},
                                {width / 2 - 1, height / 2 - 1},
                                {width / 4, 1},
                                {3 * width / 4 + 1, height - 30},
                                {width / 4 - 1, 30},
                                {1, height / 3},
                                {width - 2, 2 * height / 3},
                                {tile, tile},
                                {tile - 1, tile - 1},
                                {20 * tile, 10 * tile},
                                {20 * tile + 3, 10 * tile + tile / 2 - 1}};
        for (const auto& texel : table) {
            int x = -1, y = -1;
            DirectionToTexel(width, height, TexelDirection(width, height, texel[0], texel[1]), &x, &y);
            EXPECT_EQ(x, texel[0]) << tile << ": " << texel[0] << "," << texel[1];
            EXPECT_EQ(y, texel[1]) << tile << ": " << texel[0] << "," << texel[1];
        }
        // At the poles' corners the heading snaps: the last column of the first row reads as column 0.
        int x = -1, y = -1;
        DirectionToTexel(width, height, TexelDirection(width, height, width - 1, 0), &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    const int width = MapWidth(kTestTile), height = MapHeight(kTestTile);
    int snapped = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const vector3<float> d = TexelDirection(width, height, x, y);
            int bx = -1, by = -1;
            DirectionToTexel(width, height, d, &bx, &by);
            ASSERT_EQ(by, y) << x << "," << y;
            if (bx == x) continue;
            ++snapped;
            ASSERT_TRUE(InHeadingSnap(d)) << x << "," << y;
        }
    }
    EXPECT_LT(snapped, 16);
}

// The globe's angles (heading u, polar angle v) survive the direction and the look-up's
// u = 2pi - VectorAngleY(d), v = acos(y); u = 0 stays 0 rather than becoming 2pi.
TEST(WorldGenAngles, AnglesDirectionAngles) {
    const int width = MapWidth(kTileSize), height = MapHeight(kTileSize);
    const float table[][2] = {{0.0f, 1.0f}, {0.5f, 0.3f}, {3.0f, 1.5707964f}, {4.5f, 2.9f}, {6.2f, 0.01f}};
    for (const auto& angles : table) {
        int x = -1, y = -1;
        DirectionToTexel(width, height, AnglesToDirection(angles[0], angles[1]), &x, &y);
        EXPECT_EQ(x, static_cast<int>(width * angles[0] / 6.2831855f)) << angles[0];
        EXPECT_EQ(y, static_cast<int>(height * angles[1] / 3.1415927f)) << angles[1];
    }
    float u = -1.0f, v = -1.0f;
    TexelToAngles(width, height, width / 2, height / 2, &u, &v);
    EXPECT_FLOAT_EQ(u, 3.1415927f);
    EXPECT_FLOAT_EQ(v, 1.5707964f);
}

}  // namespace

namespace {

// Army squares per territory as the campaign lays them on the sphere of radius 12.68: rings
// pi/362 apart, points about 0.11 apart on each ring, then the probe-box filter (a square of a
// territory with more than 8 stays when two of its box's four surface corners read the territory).
std::vector<int> SquaresAfterFilter(const worldgen::T_World& w) {
    using namespace worldgen;
    auto territoryAt = [&](const vector3<float>& p) {
        int x = 0, y = 0;
        DirectionToTexel(w.width, w.height, p, &x, &y);
        return w.IdAt(x, y);
    };
    std::vector<std::vector<vector3<float>>> squares(kTerritoryCount + 1);
    for (int i = 0; i < 362; ++i) {
        const float a = static_cast<float>(i) * 0.008678433f;
        if (a >= 3.1415927f) continue;
        const float r = kGlobeRadius * std::sin(a);
        const int n = static_cast<int>(r * 6.2831855f * 9.090909f);
        if (n <= 0) continue;
        const float step = 6.2831855f / static_cast<float>(n);
        for (int j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) * step;
            const vector3<float> p{kGlobeRadius * std::sin(a) * std::sin(t), kGlobeRadius * std::cos(a),
                                   kGlobeRadius * std::sin(a) * std::cos(t)};
            const int id = territoryAt(p);
            if (id > 0) squares[id].push_back(p);
        }
    }
    std::vector<int> counts(kTerritoryCount + 1, 0);
    for (int id = 1; id <= kTerritoryCount; ++id) {
        if (squares[id].size() <= 8) {
            counts[id] = static_cast<int>(squares[id].size());
            continue;
        }
        for (const vector3<float>& p : squares[id]) {
            vector3<float> up = p;
            up.SafeNormalize();
            vector3<float> east = Cross(up, vector3<float>{0.0f, 1.0f, 0.0f});
            if (!(east.Length() > 1e-6f)) east = {1.0f, 0.0f, 0.0f};
            east.SafeNormalize();
            const vector3<float> north = Cross(east, up);
            int inside = 0;
            for (const float sx : {1.0f, -1.0f}) {
                for (const float sz : {1.0f, -1.0f}) inside += territoryAt(p + east * (0.055f * sx) + north * (0.055f * sz)) == id;
            }
            counts[id] += inside >= 2;
        }
    }
    return counts;
}

TEST(WorldGenGeography, EveryTerritoryHoldsEightArmySquares) {
    for (std::uint32_t seed : {1u, 7u}) {
        const std::vector<int> counts = SquaresAfterFilter(worldgentest::World(seed));
        for (int id = 1; id <= worldgen::kTerritoryCount; ++id) EXPECT_GE(counts[id], 16) << seed << ": " << id;
    }
}

}  // namespace
