// The terrain's drawing on the recording device: the program table by pass kind, the patch lists
// and bands and the level choice for a fixed camera, the strips batched into one draw per 6272
// indices (or 1120 vertices) through the rings, the fog constants, and the shadow-map pass that
// culls nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "Engine/Terrain/TerrainRings.h"
#include "Services/Log.h"
#include "TerrainRenderSupport.h"
#include "TerrainTestSupport.h"
#include "TestSupport.h"

namespace {

using terraintest::DrawnTerrain;

// 1024 steps between samples make 32 patches of 32 steps each way, with one closing sample, and
// two tiles of 512 steps each way.
constexpr std::uint32_t kSide = 1025;  // 32 x 32 patches, 2 x 2 tiles

// Each test starts with a terrain that has all its textures but no visibility yet. The usual order
// is to place the camera, call UpdateVisibility to fill the patch lists, call Forget() to drop the
// calls recorded so far, then call Render and read the recording. The lists stay valid over
// several Render calls, so a test calls UpdateVisibility again when the camera or the kind of pass
// changes.
class TerrainRenderTest : public videotest::VideoTest {
protected:
    TerrainRenderTest() { windowWidth = windowHeight = 64; }
    void SetUp() override {
        // Set before the base class sets up, so that it already holds for whatever that step
        // reports.
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        // Paths looked up before the programs were copied could still be cached, so the cache is
        // emptied before the device and the terrain ask for them.
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 64, 64));
        CTexture::SetDevice(nullptr);
        camera = std::make_unique<S3D::ViewProjCamera>();
        camera->fov = 0.7853982f;
        camera->zNear = 1.0f;
        camera->zFar = 4000.0f;
        heights = terraintest::RoughHeights(kSide, kSide, 7);
        terrain = std::make_unique<DrawnTerrain>(video->GetDevice(), false);
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 60.0f), S_OK);
        // The first two distances part the bands tested below: the near band ends around 30, the
        // middle one runs from there to around 120, and the far one lies beyond.
        terrain->SetShadowDistances(30.0f, 120.0f, 300.0f, 8.0f);
        TRefPtr<CTexture> diffuse = videotest::NewArgbTexture("terrain-diffuse", 4, 4);
        TRefPtr<CTexture> normal = videotest::NewArgbTexture("terrain-normal", 4, 4);
        // A slot is the tile's index along x plus 8 times its index along z, so the 2 x 2 tiles
        // fill slots 0, 1, 8 and 9, and slot 2 stays empty.
        for (int slot : {0, 1, 8, 9}) terrain->SetTile(slot, diffuse, normal);
    }
    void TearDown() override {
        // The terrain works through the raw camera pointer it was given in Create, so it goes
        // before the camera does.
        terrain.reset();
        camera.reset();
        S3D::ResetShaders();
        VideoTest::TearDown();
    }

    // Looks along +x at the centre of patch (column, row) from distance ahead of the near plane.
    void LookAtPatch(std::uint32_t column, std::uint32_t row, float distance) {
        // The eye stands back by the near distance as well, so that NearPlaneDistance of the patch
        // centre comes out as the distance asked for. With 70 and a near distance of 1 the eye is
        // 71 units before the centre, and 71 - 1 = 70.
        const S3D::TERRAIN_PATCH* p = terrain->GetPatch(column, row);
        const vector3<float> c = p->sphere.center;
        camera->eye = {c.x - distance - camera->zNear, c.y, c.z};
        camera->target = {c.x + 100.0f, c.y, c.z};
    }
    std::uint32_t PatchCount() const { return terrain->GetPatchesAcross() * terrain->GetPatchesDown(); }
    bool InList(int list, const S3D::TERRAIN_PATCH* p) const {
        const auto& l = terrain->GetVisibleList(list);
        return std::find(l.begin(), l.end(), p) != l.end();
    }
    // The draws recorded so far; callers run Forget() before the pass, so that earlier draws are
    // not counted.
    std::vector<std::string> Draws() const { return Rec()->CallLines("DrawIndexedPrimitive"); }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::vector<std::uint16_t> heights;
    // Declared after the camera and the heights, so it is also destroyed before them if TearDown
    // has not released it.
    std::unique_ptr<DrawnTerrain> terrain;
};

