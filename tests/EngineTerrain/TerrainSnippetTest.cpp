// Terrain decals on the recording device: the grid sizes and caps, the texture coordinates, the
// opacity, the texture lists with their swap-remove, the one pass that streams the decals through
// the rings (one draw per texture, a flush once a batch holds 1500 elements), a refused lock that
// skips its batch, and the release while decals still live.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Services/Log.h"
#include "TerrainRenderSupport.h"
#include "TerrainTestSupport.h"
#include "TestSupport.h"

namespace {

using S3D::TerrainSnippet;

constexpr std::uint32_t kSide = 513;

// Gives each test a recording device, a rough terrain and two textures that decals find by name.
// The texture lists and rings are static to the decal class and outlive a single decal, so every
// test must end with ReleaseAll.
class TerrainSnippetTest : public videotest::VideoTest {
protected:
    TerrainSnippetTest() { windowWidth = windowHeight = 64; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        // Comes after the programs are copied and before Create, so paths looked up earlier do not
        // decide what is found in this test's directory.
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 64, 64));
        CTexture::SetDevice(nullptr);
        camera = std::make_unique<S3D::ViewProjCamera>();
        camera->fov = 0.7853982f;
        camera->zNear = 1.0f;
        camera->zFar = 4000.0f;
        camera->eye = {200.0f, 200.0f, 200.0f};
        camera->target = {256.0f, 100.0f, 256.0f};
        heights = terraintest::RoughHeights(kSide, kSide, 11);
        terrain = std::make_unique<S3D::Terrain>(video->GetDevice(), false);
        // The terrain receives the camera and the heights as plain pointers. The fixture owns
        // both, and TearDown frees the terrain before the camera.
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        // The unequal sides of this texture give the tiled test different divisors on the two
        // axes, 2 for x and 4 for z, so swapped axes show up in the coordinates.
        red = videotest::NewArgbTexture("decal-red", 16, 8);
        blue = videotest::NewArgbTexture("decal-blue", 16, 16);
        ASSERT_TRUE(red && blue);
    }
    // Decals are locals of the test bodies and are already gone. The shared lists and rings go
    // next, then the textures, the terrain and the camera, all before the base fixture is torn
    // down. The file and message box settings are global, so they are put back for the next test.
    void TearDown() override {
        TerrainSnippet::ReleaseAll();
        red = nullptr;
        blue = nullptr;
        terrain.reset();
        camera.reset();
        S3D::ResetShaders();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // The one size serves both axes, and x and z give the centre. The caller owns the decal;
    // destroying it takes it out of its texture's list.
    std::unique_ptr<TerrainSnippet> Decal(float x, float z, float size, const char* texture = "decal-red",
                                          float angle = 0.0f) {
        return std::make_unique<TerrainSnippet>(terrain.get(), x, z, size, size, angle, texture);
    }
    std::vector<std::string> Draws() const { return Rec()->CallLines("DrawIndexedPrimitive"); }
    // Drops the calls recorded so far before the pass, so Draws() afterwards reports this pass
    // alone.
    void RenderAll() {
        Forget();
        TerrainSnippet::RenderAll();
    }

    testsupport::ScopedTempDir temp;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::vector<std::uint16_t> heights;
    std::unique_ptr<S3D::Terrain> terrain;
    // These pointers are also the keys of the texture lists: tests hand them to GetTextureList and
    // compare them with a decal's texture.
    TRefPtr<CTexture> red, blue;
};

