/*
 * Checks the terrain from building to release: padded sample field, patch records, base levels,
 * height and normal queries, raw file input, setters. Tests take a terrain from the fixture's
 * MakeTerrain, mostly fill it through one of the Create calls, then read it back through getters.
 * World x runs along rows and z along columns, one unit per cell, and a raw sample times 0.02 is
 * the world height. Creation may rewrite samples inside smooth patches, so tests that need
 * untouched input use rough data, and reference heights are computed from GetHeights, not from the
 * buffer passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Engine/Terrain/TerrainLODLevels.h"
#include "LogCapture.h"
#include "TerrainTestSupport.h"

namespace {

using terraintest::TerrainFixture;

// Raw values that differ by hundreds between neighbours: every patch is rough (base level 0), so
// the adaptation leaves the samples as given.
std::vector<std::uint16_t> NoisyHeights(std::uint32_t rowLength, std::uint32_t rowCount, unsigned seed) {
    // A fixed seed makes each run build the same field, so a failure can be repeated.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(1000, 9000);
    std::vector<std::uint16_t> h(std::size_t{rowLength} * rowCount);
    for (auto& v : h) v = static_cast<std::uint16_t>(value(random));
    return h;
}

// 1025 samples are 1024 cells: 32 patches of 32 cells, or 2 tiles of 512 cells. Neighbouring
// patches share their border samples, which is why a patch of 33 samples advances by only 32.
TEST_F(TerrainFixture, MapOf1025GivesThirtyTwoPatchesAndTwoTilesASide) {
    auto heights = terraintest::RoughHeights(1025, 1025, 1);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 1025, 1025, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    EXPECT_EQ(t.GetRowLength(), 1025u);
    EXPECT_EQ(t.GetRowCount(), 1025u);
    EXPECT_EQ(t.GetPatchesAcross(), 32u);
    EXPECT_EQ(t.GetPatchesDown(), 32u);
    EXPECT_EQ(t.GetTilesAlongX(), 2u);
    EXPECT_EQ(t.GetTilesAlongZ(), 2u);
    EXPECT_EQ(t.GetLevelCount(), 6);
    EXPECT_EQ(S3D::GetCurrentTerrain(), &t);

    // Records: first sample, box, neighbours and tile, column index fastest.
    struct Case {
        // a is the patch column (along z) and b the patch row (along x). A tile spans 16 patches,
        // and the expected index is 8 * (a / 16) + b / 16: patch (16, 15) gives 8, patch (15, 16)
        // gives 1.
        std::uint32_t a, b;
        std::uint16_t tile;
    };
    // The pairs with 15 and 16 sit on either side of the tile border, so swapping column and row
    // in the tile index would show. Those with 31 have no neighbour on at least one side.
    for (const Case& c : {Case{0, 0, 0}, Case{31, 0, 8}, Case{0, 31, 1}, Case{16, 15, 8}, Case{15, 16, 1},
                          Case{31, 31, 9}}) {
        SCOPED_TRACE(testing::Message() << "patch " << c.a << "," << c.b);
        const S3D::TERRAIN_PATCH* p = t.GetPatch(c.a, c.b);
        // Patches lie row after row, so the column index moves fastest, as with the samples.
        EXPECT_EQ(p, t.GetPatches() + c.b * 32 + c.a);
        EXPECT_EQ(p->column, c.a);
        EXPECT_EQ(p->row, c.b);
        // For patch (16, 15) this is 32 * (15 * 1025 + 16) = 492512, which is sample row 480,
        // column 512.
        EXPECT_EQ(p->firstSample, static_cast<std::int32_t>(32 * (c.b * 1025 + c.a)));
        // The axes cross over here: the row index sets x and the column index sets z.
        EXPECT_FLOAT_EQ(p->boxMin.x, 32.0f * c.b);
        EXPECT_FLOAT_EQ(p->boxMax.x, 32.0f * c.b + 32.0f);
        EXPECT_FLOAT_EQ(p->boxMin.z, 32.0f * c.a);
        EXPECT_FLOAT_EQ(p->boxMax.z, 32.0f * c.a + 32.0f);
        EXPECT_EQ(p->tile, c.tile);
        // A patch on the last column or row links to itself and not to null, so code that follows
        // the links must not wait for a null to stop.
        EXPECT_EQ(p->nextColumn, c.a + 1 < 32 ? t.GetPatch(c.a + 1, c.b) : p);
        EXPECT_EQ(p->nextRow, c.b + 1 < 32 ? t.GetPatch(c.a, c.b + 1) : p);
        EXPECT_EQ(p->visible, 1);
        EXPECT_EQ(p->levelHold, 0);
        // Box y from the samples, sphere around the box.
        const std::uint16_t* h = t.GetHeights() + p->firstSample;
        // Starting from the opposite extremes lets the first sample replace both. The loops cover
        // 33 samples a side because the shared border counts for this patch's box too.
        std::uint16_t lo = 65535, hi = 0;
        for (int i = 0; i < 33; ++i) {
            for (int j = 0; j < 33; ++j) {
                lo = std::min(lo, h[i * 1025 + j]);
                hi = std::max(hi, h[i * 1025 + j]);
            }
        }
        EXPECT_FLOAT_EQ(p->boxMin.y, lo * 0.02f);
        EXPECT_FLOAT_EQ(p->boxMax.y, hi * 0.02f);
        EXPECT_FLOAT_EQ(p->sphere.center.x, (p->boxMin.x + p->boxMax.x) / 2);
        EXPECT_FLOAT_EQ(p->sphere.center.y, (p->boxMin.y + p->boxMax.y) / 2);
        const float dy = (p->boxMax.y - p->boxMin.y) / 2;
        // The sphere reaches the corners of the box: half a side is 16 in x and in z, and dy is
        // half the height.
        EXPECT_NEAR(p->sphere.radius, std::sqrt(16.0f * 16.0f * 2 + dy * dy), 1e-3f);
    }
    // The world point picks the patch under it; off the grid none.
    EXPECT_EQ(t.GetPatchAt(40.0f, 0.0f, 70.0f), t.GetPatch(2, 1));
    // 1023.9 / 32 truncates to row 31. At 1024 the point lies on the last line of samples, which
    // has no cell beyond it and so belongs to no patch.
    EXPECT_EQ(t.GetPatchAt(1023.9f, 0.0f, 0.0f), t.GetPatch(0, 31));
    EXPECT_EQ(t.GetPatchAt(1024.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(t.GetPatchAt(0.0f, 0.0f, -40.0f), nullptr);
}

// The noise keeps every patch that holds given samples at level 0, including those that straddle
// the padding, so each given sample must come back exactly. Rows are laid out again from a length
// of 1000 to 1025.
TEST_F(TerrainFixture, SizesArePaddedToTilesWithZeros) {
    const auto heights = NoisyHeights(1000, 700, 2);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 1000, 700, &camera, 1.0f, 0.02f, -1.0f), S_OK);
    ASSERT_EQ(t.GetRowLength(), 1025u);
    ASSERT_EQ(t.GetRowCount(), 1025u);
    const std::uint16_t* h = t.GetHeights();
    // Counting mismatches gives one report in place of up to a million failing lines.
    std::size_t moved = 0, nonZeroPadding = 0;
    for (std::uint32_t r = 0; r < 1025; ++r) {
        for (std::uint32_t c = 0; c < 1025; ++c) {
            const std::uint16_t v = h[r * 1025 + c];
            if (r < 700 && c < 1000) {
                moved += v != heights[r * 1000 + c];
            } else {
                nonZeroPadding += v != 0;
            }
        }
    }
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(nonZeroPadding, 0u);

    // Size table: the smallest 512k + 1 that holds the size, k tiles.
    struct Case {
        std::uint32_t size, padded, tiles;
    };
    // 513 still fits one tile and 514 needs a second. 4097 is the largest side accepted; one more
    // yields 0 for both results.
    for (const Case& c : {Case{1, 513, 1}, Case{513, 513, 1}, Case{514, 1025, 2}, Case{2049, 2049, 4},
                          Case{4000, 4097, 8}, Case{4097, 4097, 8}, Case{4098, 0, 0}}) {
        // The odd start value shows that the tile count is written even when the size is refused.
        std::uint32_t tiles = 99;
        EXPECT_EQ(S3D::Terrain::PaddedSize(c.size, &tiles), c.padded) << c.size;
        EXPECT_EQ(tiles, c.tiles) << c.size;
    }
}

TEST_F(TerrainFixture, CreateRefusesBadInputWithALogLine) {
    testsupport::LogCapture log;
    S3D::Terrain& t = MakeTerrain();
    // Enough samples for the largest case below: 4098 * 2 = 8196 of 8200.
    std::vector<std::uint16_t> heights(4100 * 2, 100);
    EXPECT_EQ(t.Create(heights.data(), 33, 4098, 2, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    EXPECT_EQ(t.Create(heights.data(), 33, 2, 4098, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    // The two refusals differ only in which side is too long, so each side has to be checked and
    // logged by itself.
    EXPECT_EQ(log.Count("Unsupported height field size"), 2u);
    // 20 is not a power of two plus one, so its cells cannot be halved evenly down the levels.
    EXPECT_EQ(t.Create(heights.data(), 20, 64, 64, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    EXPECT_EQ(log.Count("Unsupported patch size 20"), 1u);
    EXPECT_EQ(t.Create(nullptr, 33, 64, 64, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    EXPECT_EQ(t.Create(heights.data(), 33, 64, 64, nullptr, 1.0f, 0.02f, 0.0f), E_FAIL);
    S3D::Terrain noDevice(nullptr, false);
    EXPECT_EQ(noDevice.Create(heights.data(), 33, 64, 64, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    // None of the refused calls may leave a half-built field behind.
    EXPECT_EQ(t.GetHeights(), nullptr);
    // The sizes go in by pointer because CreateFlat writes the padded ones back on success.
    std::uint32_t w = 5000, h = 10;
    EXPECT_EQ(t.CreateFlat(33, &w, &h, &camera, 1.0f, 1.0f, 0.02f, 0.0f), E_FAIL);
    EXPECT_EQ(t.CreateFromRawFile("missing.raw", 33, 513, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
    EXPECT_EQ(t.CreateFromRawFile("", 33, 513, &camera, 1.0f, 0.02f, 0.0f), E_FAIL);
}

// Flat ground has roughness 0 and gets level 5, the coarsest of the six for patch size 33. Under
// water the expected level is 5 - 3 = 2.
TEST_F(TerrainFixture, FlatPatchesGetTheCoarsestLevelAndThreeLessUnderWater) {
    struct Case {
        float water;
        std::int32_t baseLevel;
        std::uint8_t underWater;
    };
    const float ground = 500 * 0.02f;  // the world height CreateFlat gives 10.0
    // Ground exactly at the water level counts as under water. The case uses the same float
    // product 500 * 0.02f for the level, so the comparison is a true tie.
    for (const Case& c : {Case{0.0f, 5, 0}, Case{9.9f, 5, 0}, Case{ground, 2, 1}, Case{30.0f, 2, 1}}) {
        SCOPED_TRACE(c.water);
        // Set afresh for each case, since CreateFlat replaces 600 with 1025.
        std::uint32_t w = 600, h = 513;
        S3D::Terrain& t = MakeTerrain();
        ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 10.0f, 1.0f, 0.02f, c.water), S_OK);
        EXPECT_EQ(w, 1025u);
        EXPECT_EQ(h, 513u);
        // The patches over the padding (height 0) are under water whenever the level is >= 0.
        const S3D::TERRAIN_PATCH* p = t.GetPatch(3, 3);
        EXPECT_EQ(p->baseLevel, c.baseLevel);
        EXPECT_EQ(p->underWater, c.underWater);
        // Column 31 starts at sample 992, well past the 600 given, so this patch is all padding at
        // height 0. Even a water level of 0 covers it, which also keeps IsAllAboveWater false.
        EXPECT_EQ(t.GetPatch(31, 0)->baseLevel, 2);
        EXPECT_FALSE(t.IsAllAboveWater());
        // Flat samples are unchanged by the adaptation.
        EXPECT_EQ(t.GetHeights()[100 * 1025 + 200], 500);
        // Column 599 is the last one given and 600 the first of the padding. Both lie in the patch
        // of columns 576 to 608, so the drop from 500 to 0 has to survive creation.
        EXPECT_EQ(t.GetHeights()[512 * 1025 + 599], 500);
        EXPECT_EQ(t.GetHeights()[512 * 1025 + 600], 0);
    }
}

// A side of 513 needs no padding, so ground at 10 with water at 0 leaves no patch under water.
TEST_F(TerrainFixture, WaterLevelMovesTheWaterFlagsButNotTheBaseLevels) {
    std::uint32_t w = 513, h = 513;
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 10.0f, 1.0f, 0.02f, 0.0f), S_OK);
    EXPECT_TRUE(t.IsAllAboveWater());
    t.SetWaterLevel(12.0f);
    EXPECT_FALSE(t.IsAllAboveWater());
    EXPECT_EQ(t.GetPatch(0, 0)->underWater, 1);
    // Creating the map with this water level would have given level 2. Moving the water later
    // changes only the flags, as the base level was settled at creation.
    EXPECT_EQ(t.GetPatch(0, 0)->baseLevel, 5);
    EXPECT_FLOAT_EQ(t.GetWaterLevel(), 12.0f);
    t.SetWaterLevel(-1.0f);
    EXPECT_TRUE(t.IsAllAboveWater());
}

// Level = trunc(5 / (roughness * 0.02 + 1)). A ramp of 3 and a sawtooth of 1 both have roughness
// 3: 5 / 1.06 = 4.7, level 4. A sawtooth of 20 has 60: 5 / 2.2 = 2.27, level 2. One of 100 has
// 300: 5 / 7 = 0.7, level 0. Heights start at 1000 (world 20), above the water, so the reduction
// by three stays out of it.
TEST_F(TerrainFixture, RoughnessGivesTheBaseLevel) {
    // A ramp rising by d along the rows: differences 0 and -d, so 2 * dmax - dmin = d.
    // A sawtooth of step s along the rows: differences 0, +s and -s, so 3s.
    struct Case {
        int kind;  // 0 ramp, 1 sawtooth
        int step;
        std::int32_t baseLevel;
    };
    for (const Case& c : {Case{0, 3, 4}, Case{1, 1, 4}, Case{1, 5, 3}, Case{1, 20, 2}, Case{1, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.step);
        std::vector<std::uint16_t> heights(513 * 513);
        for (std::uint32_t r = 0; r < 513; ++r) {
            for (std::uint32_t col = 0; col < 513; ++col) {
                // The height depends on the row alone, so differences along the columns are 0. The
                // ramp ends at 1000 + 3 * 512 = 2536, well within 16 bits.
                heights[r * 513 + col] =
                    static_cast<std::uint16_t>(1000 + (c.kind == 0 ? c.step * r : c.step * (r % 2)));
            }
        }
        S3D::Terrain& t = MakeTerrain();
        ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, 0.0f), S_OK);
        const float r = [&] {
            const float dmax = c.kind == 0 ? 0.0f : float(c.step);
            const float dmin = c.kind == 0 ? float(-c.step) : float(-c.step);
            return std::clamp(1.0f - 1.0f / ((2 * dmax - dmin) * 0.02f + 1.0f), 0.0f, 1.0f);
        }();
        // The formula is checked first and the table next, so a change to either alone makes the
        // test fail.
        EXPECT_EQ(t.GetPatch(4, 4)->baseLevel, static_cast<std::int32_t>(5 * (1 - r)));
        EXPECT_EQ(t.GetPatch(4, 4)->baseLevel, c.baseLevel);
    }
}

// ---------------------------------------------------------------------------------------------
// Height queries against an independent barycentric reference.

struct Reference {
    double height;
    // Unit length, with ny turned to point up.
    double nx, ny, nz;
};

// The cell (r, c) split on the diagonal from (r + 1, c) to (r, c + 1); points as (row, height,
// column); barycentric weights of the point in its triangle.
Reference BarycentricHeight(const std::uint16_t* h, std::uint32_t rowLength, double scale, double x, double z) {
    // Truncation finds the cell only for coordinates from 0 up. The caller must also stay below
    // the last row and column, because r + 1 and c + 1 are read.
    const int r = static_cast<int>(x);
    const int c = static_cast<int>(z);
    auto at = [&](int rr, int cc) { return h[static_cast<std::size_t>(rr) * rowLength + cc] * scale; };
    struct V {
        double x, y, z;
    };
    V a, b, d;
    // In both branches a is the corner off the diagonal, while b and d are the diagonal's ends. A
    // point right on the diagonal gets the same height from either triangle, but the normal may
    // differ.
    if ((x - r) + (z - c) < 1.0) {
        a = {double(r), at(r, c), double(c)};
        b = {double(r + 1), at(r + 1, c), double(c)};
        d = {double(r), at(r, c + 1), double(c + 1)};
    } else {
        a = {double(r + 1), at(r + 1, c + 1), double(c + 1)};
        b = {double(r + 1), at(r + 1, c), double(c)};
        d = {double(r), at(r, c + 1), double(c + 1)};
    }
    // Weights in the x-z plane.
    const double det = (b.x - a.x) * (d.z - a.z) - (d.x - a.x) * (b.z - a.z);
    // At (10.25, 20.5) the offsets are 0.25 and 0.5, in the first triangle: wb = 0.25, wd = 0.5
    // and wa = 0.25.
    const double wb = ((x - a.x) * (d.z - a.z) - (d.x - a.x) * (z - a.z)) / det;
    const double wd = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
    const double wa = 1.0 - wb - wd;
    Reference out{};
    out.height = wa * a.y + wb * b.y + wd * d.y;
    const V e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const V e2{d.x - a.x, d.y - a.y, d.z - a.z};
    V n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    // The two triangles wind in opposite directions, so the cross product of the first points down
    // and is flipped. Its y part is 1 or -1 before scaling, so the length below cannot be 0.
    if (n.y < 0) n = {-n.x, -n.y, -n.z};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    out.nx = n.x / len;
    out.ny = n.y / len;
    out.nz = n.z / len;
    return out;
}

TEST_F(TerrainFixture, HeightsAndNormalsMatchABarycentricReference) {
    auto heights = terraintest::RoughHeights(1025, 1025, 3);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 1025, 1025, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    std::mt19937 random(12345);
    // The upper bound keeps points within the last cell, 1023, where the reference can still read
    // sample 1024.
    std::uniform_real_distribution<float> coordinate(0.0f, 1023.999f);
    int checked = 0;
    for (int i = 0; i < 10000; ++i) {
        const float x = coordinate(random);
        const float z = coordinate(random);
        vector3<float> normal;
        const float height = t.GetHeight(x, z, &normal);
        // The reference reads the terrain's own samples, since creation may have changed those
        // passed in. It works in double, so the tolerances below cover the float rounding of
        // GetHeight.
        const Reference ref = BarycentricHeight(t.GetHeights(), 1025, 0.02f, x, z);
        ASSERT_NEAR(height, ref.height, 2e-3) << x << ", " << z;
        ASSERT_NEAR(normal.x, ref.nx, 1e-4) << x << ", " << z;
        ASSERT_NEAR(normal.y, ref.ny, 1e-4) << x << ", " << z;
        ASSERT_NEAR(normal.z, ref.nz, 1e-4) << x << ", " << z;
        // The normal is optional, and leaving it out must not change the height by a single bit.
        ASSERT_EQ(t.GetHeight(x, z, nullptr), height);
        ++checked;
    }
    EXPECT_EQ(checked, 10000);
}

TEST_F(TerrainFixture, ExactSamplesCellCentresAndTheEdges) {
    auto heights = NoisyHeights(513, 513, 4);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    const std::uint16_t* h = t.GetHeights();
    auto raw = [&](int r, int c) { return h[r * 513 + c] * 0.02f; };
    struct Case {
        int r, c;
    };
    // 511 is the last cell of a 513 map; its far corners are the samples at 512.
    for (const Case& c : {Case{0, 0}, Case{10, 20}, Case{511, 3}, Case{3, 511}, Case{511, 511}, Case{200, 100}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.c);
        EXPECT_FLOAT_EQ(t.GetHeight(float(c.r), float(c.c)), raw(c.r, c.c));
        EXPECT_FLOAT_EQ(t.GetHeightAtSample(c.r, c.c), raw(c.r, c.c));
        // GetSampleHeight truncates and does not round: an offset of 0.7 still reads sample r, not
        // r + 1.
        EXPECT_FLOAT_EQ(t.GetSampleHeight(c.r + 0.7f, c.c + 0.2f), raw(c.r, c.c));
        // The centre is the mean of the two corners on the diagonal.
        EXPECT_NEAR(t.GetHeight(c.r + 0.5f, c.c + 0.5f), (raw(c.r + 1, c.c) + raw(c.r, c.c + 1)) / 2, 1e-3f);
    }
    // The last row and the last column are outside; so is anything at or below -1. Without a far
    // terrain: -1 and a zero normal.
    struct Outside {
        float x, z;
    };
    for (const Outside& o : {Outside{512.0f, 10.0f}, Outside{10.0f, 512.0f}, Outside{-1.0f, 10.0f},
                             Outside{10.0f, -1.5f}, Outside{1e9f, 0.0f}, Outside{NAN, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << o.x << "," << o.z);
        // Values other than 0 show that the normal is really written when the point is off the
        // map.
        vector3<float> normal{5.0f, 5.0f, 5.0f};
        EXPECT_EQ(t.GetHeight(o.x, o.z, &normal), -1.0f);
        EXPECT_EQ(normal.x, 0.0f);
        EXPECT_EQ(normal.y, 0.0f);
        EXPECT_EQ(normal.z, 0.0f);
    }
    // GetSampleHeight differs from GetHeight at the edges: off the map it gives 0 and not -1, and
    // it still answers on the last row and column, since it needs one sample and no whole cell.
    EXPECT_EQ(t.GetSampleHeight(600.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.GetSampleHeight(512.0f, 512.0f), raw(512, 512));
    // Just inside the last cell, and the trunc rule that keeps (-1, 0) on the first cell.
    EXPECT_GE(t.GetHeight(511.99f, 511.99f), 0.0f);
    EXPECT_GE(t.GetHeight(-0.5f, 3.0f), 0.0f);
}

TEST_F(TerrainFixture, AFarTerrainFlagBuildsTheFarLandscapeThatAnswersOffTheMap) {
    std::uint32_t w = 513, h = 513;
    // The argument asks for a far terrain. Without it the off-map points below would give -1, as
    // in the test before.
    S3D::Terrain& t = MakeTerrain(true);
    ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 2.0f, 1.0f, 0.02f, 0.0f), S_OK);
    ASSERT_NE(t.GetFarTerrain(), nullptr);
    EXPECT_TRUE(t.GetDrawFarTerrain());
    // The flat map repeated all around: the same height beyond its edge.
    EXPECT_FLOAT_EQ(t.GetHeight(512.0f, 3.0f), 2.0f);
    // Negative coordinates and both axes at once: the map repeats on every side, not just past the
    // far edges.
    EXPECT_FLOAT_EQ(t.GetHeight(-700.0f, 900.0f), 2.0f);
    EXPECT_FLOAT_EQ(t.GetHeight(5.0f, 3.0f), 2.0f);
    // Past the landscape there is no ground.
    EXPECT_EQ(t.GetHeight(9000.0f, 3.0f), -1.0f);
}

// ---------------------------------------------------------------------------------------------
// Adaptation

// The two planes of a cell, independently: samples with i + j < t from the corners (0,0), (t,0),
// (0,t); the others from (t,0), (0,t), (t,t). i is the column offset, j the row offset.
int CellReference(int h00, int h10, int h01, int h11, int t, int i, int j) {
    double v;
    if (i + j < t) {
        // With t = 4 and corners h00 = 100, h10 = 104, h01 = 108, h11 = 120, the point (1, 1)
        // gives 100 + 1 + 2 = 103. In the other plane (3, 3) gives 120 - 3 - 4 = 113.
        v = h00 + (h10 - h00) * double(i) / t + (h01 - h00) * double(j) / t;
    } else {
        v = h11 - (h11 - h01) * double(t - i) / t - (h11 - h10) * double(t - j) / t;
    }
    // Samples are whole numbers, so the fraction is cut off, not rounded; rounding would put some
    // expected values one too high.
    return static_cast<int>(std::trunc(v));
}

TEST_F(TerrainFixture, AdaptationOfPatchSize17StaysInsideItsPatch) {
    // Rough everywhere except patch (1, 1) of size 17 (rows and columns 16..32): a smooth bowl
    // that gets base level 2 (cells of 4).
    auto heights = NoisyHeights(513, 513, 5);
    // Indices run to 16 inclusive because the patch's roughness takes in the shared border.
    // Neighbouring rows of the bowl differ by up to 15 either way: 2 * 15 + 15 = 45, and 4 / (45 *
    // 0.02 + 1) = 2.1 gives level 2.
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            heights[(16 + i) * 513 + 16 + j] = static_cast<std::uint16_t>(5000 + (i - 8) * (i - 8) + j);
        }
    }
    // The copy holds the samples as given, so the comparison does not depend on what Create does
    // with the buffer.
    const auto before = heights;
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 17, 513, 513, &camera, 1.0f, 0.02f, -1.0f), S_OK);
    ASSERT_EQ(t.GetLevelCount(), 5);
    ASSERT_EQ(t.GetPatchesAcross(), 32u);
    const S3D::TERRAIN_PATCH* smooth = t.GetPatch(1, 1);
    ASSERT_EQ(smooth->baseLevel, 2);
    const std::uint16_t* after = t.GetHeights();
    int changedInside = 0;
    for (int r = 0; r < 513; ++r) {
        for (int c = 0; c < 513; ++c) {
            // Half open on purpose: row 32 and column 32 are read as cell corners but belong to
            // the next patches. Changing them here would open a gap to a neighbour that keeps its
            // own samples.
            const bool inside = r >= 16 && r < 32 && c >= 16 && c < 32;
            if (!inside) {
                ASSERT_EQ(after[r * 513 + c], before[r * 513 + c]) << r << "," << c;
                continue;
            }
            const int t4 = 4;
            // Offsets of the cell's first corner within the patch. Sample (23, 18) has R = 4 and C
            // = 0, leaving i = 2 and j = 3, which falls in the second plane as 2 + 3 >= 4.
            const int R = (r - 16) / t4 * t4, C = (c - 16) / t4 * t4;
            auto b = [&](int rr, int cc) { return int(before[(16 + rr) * 513 + 16 + cc]); };
            const int expected =
                CellReference(b(R, C), b(R, C + t4), b(R + t4, C), b(R + t4, C + t4), t4, c - 16 - C, r - 16 - R);
            ASSERT_EQ(after[r * 513 + c], expected) << r << "," << c;
            changedInside += after[r * 513 + c] != before[r * 513 + c];
        }
    }
    // Without this the test would also pass if nothing were adapted. Sample (17, 16), for one,
    // goes from 5049 to 5064 - 48 / 4 = 5052.
    EXPECT_GT(changedInside, 0);
}

TEST_F(TerrainFixture, FlatMapsOfEverySmallPatchSizeBuild) {
    for (std::uint16_t n : {3, 5, 9, 17, 33, 65}) {
        SCOPED_TRACE(n);
        std::uint32_t w = 513, h = 513;
        S3D::Terrain& t = MakeTerrain();
        ASSERT_EQ(t.CreateFlat(n, &w, &h, &camera, 3.0f, 1.0f, 0.02f, 0.0f), S_OK);
        // From 256 patches a side for size 3 down to 8 for size 65.
        EXPECT_EQ(t.GetPatchesAcross(), 512u / (n - 1));
        EXPECT_EQ(t.GetLevelCount(), S3D::Terrain::LevelCountForPatchSize(n));
        // Levels count from 0, the finest, so flat ground must land on the last one whatever the
        // patch size.
        EXPECT_EQ(t.GetPatch(0, 0)->baseLevel, t.GetLevelCount() - 1);
        EXPECT_FLOAT_EQ(t.GetHeight(100.5f, 200.25f), 3.0f);
    }
}

// Only the row length is passed in. The file has 120001 bytes, so 60000 whole samples, and 60000 /
// 200 gives 300 rows.
TEST_F(TerrainFixture, RawFileCreatesRowsFromItsSize) {
    // 300 rows of 200 little-endian samples.
    std::string bytes;
    for (int r = 0; r < 300; ++r) {
        for (int c = 0; c < 200; ++c) {
            const std::uint16_t v = static_cast<std::uint16_t>(1000 + 37 * r + 11 * c);
            // Low byte first, written by hand so that the file is the same whatever the byte order
            // of the machine.
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    }
    bytes.push_back('x');  // an odd trailing byte is ignored
    testsupport::WriteFile("Heightmap.raw", bytes);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.CreateFromRawFile("Heightmap.raw", 33, 200, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    EXPECT_EQ(t.GetRowLength(), 513u);
    EXPECT_EQ(t.GetRowCount(), 513u);
    // The last given sample shows that rows of 200 were spread to rows of 513. Its patch also
    // holds padding, and the steep drop to 0 keeps that patch at level 0, so the value is exact.
    EXPECT_EQ(t.GetHeights()[299 * 513 + 199], 1000 + 37 * 299 + 11 * 199);
    EXPECT_EQ(t.GetHeights()[300 * 513 + 0], 0);
}

// ---------------------------------------------------------------------------------------------
// Setters, chain and release

TEST_F(TerrainFixture, DefaultsAndSetters) {
    // No Create call here: the defaults and setters have to work on a terrain without a field.
    S3D::Terrain& t = MakeTerrain();
    EXPECT_STREQ(t.GetFolder(), ".\\");
    EXPECT_NEAR(t.GetLightDirection()[0], 0.57735f, 1e-5f);
    EXPECT_NEAR(t.GetLightDirection()[1], -0.57735f, 1e-5f);
    EXPECT_FLOAT_EQ(t.GetLightDirection()[3], 1.0f);
    EXPECT_FLOAT_EQ(t.GetAmbientColor()[0], 0.375f);
    EXPECT_FLOAT_EQ(t.GetWaterLevel(), 25.0f);
    EXPECT_FLOAT_EQ(t.GetSnowFactor(), 1.0f);
    EXPECT_FLOAT_EQ(t.GetShadowDistances()[1], 400.0f);
    EXPECT_FALSE(t.GetLightChanged());

    // The direction is stored at unit length, so -2 reads back as -1, and the change is flagged.
    t.SetLightDirection({0.0f, -2.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(t.GetLightChanged());
    EXPECT_FLOAT_EQ(t.GetLightDirection()[1], -1.0f);
    t.SetCastShadows(false);
    EXPECT_EQ(t.GetCastShadows(), 0.0f);
    // Asking for the far terrain has no effect while none has been built.
    t.SetDrawFarTerrain(true);
    EXPECT_FALSE(t.GetDrawFarTerrain());  // no far terrain
    t.SetLightColor(0.5f, 0.25f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(t.GetLightColor()[1], 0.25f);
    t.SetShadowDistances(30, 120, 300, 8);
    EXPECT_FLOAT_EQ(t.GetShadowDistances()[3], 8.0f);
    t.SetWaterColor(0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(t.GetWaterColor()[2], 0.3f);
}

TEST_F(TerrainFixture, ReleaseFreesTheFieldAndClearsTheCurrentTerrain) {
    std::uint32_t w = 513, h = 513;
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 1.0f, 1.0f, 0.02f, 0.0f), S_OK);
    EXPECT_EQ(S3D::GetCurrentTerrain(), &t);
    // Makes sure there is something to free, so the null check after Release means something.
    ASSERT_NE(t.GetLODLevels(), nullptr);
    t.Release();
    EXPECT_EQ(S3D::GetCurrentTerrain(), nullptr);
    EXPECT_EQ(t.GetHeights(), nullptr);
    EXPECT_EQ(t.GetPatches(), nullptr);
    EXPECT_EQ(t.GetLODLevels(), nullptr);
    EXPECT_EQ(t.GetRowLength(), 0u);
    // With the field gone, queries give their off-map answers and do not touch the freed samples.
    EXPECT_EQ(t.GetHeight(1.0f, 1.0f), -1.0f);
    EXPECT_EQ(t.GetPatchAt(1.0f, 0.0f, 1.0f), nullptr);
    // Created again after a release.
    ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 1.0f, 1.0f, 0.02f, 0.0f), S_OK);
    // A released terrain can be used again, and creating it makes it the current one once more.
    EXPECT_EQ(S3D::GetCurrentTerrain(), &t);
}

}  // namespace