TEST_F(TerrainRenderTest, EveryPassKindDrawsWithItsProgram) {
    const char* file = S3D::Terrain::kShaderFile;
    IDirect3DDevice9* device = video->GetDevice();
    ASSERT_NE(terrain->GetVertexShader(), nullptr);
    // Compared by address: asking for the same file, entry and flags must give the object the
    // terrain already holds, not a second one.
    EXPECT_EQ(terrain->GetVertexShader(), S3D::VShader::Create(device, 0x1C0, file, "TerrainVS").Get());
    EXPECT_NE(terrain->GetVertexShader()->GetD3DShader(), nullptr);
    struct Case {
        int kind;
        bool detail;
        bool wireframe;
        const char* entry;
    };
    // Wireframe wins over the kind of pass, the shadow map included. Kinds 3 to 6 fall back to the
    // program without detail when detail textures are off, while kind 7 takes its plain program
    // even with them on. Kinds the table does not know, here 9 and -1, draw as kind 1.
    const Case cases[] = {
        {0, true, false, "TerrainPS_NoLight"},
        {1, true, false, "TerrainPS_Light"},
        {2, true, false, "TerrainPS_ShadowMap"},
        {3, true, false, "TerrainPS_LightDetail"},
        {3, false, false, "TerrainPS_Light"},
        {4, true, false, "TerrainPS_LightDetail_NEAR"},
        {5, true, false, "TerrainPS_LightDetail_MID"},
        {6, true, false, "TerrainPS_LightDetail_FAR"},
        {4, false, false, "TerrainPS_Light_NEAR"},
        {5, false, false, "TerrainPS_Light_MID"},
        {6, false, false, "TerrainPS_Light_FAR"},
        {7, true, false, "TerrainPS_Light_SUBWATER"},
        {8, true, false, "TerrainPS_LightDetail_MINIMAP"},
        {9, true, false, "TerrainPS_Light"},
        {-1, true, false, "TerrainPS_Light"},
        {1, true, true, "TerrainPS_Wire"},
        {2, false, true, "TerrainPS_Wire"},
    };
    LookAtPatch(16, 16, 50.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.entry);
        terrain->SetDetailTextures(c.detail);
        video->SetWireframe(c.wireframe);
        S3D::PShader* expected = S3D::PShader::Create(device, file, c.entry).Get();
        ASSERT_NE(expected->GetD3DShader(), nullptr);
        EXPECT_EQ(terrain->ChoosePixelShader(c.kind), expected);
        // Needed in each round: the program of the pass before decides how patches are culled, so
        // the lists left by the shadow-map case would not suit the next one.
        terrain->UpdateVisibility();
        Forget();
        EXPECT_EQ(terrain->Render(0, c.kind), 0);
        EXPECT_EQ(terrain->GetCurrentPixelShader(), expected);
        const std::vector<std::string> set = Rec()->CallLines("SetPixelShader");
        ASSERT_FALSE(set.empty());
        // The recording names objects by number. The first program set after Forget() must be the
        // one of this pass, or some patches could be drawn with the program of the round before.
        EXPECT_EQ(set.front(), "SetPixelShader(#" + std::to_string(Rec()->IdOf(expected->GetD3DShader())) + ")");
        EXPECT_FALSE(Draws().empty());
    }
    video->SetWireframe(false);
}

// A terrain without programs treats a pass as nothing to do and returns 0, not an error. The same
// visible lists serve both halves: loading the programs again is enough to draw, with no new
// UpdateVisibility.
TEST_F(TerrainRenderTest, MissingProgramsDrawNothing) {
    LookAtPatch(16, 16, 50.0f);
    terrain->UpdateVisibility();
    terrain->ReleaseShaders();
    Forget();
    EXPECT_EQ(terrain->Render(0, 1), 0);
    EXPECT_TRUE(Draws().empty());
    terrain->LoadShaders();
    Forget();
    EXPECT_EQ(terrain->Render(0, 1), 0);
    EXPECT_FALSE(Draws().empty());
}