TEST_F(TerrainSnippetTest, GridSizesFollowTheLargerSideAndTheCaps) {
    struct Case {
        float sx, sz;
        const char* texture;
        // Zero means that the size is not compared for this case.
        float wantSize;
        int n;
    };
    const Case cases[] = {
        {4.0f, 4.0f, "decal-red", 4.0f, 6},       // 36 vertices, 150 indices
        {20.0f, 4.0f, "decal-red", 10.0f, 12},    // the build's cap: 10 x 10
        {30.0f, 30.0f, "decal-red", 10.0f, 12},   // 15 at construction, then 10
        {30.0f, 30.0f, "no-such-decal", 15.0f, 0},  // no texture: no build
        {2.5f, 1.0f, "decal-red", 0.0f, 5},       // ceil(2.5 + 2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + " x " + std::to_string(c.sz) + " " + c.texture);
        TerrainSnippet decal(terrain.get(), 100.0f, 120.0f, c.sx, c.sz, 0.0f, c.texture);
        if (c.wantSize > 0.0f) {
            EXPECT_EQ(decal.GetSizeX(), c.wantSize);
            EXPECT_EQ(decal.GetSizeZ(), c.wantSize);
        }
        // The grid has n vertices on each side, with n = ceil(larger side + 2) after the caps: 4
        // gives 6, 10 gives 12. Its (n - 1) squared quads take 6 indices each, so n = 6 gives 25 *
        // 6 = 150. A decal without a texture keeps n = 0, and the index formula must not be
        // applied to it.
        EXPECT_EQ(decal.GetGridSize(), c.n);
        EXPECT_EQ(decal.GetVertexCount(), c.n * c.n);
        EXPECT_EQ(decal.GetIndexCount(), c.n > 0 ? (c.n - 1) * (c.n - 1) * 6 : 0);
        EXPECT_EQ(decal.GetVertices().size(), std::size_t(c.n * c.n));
        EXPECT_EQ(decal.GetTexture() != nullptr, c.n > 0);
    }
    TerrainSnippet four(terrain.get(), 100.0f, 120.0f, 4.0f, 4.0f, 0.0f, "decal-red");
    EXPECT_EQ(four.GetVertexCount(), 36);
    EXPECT_EQ(four.GetIndexCount(), 150);
    // The base box: the x size on both axes.
    EXPECT_EQ(four.GetMaxX(), 104.0f);
    // This box reaches the full size from the centre, not half of it: 100 + 4 = 104 and 120 - 4 =
    // 116.
    EXPECT_EQ(four.GetMinZ(), 116.0f);
    EXPECT_EQ(four.GetKind(), S3D::ITerrainRenderableObj::KIND_DECAL);
}

