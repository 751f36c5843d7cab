// Deformation of the height field (single samples, blocks, craters, smoothing), the area refresh and
// smoothed normals that follow it, the object registry by box, and the grass operations through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "EngineTerrain/TerrainTestSupport.h"
#include "LogCapture.h"

namespace {

using V3 = vector3<float>;
using terraintest::TerrainFixture;

constexpr std::uint32_t kSize = 513;  // 16 x 16 patches of 33

class TerrainDeform : public TerrainFixture {
protected:
    // Flat ground at world height 10 (raw 500), Y scale 0.02, water below it.
    S3D::Terrain& Flat(float yScale = 0.02f) {
        std::vector<std::uint16_t> heights(std::size_t{kSize} * kSize, std::uint16_t(10.0f / yScale));
        S3D::Terrain& t = MakeTerrain();
        EXPECT_EQ(t.Create(heights.data(), 33, kSize, kSize, &camera, 1.0f, yScale, 0.0f), S_OK);
        return t;
    }
    std::uint16_t Raw(std::uint32_t r, std::uint32_t c) const {
        return terrain->GetHeights()[std::size_t{r} * terrain->GetRowLength() + c];
    }
    std::vector<std::uint16_t> Samples() const {
        const std::uint16_t* h = terrain->GetHeights();
        return {h, h + std::size_t{terrain->GetRowLength()} * terrain->GetRowCount()};
    }
};

// A registered object with the box it is given (maximum corner first).
class BoxObject : public S3D::ITerrainRenderableObj {
public:
    explicit BoxObject(const float box[6]) : ITerrainRenderableObj(KIND_SCENE_OBJECT, box) {}
};

TEST_F(TerrainDeform, SetSampleHeightClampsToTheFieldAndTo16Bits) {
    struct Case {
        float yScale;
        float height;
        std::uint16_t raw;
    };
    const Case cases[] = {
        {0.02f, -5.0f, 0},
        {0.02f, 1500.0f, 50000},
        {0.02f, 1000.0f, 50000},
        {0.02f, 12.5f, 625},
        {0.02f, 12.3456f, 617},
        // 1000 / 0.01 is 100000: more than 16 bits hold.
        {0.01f, 1000.0f, 65535},
        {0.01f, 700.0f, 65535},
        {0.01f, 600.0f, 60000},
    };
    for (const Case& c : cases) {
        Flat(c.yScale);
        terrain->SetSampleHeight(100.7f, 200.2f, c.height);
        EXPECT_EQ(Raw(100, 200), c.raw) << c.height << " at Y scale " << c.yScale;
        EXPECT_EQ(Raw(100, 201), std::uint16_t(10.0f / c.yScale));
    }
}

TEST_F(TerrainDeform, SetSampleHeightOffTheFieldChangesNothing) {
    Flat();
    const auto before = Samples();
    const std::pair<float, float> points[] = {
        {-1.5f, 10.0f}, {10.0f, -2.0f}, {float(kSize - 1), 10.0f}, {10.0f, float(kSize - 1)}, {1e30f, 5.0f},
        {5.0f, -1e30f},
    };
    for (const auto& [x, z] : points) terrain->SetSampleHeight(x, z, 30.0f);
    EXPECT_EQ(Samples(), before);
    // Just inside: row and column count - 2 are the last ones written.
    terrain->SetSampleHeight(float(kSize - 2) + 0.5f, -0.5f, 30.0f);
    EXPECT_EQ(Raw(kSize - 2, 0), 1500);
}

TEST_F(TerrainDeform, CraterLowersInsideTheInnerRadiusRaisesTheRimAndLeavesTheRest) {
    Flat();
    const float x = 200.0f, y = 10.0f, z = 250.0f, a = 5.0f, b = 9.0f, depth = 2.0f, rim = 0.5f;
    const auto before = Samples();
    terrain->DeformCrater(x, y, z, a, b, depth, rim);
    int lowered = 0, raised = 0;
    for (std::uint32_t r = 150; r < 250; ++r) {
        for (std::uint32_t c = 200; c < 300; ++c) {
            const double t = std::hypot(double(r) - x, double(c) - z);
            double expected = 10.0;
            if (t < a) {
                expected = 10.0 - (1.0 - t / a) * depth;
            } else if (t < b) {
                expected = 10.0 + (1.0 - (t - a) / (b - a)) * rim;
            }
            if (t >= b) {
                EXPECT_EQ(Raw(r, c), 500) << r << "," << c;
                continue;
            }
            // Truncated to 2 cm steps.
            EXPECT_NEAR(Raw(r, c), std::trunc(expected / 0.02), 1.0) << r << "," << c;
            lowered += Raw(r, c) < 500;
            raised += Raw(r, c) > 500;
        }
    }
    EXPECT_GT(lowered, 60);
    EXPECT_GT(raised, 100);
    // Nothing else moved.
    auto after = Samples();
    for (std::uint32_t r = 150; r < 250; ++r) {
        for (std::uint32_t c = 200; c < 300; ++c) after[std::size_t{r} * kSize + c] = before[std::size_t{r} * kSize + c];
    }
    EXPECT_EQ(after, before);
    // The refresh brought the patch under the centre up to date.
    const S3D::TERRAIN_PATCH* centre = terrain->GetPatchAt(x, y, z);
    EXPECT_FLOAT_EQ(centre->boxMin.y, 8.0f);
    EXPECT_LT(centre->baseLevel, 5);
}

TEST_F(TerrainDeform, CraterOnlyLowersGroundAtOrAboveTheCentreHeight) {
    Flat();
    // The centre height is above the ground: nothing is dug, and the rim band y - h .. y + h
    // misses the ground too.
    const auto before = Samples();
    terrain->DeformCrater(200.0f, 12.0f, 250.0f, 5.0f, 9.0f, 2.0f, 0.5f);
    EXPECT_EQ(Samples(), before);
    // A negative depth never raises the inside.
    terrain->DeformCrater(200.0f, 10.0f, 250.0f, 5.0f, 9.0f, -2.0f, 0.0f);
    EXPECT_EQ(Samples(), before);
}

TEST_F(TerrainDeform, CratersWithin33SamplesOfAnEdgeAreNotDug) {
    Flat();
    const float last = float(kSize - 1);
    struct Case {
        float x, z;
        bool dug;
    };
    // Outer radius 5: the first row is trunc(x - 5), the last trunc(x + 5).
    const Case cases[] = {
        {20.0f, 250.0f, false},
        {250.0f, 20.0f, false},
        {last - 20.0f, 250.0f, false},
        {250.0f, last - 20.0f, false},
        {37.9f, 250.0f, false},  // first row 32
        {38.0f, 250.0f, true},   // first row 33
        {250.0f, 37.9f, false},
        {250.0f, 38.0f, true},
        {473.9f, 250.0f, true},   // last row 478
        {474.0f, 250.0f, false},  // last row 479 = 513 - 34
        {250.0f, 473.9f, true},
        {250.0f, 474.0f, false},
    };
    for (const Case& c : cases) {
        Flat();
        const auto before = Samples();
        // Mark every patch: a refresh re-initialises the patches it touches.
        for (std::uint32_t i = 0; i < terrain->GetPatchesAcross() * terrain->GetPatchesDown(); ++i) {
            terrain->GetPatches()[i].level = 7;
        }
        terrain->DeformCrater(c.x, 10.0f, c.z, 3.0f, 5.0f, 2.0f, 0.5f);
        EXPECT_EQ(Samples() != before, c.dug) << c.x << "," << c.z;
        EXPECT_EQ(terrain->GetPatchAt(c.x, 0.0f, c.z)->level == 0, c.dug) << c.x << "," << c.z;
    }
}

TEST_F(TerrainDeform, SmoothHeightsTakesTheMeanOfEachInteriorNeighbourhoodInPlace) {
    struct Case {
        std::uint32_t rowLength, rowCount;
        std::vector<std::uint16_t> in, out;
    };
    const Case cases[] = {
        // One interior row: (1, 1) = 153 / 9 = 17; (1, 2) then sees the new 17, not 90:
        // 89 / 9 = 9.
        {4, 3, {0, 9, 18, 27, 9, 90, 0, 9, 18, 0, 9, 0}, {0, 9, 18, 27, 9, 17, 9, 9, 18, 0, 9, 0}},
        // One interior column, row by row: (1, 1) = 90 / 9 = 10; (2, 1) sees the new 10, not 72:
        // 9 + 10 + 0 + 0 + 0 + 0 + 9 + 9 + 9 = 46, / 9 = 5.
        {3, 4, {0, 9, 0, 9, 72, 0, 0, 0, 0, 9, 9, 9}, {0, 9, 0, 9, 10, 0, 0, 5, 0, 9, 9, 9}},
        // Too small to have an interior: unchanged.
        {2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> h = c.in;
        S3D::Terrain::SmoothHeights(h.data(), c.rowLength, c.rowCount);
        EXPECT_EQ(h, c.out);
    }
    S3D::Terrain::SmoothHeights(nullptr, 10, 10);
}

TEST_F(TerrainDeform, RefreshAreaReinitialisesOnlyTheSquareAroundTheCircle) {
    Flat();
    // Raise one sample in patch (column 6, row 3) without refreshing: the box does not know.
    terrain->SetSampleHeight(100.0f, 200.0f, 40.0f);
    S3D::TERRAIN_PATCH* patch = terrain->GetPatchAt(100.0f, 0.0f, 200.0f);
    ASSERT_EQ(patch, terrain->GetPatch(6, 3));
    EXPECT_FLOAT_EQ(patch->boxMax.y, 10.0f);
    EXPECT_EQ(patch->baseLevel, 5);
    for (std::uint32_t i = 0; i < terrain->GetPatchesAcross() * terrain->GetPatchesDown(); ++i) {
        terrain->GetPatches()[i].level = 7;
    }
    ASSERT_NE(terrain->GetSmoothedNormals(), nullptr);
    EXPECT_TRUE(terrain->SmoothedNormalsValid());

    terrain->RefreshArea(100.0f, 200.0f, 40.0f, 0);
    EXPECT_FLOAT_EQ(patch->boxMax.y, 40.0f);
    EXPECT_LT(patch->baseLevel, 5);
    EXPECT_FALSE(terrain->SmoothedNormalsValid());
    // Rows trunc(60) / 32 = 1 to trunc(140) / 32 = 4, columns 160 / 32 = 5 to 240 / 32 = 7.
    for (std::uint32_t b = 0; b < terrain->GetPatchesDown(); ++b) {
        for (std::uint32_t a = 0; a < terrain->GetPatchesAcross(); ++a) {
            const bool inside = b >= 1 && b <= 4 && a >= 5 && a <= 7;
            EXPECT_EQ(terrain->GetPatch(a, b)->level, inside ? 0 : 7) << a << "," << b;
        }
    }
    // A circle over the corner is clamped to the grid: rows 0 to 0, columns 440 / 32 = 13 to 15.
    terrain->RefreshArea(-50.0f, 500.0f, 60.0f, 0);
    EXPECT_EQ(terrain->GetPatch(15, 0)->level, 0);
    EXPECT_EQ(terrain->GetPatch(13, 0)->level, 0);
    EXPECT_EQ(terrain->GetPatch(12, 0)->level, 7);
    EXPECT_EQ(terrain->GetPatch(13, 1)->level, 7);
}

TEST_F(TerrainDeform, SmoothedNormalsAreTheYOfTheAveragedNormal) {
    // Ground rising along x by 0.2 per unit: every averaged normal is (-0.2, 1, 0) normalised.
    std::vector<std::uint16_t> plane(std::size_t{kSize} * kSize);
    for (std::uint32_t r = 0; r < kSize; ++r) {
        for (std::uint32_t c = 0; c < kSize; ++c) plane[std::size_t{r} * kSize + c] = std::uint16_t(10 * r + 100);
    }
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(plane.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    const float* normals = t.GetSmoothedNormals();
    ASSERT_NE(normals, nullptr);
    const float expected = 1.0f / std::sqrt(1.04f);
    for (std::size_t i = 0; i < std::size_t{kSize} * kSize; ++i) {
        ASSERT_NEAR(normals[i], expected, 1e-5f) << i;
    }
    // Cached until a refresh.
    EXPECT_EQ(t.GetSmoothedNormals(), normals);
    EXPECT_TRUE(t.SmoothedNormalsValid());
}

TEST_F(TerrainDeform, HeightBlocksKeepTheirRowStrideAndStayInsideTheField) {
    Flat();
    for (std::uint32_t r = 0; r < 5; ++r) {
        for (std::uint32_t c = 0; c < 7; ++c) terrain->SetSampleHeight(float(r), float(c), float(r * 10 + c));
    }
    // A 7 x 5 block: row r of the block is row r of the field, not the next 7 samples.
    std::vector<float> out(7 * 5, -1.0f);
    ASSERT_TRUE(terrain->GetHeights(7, 5, out.data()));
    for (std::uint32_t r = 0; r < 5; ++r) {
        for (std::uint32_t c = 0; c < 7; ++c) EXPECT_FLOAT_EQ(out[r * 7 + c], float(r * 10 + c)) << r << "," << c;
    }
    // A block wider and taller than the field: only the field's part is written.
    const std::uint32_t w = kSize + 20, h = kSize + 3;
    std::vector<float> big(std::size_t{w} * h, -1.0f);
    ASSERT_TRUE(terrain->GetHeights(w, h, big.data()));
    EXPECT_FLOAT_EQ(big[std::size_t{1} * w + 3], 13.0f);
    EXPECT_FLOAT_EQ(big[std::size_t{1} * w + kSize - 1], 10.0f);
    EXPECT_FLOAT_EQ(big[std::size_t{1} * w + kSize], -1.0f);
    EXPECT_FLOAT_EQ(big[std::size_t{kSize - 1} * w], 10.0f);
    EXPECT_FLOAT_EQ(big[std::size_t{kSize} * w], -1.0f);

    // Writing: clamped to 0..1000, rows with the caller's stride, then refreshed.
    std::vector<float> in(4 * 3);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = float(i);
    in[5] = -3.0f;
    in[6] = 2000.0f;
    ASSERT_TRUE(terrain->SetHeights(4, 3, in.data()));
    EXPECT_EQ(Raw(0, 3), 150);
    EXPECT_EQ(Raw(1, 0), 200);
    EXPECT_EQ(Raw(1, 1), 0);
    EXPECT_EQ(Raw(1, 2), 50000);
    EXPECT_EQ(Raw(2, 3), 550);
    EXPECT_EQ(Raw(0, 4), 200);  // beyond the block: as before
    EXPECT_FLOAT_EQ(terrain->GetPatch(0, 0)->boxMax.y, 1000.0f);
    EXPECT_FLOAT_EQ(terrain->GetPatch(0, 0)->boxMin.y, 0.0f);
    // A block larger than the field writes only the field.
    std::vector<float> flat(std::size_t{w} * h, 3.0f);
    ASSERT_TRUE(terrain->SetHeights(w, h, flat.data()));
    EXPECT_EQ(Raw(kSize - 1, kSize - 1), 150);

    testsupport::LogCapture log;
    EXPECT_FALSE(terrain->GetHeights(4, 4, nullptr));
    EXPECT_FALSE(terrain->SetHeights(4, 4, nullptr));
    EXPECT_EQ(log.Count("S3D::Terrain::GetHeights"), 1u);
    EXPECT_EQ(log.Count("S3D::Terrain::SetHeights"), 1u);
}

TEST_F(TerrainDeform, ObjectsAreRegisteredOnThePatchesTheirBoxCovers) {
    Flat();
    struct Case {
        float box[6];  // max x, y, z, min x, y, z
        std::uint32_t rowBegin, rowEnd, columnBegin, columnEnd;
    };
    const Case cases[] = {
        {{110.0f, 20.0f, 80.0f, 100.0f, 10.0f, 70.0f}, 3, 4, 2, 3},
        {{70.0f, 20.0f, 40.0f, 30.0f, 10.0f, 0.0f}, 0, 3, 0, 2},
        // Reaching beyond the map: only the patches inside the grid.
        {{20.0f, 20.0f, 600.0f, -50.0f, 10.0f, 500.0f}, 0, 1, 15, 16},
        {{900.0f, 20.0f, 900.0f, 480.0f, 10.0f, 481.0f}, 15, 16, 15, 16},
        // Wholly off the map: nowhere.
        {{-50.0f, 20.0f, 100.0f, -100.0f, 10.0f, 50.0f}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BoxObject object(c.box);
        terrain->AddRenderable(&object);
        for (std::uint32_t b = 0; b < terrain->GetPatchesDown(); ++b) {
            for (std::uint32_t a = 0; a < terrain->GetPatchesAcross(); ++a) {
                const bool expected = b >= c.rowBegin && b < c.rowEnd && a >= c.columnBegin && a < c.columnEnd;
                EXPECT_EQ(terrain->GetPatch(a, b)->objects.count(&object), expected ? 1u : 0u)
                    << "box " << c.box[3] << ".." << c.box[0] << " patch " << a << "," << b;
            }
        }
        terrain->RemoveRenderable(&object);
        for (std::uint32_t i = 0; i < terrain->GetPatchesAcross() * terrain->GetPatchesDown(); ++i) {
            EXPECT_EQ(terrain->GetPatches()[i].objects.count(&object), 0u);
        }
    }
    testsupport::LogCapture log;
    terrain->AddRenderable(nullptr);
    EXPECT_EQ(log.Count("S3D::Terrain::AddRenderable"), 1u);
}

TEST_F(TerrainDeform, GrassGoesToChunksOnItsPatchAndCratersClearIt) {
    Flat();
    auto item = [](std::int32_t type, float x, float z) { return S3D::TERRAIN_GRASS_RECORD{type, x, 10.0f, z, 0.4f}; };
    EXPECT_TRUE(terrain->AddGrass(item(0, 200.0f, 250.0f), true));
    EXPECT_TRUE(terrain->AddGrass(item(0, 203.0f, 250.0f), true));
    EXPECT_TRUE(terrain->AddGrass(item(1, 206.0f, 251.0f), true));
    EXPECT_TRUE(terrain->AddGrass(item(0, 300.0f, 100.0f), true));
    // Too close to an item already there, and off the grid.
    EXPECT_FALSE(terrain->AddGrass(item(1, 200.02f, 250.02f), true));
    EXPECT_TRUE(terrain->AddGrass(item(1, 200.02f, 250.02f), false));
    EXPECT_FALSE(terrain->AddGrass(item(0, -40.0f, 250.0f), true));

    // One chunk per type on the patch under the items, on that patch only.
    S3D::TERRAIN_PATCH* patch = terrain->GetPatchAt(200.0f, 10.0f, 250.0f);
    EXPECT_EQ(patch->objects.size(), 2u);
    std::map<S3D::TERRAIN_GRASS_CHUNK*, std::vector<S3D::TERRAIN_GRASS_RECORD>> records;
    EXPECT_EQ(terrain->CollectGrassRecords(records), 5);
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(terrain->CollectGrassRecords(records), 0);  // the lists are replaced, not doubled

    std::vector<S3D::TERRAIN_GRASS_RECORD> found;
    EXPECT_EQ(terrain->CollectGrassInCircle({201.0f, 10.0f, 250.0f}, 3.0f, found), 3);
    EXPECT_EQ(found.size(), 3u);
    found.clear();
    const V3 quad[4] = {{199.0f, 0.0f, 249.0f}, {207.0f, 0.0f, 249.0f}, {207.0f, 0.0f, 252.0f}, {199.0f, 0.0f, 252.0f}};
    EXPECT_EQ(terrain->CollectGrassInQuad(quad, 0.0f, found), 4);
    terrain->RemoveGrassInCircle({206.0f, 10.0f, 251.0f}, 0.5f);
    found.clear();
    EXPECT_EQ(terrain->CollectGrassInCircle({201.0f, 10.0f, 250.0f}, 10.0f, found), 3);
    terrain->BendGrassInCircle({201.0f, 10.0f, 250.0f}, 10.0f, 0.5f);

    // A crater removes the grass inside its outer radius, not the rest.
    terrain->DeformCrater(200.0f, 10.0f, 250.0f, 2.0f, 4.0f, 1.0f, 0.2f);
    found.clear();
    EXPECT_EQ(terrain->CollectGrassInCircle({201.0f, 10.0f, 250.0f}, 10.0f, found), 0);
    records.clear();
    EXPECT_EQ(terrain->CollectGrassRecords(records), 1);

    // The chunks belong to the grass system; the test frees them.
    for (auto& [chunk, list] : records) {
        terrain->RemoveRenderable(chunk);
        delete chunk;
    }
    for (std::uint32_t i = 0; i < terrain->GetPatchesAcross() * terrain->GetPatchesDown(); ++i) {
        EXPECT_TRUE(terrain->GetPatches()[i].objects.empty()) << i;
    }
}

TEST_F(TerrainDeform, CreateGardenWithBadParametersOnlyLogs) {
    Flat();
    testsupport::LogCapture log;
    const auto before = Samples();
    S3D::TERRAIN_GARDEN_PARAMS params;
    params.count = -1;
    EXPECT_EQ(terrain->CreateGarden(params, {0}, {100.0f}, {0.5f}), 0);
    EXPECT_EQ(log.Count("Can't create garden: bad parameter"), 1u);
    EXPECT_EQ(log.Count("S3D::Terrain::CreateGarden"), 1u);
    EXPECT_EQ(Samples(), before);
}

// A terrain with a far terrain of our choosing behind it (the near terrain owns and deletes it).
class ChainedTerrain : public S3D::Terrain {
public:
    using S3D::Terrain::Terrain;
    void SetFarTerrain(S3D::Terrain* far) { m_farTerrain = far; }
};

TEST_F(TerrainDeform, SamplesAndRefreshesOffTheFieldGoToTheFarTerrain) {
    std::vector<std::uint16_t> heights(std::size_t{kSize} * kSize, 500);
    auto chained = std::make_unique<ChainedTerrain>(device, false);
    ASSERT_EQ(chained->Create(heights.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    auto* far = new S3D::Terrain(device, false);
    std::uint32_t farSize = 1025, farCount = 1025;
    ASSERT_EQ(far->CreateFlat(33, &farSize, &farCount, &camera, 5.0f, 1.0f, 0.02f, 0.0f), S_OK);
    chained->SetFarTerrain(far);

    chained->SetSampleHeight(700.0f, 100.0f, 20.0f);
    EXPECT_EQ(far->GetHeights()[std::size_t{700} * far->GetRowLength() + 100], 1000);
    chained->SetSampleHeight(100.0f, 100.0f, 20.0f);
    EXPECT_EQ(far->GetHeights()[std::size_t{100} * far->GetRowLength() + 100], 250);

    // The far terrain refreshes its centre square (256, 256) with radius 256 whatever the area.
    for (std::uint32_t i = 0; i < far->GetPatchesAcross() * far->GetPatchesDown(); ++i) far->GetPatches()[i].level = 7;
    chained->RefreshArea(100.0f, 100.0f, 1.0f, 0);
    EXPECT_EQ(far->GetPatch(0, 0)->level, 0);
    EXPECT_EQ(far->GetPatch(16, 16)->level, 0);
    EXPECT_EQ(far->GetPatch(17, 0)->level, 7);
    EXPECT_EQ(far->GetPatch(0, 17)->level, 7);
}

}  // namespace