TEST_F(TerrainRenderTest, FixedCameraSortsPatchesIntoListsAndBandsWithTheirLevels) {
    // Patch (16, 10) straight ahead at d = 70: near band (70 < 75.25) and middle band, not far.
    LookAtPatch(16, 10, 70.0f);
    terrain->UpdateVisibility();
    const S3D::TERRAIN_PATCH* ahead = terrain->GetPatch(16, 10);
    EXPECT_EQ(ahead->visible, 1);
    // The stored distance is the near-plane distance plus 20, so 70 becomes 90. The bands and
    // levels are checked against the distance without that offset.
    EXPECT_NEAR(ahead->distance, 90.0f, 1e-3f);
    EXPECT_TRUE(InList(0, ahead));
    EXPECT_TRUE(InList(3, ahead));
    EXPECT_TRUE(InList(4, ahead));
    // The far band starts at 120 - 45.25 = 74.75, which 70 does not reach.
    EXPECT_FALSE(InList(5, ahead));

    const int levels = terrain->GetLevelCount();
    const int border = terrain->GetLODLevels()->BorderLevel();
    std::size_t visible = 0, behind = 0, submerged = 0;
    for (std::uint32_t b = 0; b < terrain->GetPatchesDown(); ++b) {
        for (std::uint32_t a = 0; a < terrain->GetPatchesAcross(); ++a) {
            const S3D::TERRAIN_PATCH* p = terrain->GetPatch(a, b);
            SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
            // Worked out here from the eye and the target, independently of the terrain, then
            // compared with what the terrain stored.
            const float reference = terraintest::NearPlaneDistance(*camera, p->sphere.center);
            if (reference <= -p->sphere.radius) {
                // Wholly behind the near plane.
                ++behind;
                EXPECT_EQ(p->visible, 0);
                EXPECT_EQ(p->morph, 0.0f);
            }
            // List 0 must hold exactly the patches flagged visible; a patch that is not visible
            // may not be left in any of the lists 1 to 5 from an earlier update.
            EXPECT_EQ(InList(0, p), p->visible == 1);
            if (!p->visible) {
                for (int list = 1; list < 6; ++list) EXPECT_FALSE(InList(list, p));
                continue;
            }
            ++visible;
            // The stored distance keeps its sign: a patch whose centre lies behind the near plane
            // but whose sphere reaches past it has a value below 20. For bands and levels that
            // same patch counts as distance 0.
            EXPECT_NEAR(p->distance, reference + 20.0f, 1e-2f);
            const float d = std::max(reference, 0.0f);
            EXPECT_EQ(InList(1, p), p->underWater == 0);
            EXPECT_EQ(InList(2, p), p->underWater == 1);
            submerged += p->underWater;
            // The margin equals 32 times the square root of 2, the diagonal of a patch 32 units on
            // a side. It widens each band, so the bands overlap: a patch at 74.9 is in all three,
            // being below 75.25 and above 74.75.
            const float margin = 45.254833f;
            // Away from the band edges the float rounding of d cannot change the answer.
            if (std::fabs(d - (30.0f + margin)) > 0.01f) {
                EXPECT_EQ(InList(3, p), d < 30.0f + margin);
            }
            if (std::fabs(d - (30.0f - margin)) > 0.01f && std::fabs(d - (120.0f + margin)) > 0.01f) {
                EXPECT_EQ(InList(4, p), d > 30.0f - margin && d < 120.0f + margin);
            }
            if (std::fabs(d - (120.0f - margin)) > 0.01f) {
                EXPECT_EQ(InList(5, p), d > 120.0f - margin);
            }
            const bool onBorder = a == 0 || b == 0 || a + 1 == terrain->GetPatchesAcross() ||
                                  b + 1 == terrain->GetPatchesDown();
            // The level grows with the square root of the distance, on top of the patch's own base
            // level. At d = 70 with base level 0, lambda is sqrt(1.4) = 1.18, which gives level 1
            // and morph 0.18. At the upper clamp lambda is a whole number, so the morph is 0.
            const float lambda = std::clamp(std::sqrt(d * 0.02f) + float(p->baseLevel), 0.0f, float(levels - 1));
            EXPECT_NEAR(p->morph, lambda - std::floor(lambda), 1e-3f);
            // A border patch has its level fixed, while its morph still follows the distance as
            // checked above.
            if (onBorder) {
                // Near a whole lambda, rounding could tip the level either way, so the inner
                // patches are compared only away from it.
                EXPECT_EQ(p->level, border);
            } else if (std::fabs(lambda - std::round(lambda)) > 1e-3f) {
                EXPECT_EQ(p->level, int(std::floor(lambda)));
            }
            const S3D::TerrainLODLevels* lod = terrain->GetLODLevels();
            // The strip depends on the patch's own level and on those of its next neighbours in
            // both directions. The links are followed for visible patches in the last column and
            // row too, so they may not be null there.
            EXPECT_EQ(p->stripEntry, lod->EntryIndex(lod->ClampLevel(p->level), lod->ClampLevel(p->nextColumn->level),
                                                     lod->ClampLevel(p->nextRow->level)));
        }
    }
    // These lower bounds make sure that the loop really met culled, visible and submerged patches
    // and did not pass on an empty set.
    EXPECT_GT(behind, 100u);
    EXPECT_GT(visible, 20u);
    EXPECT_GT(submerged, 0u);
    EXPECT_EQ(terrain->GetVisibleList(0).size(), visible);
    EXPECT_EQ(terrain->GetVisibleList(1).size() + terrain->GetVisibleList(2).size(), visible);
    EXPECT_FALSE(terrain->GetLightChanged());
}