TEST_F(TerrainSnippetTest, GridFollowsTheSamplesWithTwoTrianglesPerQuad) {
    auto decal = Decal(100.3f, 120.7f, 4.0f);
    const int n = decal->GetGridSize();
    ASSERT_EQ(n, 6);
    const auto& v = decal->GetVertices();
    const auto& idx = decal->GetIndices();
    float low = 1e9f, high = -1e9f;
    for (int zi = 0; zi < n; ++zi) {
        for (int xi = 0; xi < n; ++xi) {
            const auto& p = v[std::size_t(zi * n + xi)];
            // The grid starts on the whole sample at or below the decal's edge: floor(98.3) = 98,
            // so x runs from 98 to 103. Every vertex sits on a sample, which is why the height
            // below can be compared exactly.
            EXPECT_EQ(p.x, std::floor(100.3f - 2.0f) + float(xi));
            EXPECT_EQ(p.z, std::floor(120.7f - 2.0f) + float(zi));
            EXPECT_EQ(p.y, terrain->GetSampleHeight(p.x, p.z));
            // Angle 0: u runs along z, v along x, 0.5 at the centre.
            EXPECT_NEAR(p.u, (p.z - 120.7f) / 4.0f + 0.5f, 1e-5f);
            // The grid overhangs the decal, so coordinates leave the range 0 to 1: at z = 118, u =
            // -2.7 / 4 + 0.5 = -0.175, and at z = 123 it is 1.075.
            EXPECT_NEAR(p.v, (p.x - 100.3f) / 4.0f + 0.5f, 1e-5f);
            EXPECT_EQ(p.alpha, 1.0f);
            low = std::min(low, p.y), high = std::max(high, p.y);
        }
    }
    EXPECT_EQ(decal->GetBoundsMin()[1], low);
    EXPECT_EQ(decal->GetBoundsMax()[1], high);
    // Only the height bounds come from the vertices. In x the bound is the exact centre plus the
    // size, 100.3 + 4, while the last grid column is at 103.
    EXPECT_EQ(decal->GetBoundsMax()[0], 104.3f);
    // With rows of six, the first quad has corners 0, 1, 6 and 7, and its triangles share the edge
    // 1-6. The last quad starts at row 4, column 4: 4 * 6 + 4 = 28.
    const std::vector<std::uint16_t> first = {0, 1, 6, 6, 1, 7};
    EXPECT_EQ(std::vector<std::uint16_t>(idx.begin(), idx.begin() + 6), first);
    const std::vector<std::uint16_t> last = {28, 29, 34, 34, 29, 35};
    EXPECT_EQ(std::vector<std::uint16_t>(idx.end() - 6, idx.end()), last);

    // A quarter turn: u = v' s + ... turns the picture with the decal.
    auto turned = Decal(100.0f, 120.0f, 4.0f, "decal-red", 1.5707964f);
    // At angle 0, u followed z and v followed x. Here u follows x and v follows z negated: the
    // vertex at x = 98, z = 120 gets u = 0 and v = 0.5.
    for (const auto& p : turned->GetVertices()) {
        const float uu = (p.x - 100.0f) / 4.0f, vv = (p.z - 120.0f) / 4.0f;
        EXPECT_NEAR(p.u, uu + 0.5f, 1e-5f);
        EXPECT_NEAR(p.v, -vv + 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(p.angle, 1.5707964f);
    }
}

TEST_F(TerrainSnippetTest, TiledDecalsHaveFourVerticesAndAMirroredRepeat) {
    // This constructor takes a whole cell instead of a centre and size; cell 37, 41 spans exactly
    // one unit, to 38, 42.
    TerrainSnippet cell(terrain.get(), 37, 41, "decal-red");
    EXPECT_EQ(cell.IsTiled(), 1);
    EXPECT_EQ(cell.GetVertexCount(), 4);
    EXPECT_EQ(cell.GetIndexCount(), 6);
    EXPECT_EQ(cell.GetMaxX(), 38.0f);
    const auto& v = cell.GetVertices();
    EXPECT_EQ(v[0].x, 37.0f);
    EXPECT_EQ(v[0].z, 41.0f);
    EXPECT_EQ(v[3].x, 38.0f);
    EXPECT_EQ(v[3].z, 42.0f);
    for (const auto& p : v) {
        // 16 x 8 texels: u' = fmod(x / 2, 5), v' = fmod(z / 4, 3); angle 0 gives u from v', v from u'.
        const float uu = std::fmod(p.x / 2.0f, 5.0f), vv = std::fmod(p.z / 4.0f, 3.0f);
        // The absolute value folds the repeat back and forth within 0 to 1. For x = 37, uu =
        // fmod(18.5, 5) = 3.5, which folds to |1.5 - 1| = 0.5; for z = 41, vv = 1.25 folds to
        // 0.25.
        EXPECT_NEAR(p.u, std::fabs(std::fmod(vv, 2.0f) - 1.0f), 1e-5f);
        EXPECT_NEAR(p.v, std::fabs(std::fmod(uu, 2.0f) - 1.0f), 1e-5f);
    }
    EXPECT_EQ(cell.SetCell(50, 60, "decal-blue"), 0);
    EXPECT_EQ(cell.GetTexture(), blue.Get());
    EXPECT_EQ(cell.GetVertices()[0].x, 50.0f);
    // A failed change does not keep the old texture: the cell loses it and leaves the blue list,
    // which disappears because this was its only member.
    EXPECT_EQ(cell.SetCell(51, 60, "no-such-decal"), E_FAIL);
    EXPECT_EQ(cell.GetTexture(), nullptr);
    EXPECT_EQ(TerrainSnippet::GetTextureList(blue.Get()), nullptr);
}

TEST_F(TerrainSnippetTest, SetAlphaClampsAtZeroAndIgnoresRepeatedZero) {
    auto decal = Decal(100.0f, 100.0f, 4.0f);
    decal->SetAlpha(0.7f);
    EXPECT_FLOAT_EQ(decal->GetAlpha(), 0.7f);
    decal->SetAlpha(-0.5f);
    EXPECT_EQ(decal->GetAlpha(), 0.0f);
    for (const auto& p : decal->GetVertices()) EXPECT_EQ(p.alpha, 0.0f);
    decal->SetAlpha(0.0f);
    EXPECT_EQ(decal->GetAlpha(), 0.0f);
    // An alpha given while the decal is invisible is dropped, not stored for later. The value
    // stays 0 until SetAlpha is called again after the decal is shown.
    decal->SetVisible(0);
    decal->SetAlpha(0.5f);
    EXPECT_EQ(decal->GetAlpha(), 0.0f);
    decal->SetVisible(1);
    decal->SetAlpha(0.5f);
    for (const auto& p : decal->GetVertices()) EXPECT_EQ(p.alpha, 0.5f);
}

TEST_F(TerrainSnippetTest, SetPositionMovesTheGridAndHoldsItAboveAFloor) {
    auto decal = Decal(100.0f, 100.0f, 4.0f);
    const float floor = 500.0f;  // far above the ground (at most 180)
    const float to[2] = {200.0f, 210.0f};
    // The arguments after the position are the angle, the alpha and the lowest height allowed. As
    // the ground is below 500 everywhere, every vertex ends on the floor value.
    decal->SetPosition2D(to, 0.3f, 0.6f, floor);
    EXPECT_EQ(decal->GetGridSize(), 6);
    EXPECT_EQ(decal->GetCentreX(), 200.0f);
    EXPECT_EQ(decal->GetCentreZ(), 210.0f);
    for (const auto& p : decal->GetVertices()) {
        EXPECT_EQ(p.y, floor);
        EXPECT_FLOAT_EQ(p.alpha, 0.6f);
    }
    EXPECT_EQ(decal->GetBoundsMin()[1], floor);
    EXPECT_EQ(decal->GetVertices()[0].x, 198.0f);

    // With a reference height: ground more than the tolerance below it is raised to it.
    const float where[3] = {150.0f, 500.0f, 150.0f};
    decal->SetPosition(where, 0.0f, 1.0f, 1.0f);
    for (const auto& p : decal->GetVertices()) EXPECT_EQ(p.y, 500.0f);
    // The ground lies above this reference, so nothing is raised and the vertices keep their
    // sampled heights.
    const float low[3] = {150.0f, -100.0f, 150.0f};
    decal->SetPosition(low, 0.0f, 1.0f, 1.0f);
    for (const auto& p : decal->GetVertices()) EXPECT_EQ(p.y, terrain->GetSampleHeight(p.x, p.z));
}

TEST_F(TerrainSnippetTest, RemovingFromAListMovesTheLastDecalIntoThePlace) {
    auto a = Decal(100.0f, 100.0f, 2.0f);
    auto b = Decal(110.0f, 100.0f, 2.0f);
    auto c = Decal(120.0f, 100.0f, 2.0f);
    const auto* list = TerrainSnippet::GetTextureList(red.Get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(c->GetBucketIndex(), 2);
    // Takes out the middle entry. The last decal, c, fills place 1, and its stored index must
    // change from 2 to 1 with it, or it would no longer name its own place in the list.
    b.reset();
    list = TerrainSnippet::GetTextureList(red.Get());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], a.get());
    EXPECT_EQ((*list)[1], c.get());
    EXPECT_EQ(c->GetBucketIndex(), 1);
    // Moving to another texture leaves the list; an emptied list leaves the table.
    c->SetTexture(blue);
    EXPECT_EQ(c->GetBucketIndex(), 0);
    EXPECT_EQ(TerrainSnippet::GetTextureList(red.Get())->size(), 1u);
    a.reset();
    EXPECT_EQ(TerrainSnippet::GetTextureList(red.Get()), nullptr);
    EXPECT_EQ(TerrainSnippet::GetTextureListCount(), 1u);
}

TEST_F(TerrainSnippetTest, TheFirstDecalMakesRingsOf9000) {
    // The rings come with the first decal, not with the terrain, so forgetting the calls made in
    // SetUp loses nothing this test needs.
    Forget();
    auto a = Decal(100.0f, 100.0f, 4.0f);
    const std::vector<std::string> vertices = Rec()->CallLines("CreateVertexBuffer");
    const std::vector<std::string> indices = Rec()->CallLines("CreateIndexBuffer");
    ASSERT_EQ(vertices.size(), 1u);
    ASSERT_EQ(indices.size(), 1u);
    // 9000 vertices of 28 bytes, dynamic and write-only, FVF 0x202, default pool.
    EXPECT_EQ(vertices[0].rfind("CreateVertexBuffer(252000,520,514,0", 0), 0u) << vertices[0];
    EXPECT_EQ(indices[0].rfind("CreateIndexBuffer(18000,520,101,0", 0), 0u) << indices[0];
    // Later decals share them.
    Forget();
    auto b = Decal(110.0f, 100.0f, 4.0f);
    EXPECT_TRUE(Rec()->CallLines("CreateVertexBuffer").empty());
}

TEST_F(TerrainSnippetTest, OneDrawPerTextureThroughTheRings) {
    ASSERT_TRUE(TerrainSnippet::GetTextureListCount() == 0);
    auto a = Decal(100.0f, 100.0f, 4.0f);
    auto b = Decal(110.0f, 100.0f, 4.0f);
    ASSERT_TRUE(TerrainSnippet::HasDeviceObjects());
    // A running total, so only its growth over one pass is compared.
    const std::uint32_t before = TerrainSnippet::GetDrawCount();
    RenderAll();
    std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Two grids of 36 vertices and 50 triangles each, from the start of both rings.
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(4,0,0,72,0,100)");
    EXPECT_EQ(TerrainSnippet::GetDrawCount(), before + 1);
    // Both locks take 3000 elements from 0 with a discard.
    const std::vector<std::string> locks = Rec()->CallLines("Lock");
    // The index ring is locked before the vertex ring: 3000 indices of 2 bytes make 6000, and 3000
    // vertices of 28 bytes make 84000.
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_NE(locks[0].find(",0,6000,10240)"), std::string::npos) << locks[0];
    EXPECT_NE(locks[1].find(",0,84000,10240)"), std::string::npos) << locks[1];

    auto c = Decal(120.0f, 100.0f, 4.0f, "decal-blue");
    RenderAll();
    EXPECT_EQ(Draws().size(), 2u);
    // Every frame starts over at the start of the rings.
    RenderAll();
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(4,0,0,72,0,100)");
    EXPECT_EQ(draws[1], "DrawIndexedPrimitive(4,0,0,36,0,50)");
    // An invisible decal is not drawn.
    c->SetVisible(0);
    RenderAll();
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(TerrainSnippetTest, ABatchIsDrawnOnceItHolds1500Indices) {
    // Size 10: 144 vertices and 726 indices each; three fill a batch past 1500 indices.
    std::vector<std::unique_ptr<TerrainSnippet>> decals;
    for (int i = 0; i < 20; ++i) decals.push_back(Decal(60.0f + 12.0f * float(i), 200.0f, 10.0f));
    // Two decals hold 1452 indices, still under 1500, and the third brings 2178 and triggers the
    // draw. Twenty decals therefore give six batches of three and one of two. The check comes
    // after a decal is added, so a batch can reach 1499 + 726 = 2225 indices, which still fits the
    // 3000 locked.
    ASSERT_EQ(decals[0]->GetIndexCount(), 726);
    RenderAll();
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 7u);
    for (std::size_t i = 0; i + 1 < draws.size(); ++i)
        EXPECT_EQ(draws[i], "DrawIndexedPrimitive(4,0,0,432,0,726)") << i;
    // The two decals left over never reach the limit; the end of the list draws them, 2 * 144
    // vertices and 2 * 242 triangles.
    EXPECT_EQ(draws.back(), "DrawIndexedPrimitive(4,0,0,288,0,484)");
}