// The kind of the last Render is remembered and takes effect at the next UpdateVisibility. That is
// why each change of pass below is followed by an update before the lists are counted.
TEST_F(TerrainRenderTest, ShadowMapPassAndOrthographicViewsCullNothing) {
    LookAtPatch(16, 10, 70.0f);
    terrain->UpdateVisibility();
    const std::size_t culled = terrain->GetVisibleList(0).size();
    ASSERT_LT(culled, PatchCount());
    ASSERT_EQ(terrain->Render(0, 2), 0);
    terrain->UpdateVisibility();
    EXPECT_EQ(terrain->GetVisibleList(0).size(), PatchCount());
    for (std::uint32_t i = 0; i < PatchCount(); ++i) EXPECT_EQ(terrain->GetPatches()[i].visible, 1);
    // Back to a lit pass: culled again.
    ASSERT_EQ(terrain->Render(0, 1), 0);
    terrain->UpdateVisibility();
    // The camera has not moved, so the count must return to exactly what it was before the
    // shadow-map pass.
    EXPECT_EQ(terrain->GetVisibleList(0).size(), culled);
    // A box-shaped view volume looking away from the map keeps every patch too.
    const T_Matrix44 view = matrix_ops::LookAtLH({-500, 100, -500}, {-600, 100, -600}, {0, 1, 0});
    T_Matrix44 ortho = T_Matrix44::Identity();
    ortho.m11 = ortho.m22 = 2.0f / 100.0f;
    ortho.m33 = 1.0f / 1000.0f;
    camera->SetMatrices(view, ortho);
    terrain->UpdateVisibility();
    EXPECT_EQ(terrain->GetVisibleList(0).size(), PatchCount());
}

// The draws a list of patches needs when strips go into batches of 6272 indices and 1120 vertices.
std::vector<std::uint32_t> ExpectedBatches(const S3D::Terrain& t, int tile, const std::vector<S3D::TERRAIN_PATCH*>& list) {
    // Repeats the terrain's rule for closing a batch: a strip that would bring either sum up to
    // its limit starts a new batch, so the limits themselves are not reached. With 6000 indices
    // gathered, a strip of 272 closes the batch at 6000 and opens the next with 272.
    std::vector<std::uint32_t> batches;
    std::uint32_t indices = 0, vertices = 0;
    for (const S3D::TERRAIN_PATCH* p : list) {
        if (p->tile != tile || !p->visible) continue;
        const S3D::TERRAIN_LOD_STRIP* e = t.GetLODLevels()->GetEntry(std::uint32_t(p->stripEntry));
        if (indices + e->indexCount >= 6272 || vertices + e->vertexCount >= 1120) {
            batches.push_back(indices);
            indices = vertices = 0;
        }
        indices += e->indexCount;
        vertices += e->vertexCount;
    }
    // The last batch is rarely full and is closed here; a tile with no visible patches adds none.
    if (indices) batches.push_back(indices);
    return batches;
}

TEST_F(TerrainRenderTest, StripsAreBatchedIntoOneDrawPer6272Indices) {
    // Close to the ground: many fine patches, several batches per tile.
    LookAtPatch(10, 4, 5.0f);
    terrain->UpdateVisibility();
    std::vector<std::uint32_t> expected;
    // Batches do not run across tiles, since each tile binds its own textures. The slots are taken
    // in rising order because the draws are compared one by one further down.
    for (int tile = 0; tile < S3D::kTerrainTileSlots; ++tile) {
        if (!terrain->GetTileDiffuse(tile)) continue;
        const auto batches = ExpectedBatches(*terrain, tile, terrain->GetVisibleList(0));
        expected.insert(expected.end(), batches.begin(), batches.end());
    }
    // More than four batches go once round the three thirds of the rings and into them again, so
    // the return to the start is tested too.
    ASSERT_GT(expected.size(), 4u);
    std::uint32_t total = 0;
    for (std::uint32_t n : expected) total += n;
    ASSERT_GT(total, 7000u);

    Forget();
    const std::uint32_t before = terrain->GetBatchDrawCount();
    ASSERT_EQ(terrain->Render(0, 1), 0);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), expected.size());
    EXPECT_EQ(terrain->GetBatchDrawCount() - before, expected.size());
    // Each batch takes the same third of both rings.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(draws[i]);
        unsigned type = 0, minIndex = 0, count = 0, start = 0, primitives = 0;
        int base = 0;
        ASSERT_EQ(std::sscanf(draws[i].c_str(), "DrawIndexedPrimitive(%u,%d,%u,%u,%u,%u)", &type, &base, &minIndex,
                              &count, &start, &primitives),
                  6);
        EXPECT_EQ(type, unsigned(D3DPT_TRIANGLESTRIP));
        EXPECT_EQ(minIndex, 0u);
        // The base vertex and the start index must point to the same third: the second one gives
        // 1120 and 6272.
        EXPECT_EQ(base % 1120, 0);
        EXPECT_EQ(start % 6272, 0u);
        EXPECT_EQ(unsigned(base / 1120), start / 6272);
        EXPECT_LT(start / 6272, 3u);
        EXPECT_LT(count, 1120u);
        // A strip of n indices makes n - 2 triangles, those that join the strips of neighbouring
        // patches included.
        EXPECT_EQ(primitives, expected[i] - 2);
    }
    // Every batch locks 6272 indices (and 1120 vertices) in the next third of the ring: with a
    // discard at the start, with no-overwrite behind it.
    for (const auto& [ring, bytes] : {std::pair<const IUnknown*, unsigned>{terrain->GetIndexRing()->Get(), 12544u},
                                      std::pair<const IUnknown*, unsigned>{terrain->GetVertexRing()->Get(), 8960u}}) {
        const std::string id = "#" + std::to_string(Rec()->IdOf(ring));
        std::size_t locks = 0;
        for (const std::string& lock : Rec()->CallLines("Lock")) {
            if (lock.rfind("Lock(" + id + ",", 0) != 0) continue;
            SCOPED_TRACE(lock);
            unsigned offset = 0, size = 0, flags = 0;
            // Skips "Lock(", the number of the buffer and the comma, which are 6 characters
            // besides the number.
            ASSERT_EQ(std::sscanf(lock.c_str() + 6 + id.size(), "%u,%u,%u)", &offset, &size, &flags), 3);
            EXPECT_EQ(size, bytes);
            EXPECT_EQ(offset % bytes, 0u);
            EXPECT_LT(offset / bytes, 3u);
            // 0x2000 is discard, 0x1000 is no-overwrite, and both come with 0x800, no system lock.
            // No-overwrite promises that data of earlier draws is left alone, which holds because
            // each batch keeps to its own third.
            EXPECT_EQ(flags, offset == 0 ? 0x2800u : 0x1800u);
            ++locks;
        }
        EXPECT_GE(locks, draws.size());
    }
}