TEST_F(TerrainSnippetTest, AFailedIndexLockSkipsItsBatchOnly) {
    auto a = Decal(100.0f, 100.0f, 4.0f);
    auto b = Decal(120.0f, 100.0f, 4.0f, "decal-blue");
    Forget();
    // The first lock of the pass is the index ring's.
    Rec()->FailNext("Lock", D3DERR_INVALIDCALL);
    // Called directly, because the helper would run Forget again after the failure has been set
    // up.
    TerrainSnippet::RenderAll();
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "DrawIndexedPrimitive(4,0,0,36,0,50)");
    // The next frame draws both again.
    RenderAll();
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(TerrainSnippetTest, ReleaseWithLiveDecalsAndRenderWithoutTerrainAreTolerated) {
    auto a = Decal(100.0f, 100.0f, 4.0f);
    auto b = Decal(110.0f, 100.0f, 4.0f);
    TerrainSnippet::ReleaseAll();
    EXPECT_FALSE(TerrainSnippet::HasDeviceObjects());
    EXPECT_EQ(TerrainSnippet::GetTextureListCount(), 0u);
    // An index of -1 marks a decal that is in no list. It still exists, but the pass walks the
    // lists and so does not reach it.
    EXPECT_EQ(a->GetBucketIndex(), -1);
    RenderAll();
    EXPECT_TRUE(Draws().empty());
    b.reset();  // leaves no list: there is none
    // A new decal brings the shared objects back; the old one joins again with its texture.
    auto c = Decal(120.0f, 100.0f, 4.0f);
    EXPECT_TRUE(TerrainSnippet::HasDeviceObjects());
    // Setting the texture is what puts the old decal back in a list. Creating c restored the rings
    // but did not bring a back, so the red list now holds c and a.
    a->SetTexture(red);
    EXPECT_EQ(TerrainSnippet::GetTextureList(red.Get())->size(), 2u);
    RenderAll();
    EXPECT_EQ(Draws().size(), 1u);

    // The terrain's release runs ReleaseAll; a pass without a terrain draws nothing.
    terrain.reset();
    EXPECT_EQ(S3D::GetCurrentTerrain(), nullptr);
    RenderAll();
    EXPECT_TRUE(Draws().empty());
    // Both decals go after the terrain and the lists, so their destructors must cope with having
    // no list to leave.
    a.reset();
    c.reset();
}

TEST_F(TerrainSnippetTest, SizesOfZeroOrLessAndMissingTexturesAreLogged) {
    // Must exist before the decals, since the messages come from their constructors.
    testsupport::LogCapture log;
    for (float size : {0.0f, -3.0f}) {
        TerrainSnippet decal(terrain.get(), 100.0f, 100.0f, size, size, 0.0f, "decal-red");
        // A refused size stops construction before the texture is taken, even though decal-red
        // exists, so the decal joins no list and logs one message for each size.
        EXPECT_EQ(decal.GetTexture(), nullptr);
        EXPECT_EQ(decal.GetVertexCount(), 0);
    }
    EXPECT_EQ(TerrainSnippet::GetTextureListCount(), 0u);
    EXPECT_EQ(log.Count("Decal size"), 2u) << log.Text();
    TerrainSnippet missing(terrain.get(), 100.0f, 100.0f, 2.0f, 2.0f, 0.0f, "no-such-decal");
    EXPECT_EQ(log.Count("Decal texture no-such-decal not found"), 1u) << log.Text();
}

}  // namespace