TEST_F(TerrainRenderTest, BatchesCarryTheSamplesAndIndicesOfTheirPatches) {
    LookAtPatch(10, 4, 5.0f);
    // With the other tiles stripped of their textures, tile 0 is the only one drawn, and its last
    // batch is also the last one of the pass.
    for (int slot : {1, 8, 9}) terrain->SetTile(slot, nullptr, nullptr);
    terrain->UpdateVisibility();
    // The patches of tile 0 in batches; the last batch is never overwritten by a later one.
    std::vector<std::vector<const S3D::TERRAIN_PATCH*>> batches(1);
    std::uint32_t indices = 0, vertices = 0;
    for (const S3D::TERRAIN_PATCH* p : terrain->GetVisibleList(0)) {
        if (p->tile != 0) continue;
        const S3D::TERRAIN_LOD_STRIP* e = terrain->GetLODLevels()->GetEntry(std::uint32_t(p->stripEntry));
        // The same rule as in ExpectedBatches, but keeping the patches. After the loop, indices
        // and vertices hold the sums of the last batch, which the draw is compared with.
        if (indices + e->indexCount >= 6272 || vertices + e->vertexCount >= 1120) {
            batches.emplace_back();
            indices = vertices = 0;
        }
        indices += e->indexCount;
        vertices += e->vertexCount;
        batches.back().push_back(p);
    }
    ASSERT_GE(batches.size(), 2u);
    Forget();
    ASSERT_EQ(terrain->Render(0, 1), 0);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), batches.size());
    unsigned type = 0, minIndex = 0, count = 0, startIndex = 0, primitives = 0;
    int baseVertex = 0;
    ASSERT_EQ(std::sscanf(draws.back().c_str(), "DrawIndexedPrimitive(%u,%d,%u,%u,%u,%u)", &type, &baseVertex,
                          &minIndex, &count, &startIndex, &primitives),
              6);
    EXPECT_EQ(primitives + 2, indices);
    EXPECT_EQ(count, vertices);
    EXPECT_EQ(minIndex, 0u);

    void* vdata = nullptr;
    void* idata = nullptr;
    IDirect3DVertexBuffer9* vb = terrain->GetVertexRing()->Get();
    IDirect3DIndexBuffer9* ib = terrain->GetIndexRing()->Get();
    ASSERT_EQ(vb->Lock(0, 0, &vdata, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &idata, D3DLOCK_READONLY), D3D_OK);
    // A vertex is four 16-bit words, of which the first three are the sample's column, its row and
    // its raw height.
    const auto* words = static_cast<const std::uint16_t*>(vdata) + std::size_t(baseVertex) * 4;
    const auto* index = static_cast<const std::uint16_t*>(idata) + startIndex;
    std::uint32_t v = 0, i = 0;
    for (const S3D::TERRAIN_PATCH* p : batches.back()) {
        const S3D::TERRAIN_LOD_STRIP* e = terrain->GetLODLevels()->GetEntry(std::uint32_t(p->stripEntry));
        // Strip indices count from the patch's own first vertex, so within a batch they are raised
        // by the number of vertices before it. The second patch, after one of 200 vertices, has
        // its index 0 stored as 200.
        const std::uint32_t base = v;
        for (std::uint32_t k = 0; k < e->vertexCount; ++k, ++v) {
            // Patches are 32 steps apart, so local x 5 in patch column 3 is sample column 101.
            const std::uint32_t column = p->column * 32u + e->vertices[k].x, row = p->row * 32u + e->vertices[k].y;
            ASSERT_EQ(words[v * 4 + 0], column);
            ASSERT_EQ(words[v * 4 + 1], row);
            ASSERT_EQ(words[v * 4 + 2], terrain->GetHeights()[std::size_t(row) * kSide + column]);
        }
        for (std::uint32_t k = 0; k < e->indexCount; ++k, ++i) ASSERT_EQ(index[i], e->indices[k] + base);
    }
    vb->Unlock();
    ib->Unlock();
}

TEST_F(TerrainRenderTest, EachPatchListDrawsOnlyItsPatches) {
    LookAtPatch(16, 10, 70.0f);
    terrain->UpdateVisibility();
    // List 6 does not exist and must draw as list 0 does.
    for (int list : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(list);
        terrain->SetPatchList(list);
        const auto& patches = terrain->GetVisibleList(list >= 1 && list <= 5 ? list : 0);
        std::uint32_t expected = 0;
        for (int tile : {0, 1, 8, 9}) {
            // Each batch loses two triangles of its own, so the sum is taken by batch and not from
            // the total number of indices.
            for (std::uint32_t n : ExpectedBatches(*terrain, tile, patches)) expected += n - 2;
        }
        Forget();
        ASSERT_EQ(terrain->Render(0, 1), 0);
        std::uint32_t primitives = 0;
        for (const std::string& d : Draws()) {
            unsigned type = 0, minIndex = 0, count = 0, start = 0, n = 0;
            int base = 0;
            ASSERT_EQ(std::sscanf(d.c_str(), "DrawIndexedPrimitive(%u,%d,%u,%u,%u,%u)", &type, &base, &minIndex, &count,
                                  &start, &n),
                      6);
            primitives += n;
        }
        EXPECT_EQ(primitives, expected);
    }
    terrain->SetPatchList(0);
}

TEST_F(TerrainRenderTest, RefusedRingLocksSkipTheirPatchesAndTheNextBatchTriesAgain) {
    LookAtPatch(10, 4, 5.0f);
    terrain->UpdateVisibility();
    Forget();
    ASSERT_EQ(terrain->Render(0, 1), 0);
    const std::size_t full = Draws().size();
    ASSERT_GT(full, 1u);
    Rec()->FailNext("Lock", D3DERR_INVALIDCALL, 1);
    Forget();
    ASSERT_EQ(terrain->Render(0, 1), 0);
    const std::size_t fewer = Draws().size();
    // The number cannot be given exactly: the patches skipped may cost a whole batch, or the rest
    // may still need as many draws as before.
    EXPECT_GE(fewer, 1u);
    EXPECT_LE(fewer, full);
    Forget();
    ASSERT_EQ(terrain->Render(0, 1), 0);
    // The refusal leaves nothing behind: the next pass draws everything again without a new
    // UpdateVisibility.
    EXPECT_EQ(Draws().size(), full);
}

TEST_F(TerrainRenderTest, TileWithoutNormalMapFailsAndTileWithoutDiffuseIsSkipped) {
    LookAtPatch(16, 16, 50.0f);
    terrain->UpdateVisibility();
    TRefPtr<CTexture> diffuse(terrain->GetTileDiffuse(0));
    terrain->SetTile(0, diffuse, nullptr);
    // Asked for directly, a tile reports failure without its normal map, with a slot number of 64,
    // or with an empty slot such as 2. Render goes over such tiles and still returns 0.
    EXPECT_EQ(terrain->RenderTile(0), E_FAIL);
    EXPECT_EQ(terrain->RenderTile(64), E_FAIL);
    EXPECT_EQ(terrain->RenderTile(2), E_FAIL);
    EXPECT_EQ(terrain->Render(0, 1), 0);
}

// The fog constants: start, end, end - start, 1 / (end - start); equal start and end give 0 there
// instead of a division by zero.
TEST_F(TerrainRenderTest, FogParametersAreFiniteWhenStartAndEndMeet) {
    struct Case {
        float start, end;
        float expected[4];
    };
    const Case cases[] = {
        {50.0f, 1550.0f, {50.0f, 1550.0f, 1500.0f, 1.0f / 1500.0f}},
        {300.0f, 300.0f, {300.0f, 300.0f, 0.0f, 0.0f}},
        {0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    LookAtPatch(16, 16, 50.0f);
    terrain->UpdateVisibility();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        float out[4];
        // Checked first as plain arithmetic and then in the register after a pass, so that a fault
        // in passing the values on shows up apart from one in computing them.
        S3D::Terrain::FogParameters(c.start, c.end, out);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]);
        video->GetFog()[0] = c.start;
        video->GetFog()[1] = c.end;
        ASSERT_EQ(terrain->Render(0, 1), 0);
        // vFogParam is register c14 of the vertex program.
        const auto& reg = Rec()->State().vertexConstants[14];
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(reg[i]));
            EXPECT_FLOAT_EQ(reg[i], c.expected[i]);
        }
    }
}

TEST_F(TerrainRenderTest, ShadowMatrixGoesToTheVertexProgram) {
    T_Matrix44 m;
    // The elements are numbered 1 to 16 row by row, so a wrong order shows. Register 5 must hold
    // the second column: 2, 6, 10, 14.
    for (int i = 0; i < 16; ++i) reinterpret_cast<float*>(&m)[i] = float(i + 1);
    terrain->SetShadowMatrix(m);
    // mShadowMapMatrix is c4..c7, written transposed: register 4 + k holds column k.
    const auto& c = Rec()->State().vertexConstants;
    // No pass is drawn in between: SetShadowMatrix itself writes the registers.
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(c[4 + k][r], float(r * 4 + k + 1)) << k << "," << r;
}

TEST_F(TerrainRenderTest, BorderPatchesTakeLevelFourWhateverTheirDistance) {
    // Right over the corner patch: distance 0 would give its base level.
    LookAtPatch(0, 0, 1.0f);
    terrain->UpdateVisibility();
    // Walks all four edges, including patches the camera does not see. Their levels matter as
    // well, because the neighbour before them chooses its strip by them.
    for (std::uint32_t a = 0; a < 32; ++a) {
        for (std::uint32_t b : {0u, 31u}) {
            EXPECT_EQ(terrain->GetPatch(a, b)->level, 4);
            EXPECT_EQ(terrain->GetPatch(b, a)->level, 4);
        }
    }
}

// Around a device reset the owner drops the rings (default pool) and makes them again; without
// them a pass draws nothing and fails nothing.
TEST_F(TerrainRenderTest, RingsCanBeDroppedForADeviceResetAndMadeAgain) {
    LookAtPatch(16, 16, 50.0f);
    terrain->UpdateVisibility();
    // Looks at buffers alone, since other resources may also stand in the way of a reset and are
    // not the terrain's concern here.
    auto blockedByBuffers = [&] {
        for (const std::string& b : Rec()->ResetBlockers())
            if (b.find("Buffer") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(blockedByBuffers());
    terrain->ReleaseBatchBuffers();
    EXPECT_EQ(terrain->GetIndexRing(), nullptr);
    EXPECT_FALSE(blockedByBuffers());
    Forget();
    EXPECT_EQ(terrain->Render(0, 1), 0);
    EXPECT_TRUE(Draws().empty());
    ASSERT_EQ(terrain->CreateBatchBuffers(), S_OK);
    Forget();
    // The patch lists outlive the rings, so drawing resumes without a new UpdateVisibility.
    EXPECT_EQ(terrain->Render(0, 1), 0);
    EXPECT_FALSE(Draws().empty());
}

// With fewer levels than five (patch size 9 has four), the border patches take the coarsest level
// there is instead of a level the tables lack.
using BorderTerrain = terraintest::TerrainFixture;
TEST_F(BorderTerrain, BorderLevelIsClampedToTheLevelsThereAre) {
    struct Case {
        std::uint16_t patchSize;
        int levels;
        int border;
    };
    // A patch of n samples has one level for each halving of its n - 1 steps, and one more: 8
    // steps give 4 levels, 32 give 6. The border level is the smaller of 4 and the last level, so
    // 3 for the smallest patch.
    for (const Case c : {Case{9, 4, 3}, Case{17, 5, 4}, Case{33, 6, 4}}) {
        SCOPED_TRACE(c.patchSize);
        auto heights = terraintest::RoughHeights(513, 513, 3);
        S3D::Terrain& t = MakeTerrain();
        camera.eye = {256.0f, 300.0f, 256.0f};
        camera.target = {400.0f, 0.0f, 256.0f};
        ASSERT_EQ(t.Create(heights.data(), c.patchSize, 513, 513, &camera, 1.0f, 0.02f, 0.0f), S_OK);
        ASSERT_EQ(t.GetLevelCount(), c.levels);
        t.UpdateVisibility();
        // The number of patches changes with their size: 512 steps make 64 patches of 8 steps but
        // 16 of 32, so the last index is asked for and not fixed.
        const std::uint32_t last = t.GetPatchesAcross() - 1;
        for (std::uint32_t i = 0; i <= last; ++i) {
            EXPECT_EQ(t.GetPatch(i, 0)->level, c.border);
            EXPECT_EQ(t.GetPatch(0, i)->level, c.border);
            EXPECT_EQ(t.GetPatch(i, last)->level, c.border);
            EXPECT_EQ(t.GetPatch(last, i)->level, c.border);
        }
        // Levels index the strip tables, so a level equal to the count would already read past
        // them.
        for (const S3D::TERRAIN_PATCH* p : t.GetVisibleList(0)) EXPECT_LT(p->level, t.GetLevelCount());
    }
}

}  // namespace
