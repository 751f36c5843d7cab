// The terrain drawn by its own programs on the OpenGL back end. A small height field made here,
// with a normal map computed here from its heights and a two-coloured diffuse texture, seen from
// straight above through a box-shaped view: every pixel over the map shows the diffuse colour of its
// half lit by the sun through the normal there; pixels off the map keep the clear colour. From an
// oblique camera the picture changes where a crater is dug (DeformCrater, RefreshArea) and stays
// the same far from it. Skipped
// where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/S3DShader.h"
#include "Services/Log.h"
#include "TerrainRenderSupport.h"
#include "TerrainPixelFixture.h"
#include "TestSupport.h"

namespace {

using terraintest::TerrainPixelFixture;

using terraintest::DrawnTerrain;

constexpr int kPixels = 128;
constexpr std::uint32_t kSide = 513;        // one tile, 16 x 16 patches
constexpr float kView = 600.0f;             // world units across the box-shaped view
constexpr float kCentre = 256.0f;
constexpr DWORD kSky = 0xFF102030;
constexpr DWORD kLeft = 0xFFC08040, kRight = 0xFF4080C0;  // diffuse for rows below / from 256
const float kLight[3] = {0.3f, -1.0f, 0.2f};
constexpr float kLightColour = 0.7f, kAmbient = 0.25f;

std::vector<std::uint16_t> SmoothHeights() {
    std::vector<std::uint16_t> h(std::size_t(kSide) * kSide);
    for (std::uint32_t r = 0; r < kSide; ++r)
        for (std::uint32_t c = 0; c < kSide; ++c)
            h[std::size_t(r) * kSide + c] =
                std::uint16_t(2500.0 + 1500.0 * std::sin(r * 0.021) * std::cos(c * 0.017) + 400.0 * std::sin(c * 0.05));
    return h;
}

// The surface normal of the height field at sample (r, c) from central differences, world units.
vector3<float> SampleNormal(const std::uint16_t* h, std::uint32_t r, std::uint32_t c) {
    auto at = [&](int rr, int cc) {
        rr = std::clamp(rr, 0, int(kSide) - 1);
        cc = std::clamp(cc, 0, int(kSide) - 1);
        return float(h[std::size_t(rr) * kSide + std::size_t(cc)]) * 0.02f;
    };
    const float dx = (at(int(r) + 1, int(c)) - at(int(r) - 1, int(c))) * 0.5f;
    const float dz = (at(int(r), int(c) + 1) - at(int(r), int(c) - 1)) * 0.5f;
    vector3<float> n{-dx, 1.0f, -dz};
    return n * (1.0f / n.Length());
}

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

class TerrainRenderPixelTest : public TerrainPixelFixture<DrawnTerrain> {
protected:
    TerrainRenderPixelTest() : TerrainPixelFixture(kPixels) {}

    bool Open() { return OpenDevice(false); }

    // Creates the terrain from the heights and gives tile 0 its textures: the normal map from the
    // heights as the terrain keeps them, the diffuse texture in two halves along world x.
    void Build(const std::vector<std::uint16_t>& heights) {
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        const std::uint16_t* h = terrain->GetHeights();
        normals.assign(std::size_t(512) * 512, {});
        for (std::uint32_t r = 0; r < 512; ++r)
            for (std::uint32_t c = 0; c < 512; ++c) normals[std::size_t(r) * 512 + c] = SampleNormal(h, r, c);
        TRefPtr<CTexture> normal = videotest::NewArgbTexture(nullptr, 512, 512);
        TRefPtr<CTexture> diffuse = videotest::NewArgbTexture(nullptr, 512, 512);
        ASSERT_TRUE(normal && diffuse);
        // Texel (u, v) belongs to sample (row u, column v).
        ASSERT_TRUE(videotest::FillTexels(*normal, 512, 512, [&](int u, int v) {
            const vector3<float>& n = normals[std::size_t(u) * 512 + std::size_t(v)];
            auto enc = [](float x) { return DWORD(std::trunc(127.0f * x + 128.0f)); };
            return 0xFF000000u | enc(n.x) << 16 | enc(n.y) << 8 | enc(n.z);
        }));
        ASSERT_TRUE(videotest::FillTexels(*diffuse, 512, 512, [](int u, int) { return u < 256 ? kLeft : kRight; }));
        terrain->SetTile(0, diffuse, normal);
        terrain->SetCastShadows(false);
        terrain->SetLightDirection({kLight[0], kLight[1], kLight[2]}, 1.0f);
        terrain->SetLightColor(kLightColour, kLightColour, kLightColour, 1.0f);
        terrain->SetAmbientColor(kAmbient, kAmbient, kAmbient, 1.0f);
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;
    }

    // Straight down on the map's centre: screen right is world +z, screen down world +x.
    void LookDown() {
        const T_Matrix44 view = matrix_ops::LookAtLH({kCentre, 1000.0f, kCentre}, {kCentre, 0.0f, kCentre}, {-1, 0, 0});
        T_Matrix44 ortho = T_Matrix44::Identity();
        ortho.m11 = ortho.m22 = 2.0f / kView;
        ortho.m33 = 1.0f / 2000.0f;
        camera->SetMatrices(view, ortho);
    }
    void LookOblique() {
        camera->SetExternalMatrices(false);
        camera->fov = 0.9f;
        camera->zNear = 1.0f;
        camera->zFar = 3000.0f;
        camera->eye = {-60.0f, 160.0f, 256.0f};
        camera->target = {260.0f, 20.0f, 256.0f};
    }

    std::vector<DWORD> Draw() {
        video->Clear(kSky);
        video->BeginScene();
        terrain->UpdateVisibility();
        EXPECT_EQ(terrain->Render(0, 1), 0);
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    // The lit colour at world (x, z): the normal interpolated between the four nearest texels as
    // the engine's linear filter does, from the bytes the texture holds; the diffuse colour of the half.
    DWORD Expected(float x, float z) const {
        const float fx = std::clamp(x, 0.0f, 511.0f), fz = std::clamp(z, 0.0f, 511.0f);
        const int r0 = std::min(int(fx), 510), c0 = std::min(int(fz), 510);
        const float tr = fx - float(r0), tc = fz - float(c0);
        auto texel = [&](int r, int c) {
            const vector3<float>& n = normals[std::size_t(r) * 512 + std::size_t(c)];
            auto q = [](float v) { return (std::trunc(127.0f * v + 128.0f) - 128.0f) / 127.0f; };
            return vector3<float>{q(n.x), q(n.y), q(n.z)};
        };
        vector3<float> n = texel(r0, c0) * ((1 - tr) * (1 - tc)) + texel(r0 + 1, c0) * (tr * (1 - tc)) +
                           texel(r0, c0 + 1) * ((1 - tr) * tc) + texel(r0 + 1, c0 + 1) * (tr * tc);
        n = n * (1.0f / n.Length());
        vector3<float> l{kLight[0], kLight[1], kLight[2]};
        l = l * (1.0f / l.Length());
        const float ndl = std::max(0.0f, -(n.x * l.x + n.y * l.y + n.z * l.z));
        const float light = kAmbient + kLightColour * ndl;
        const DWORD base = x < 256.0f ? kLeft : kRight;
        auto ch = [&](int shift) { return DWORD(std::clamp(std::lround(Channel(base, shift) * light), 0l, 255l)); };
        return 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
    }

    std::vector<vector3<float>> normals;
};

TEST_F(TerrainRenderPixelTest, FromAboveEveryPixelIsGroundLitByItsNormalOrSky) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build(SmoothHeights());
    LookDown();
    const std::vector<DWORD> pixels = Draw();
    ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);
    const float perPixel = kView / float(kPixels);
    int ground = 0, sky = 0, worst = 0;
    long total = 0;
    for (int py = 0; py < kPixels; ++py) {
        for (int px = 0; px < kPixels; ++px) {
            const float z = kCentre + (float(px) + 0.5f - kPixels / 2.0f) * perPixel;
            const float x = kCentre + (float(py) + 0.5f - kPixels / 2.0f) * perPixel;
            // Pixels on an edge (the map's or the diffuse halves') may go either way.
            auto nearEdge = [&](float v, float edge) { return std::fabs(v - edge) < 1.5f * perPixel; };
            if (nearEdge(x, 0) || nearEdge(x, 512) || nearEdge(z, 0) || nearEdge(z, 512) || nearEdge(x, 256)) continue;
            const DWORD got = pixels[std::size_t(py) * kPixels + std::size_t(px)] | 0xFF000000u;
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " world x " << x << " z " << z);
            const bool onMap = x > 0 && x < 512 && z > 0 && z < 512;
            if (!onMap) {
                ++sky;
                ASSERT_EQ(got, kSky);
                continue;
            }
            ++ground;
            const DWORD want = Expected(x, z);
            for (int shift : {16, 8, 0}) {
                const int diff = std::abs(Channel(got, shift) - Channel(want, shift));
                worst = std::max(worst, diff);
                total += diff;
                // The sampler's filter weights are coarser than floats.
                ASSERT_LE(diff, 8) << std::hex << got << " against " << want;
            }
        }
    }
    EXPECT_GT(ground, 8000);
    EXPECT_GT(sky, 1000);
    // On average the picture matches to well within one step per channel.
    EXPECT_LT(double(total) / (3.0 * ground), 1.5);
    RecordProperty("worst channel difference", worst);
}

// The shadow-map pass writes the depth seen through the camera into red (and the other channels):
// from straight above, (1000 - height) / 2000 of the box-shaped view.
TEST_F(TerrainRenderPixelTest, ShadowMapPassWritesDepth) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    const std::vector<std::uint16_t> heights = SmoothHeights();
    Build(heights);
    LookDown();
    video->Clear(kSky);
    video->BeginScene();
    ASSERT_EQ(terrain->Render(0, 2), 0);  // the program of the pass decides the culling of the next pass
    terrain->UpdateVisibility();
    ASSERT_EQ(terrain->Render(0, 2), 0);
    video->EndScene();
    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadBack(w, h);
    ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);
    const float perPixel = kView / float(kPixels);
    int checked = 0;
    for (int py = 8; py < kPixels - 8; py += 5) {
        for (int px = 8; px < kPixels - 8; px += 5) {
            const float z = kCentre + (float(px) + 0.5f - kPixels / 2.0f) * perPixel;
            const float x = kCentre + (float(py) + 0.5f - kPixels / 2.0f) * perPixel;
            if (x < 4 || x > 508 || z < 4 || z > 508) continue;
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py);
            const float height = terrain->GetHeight(x, z);
            const int want = int(std::lround((1000.0f - height) / 2000.0f * 255.0f));
            const DWORD got = pixels[std::size_t(py) * kPixels + std::size_t(px)];
            EXPECT_NEAR(Channel(got, 16), want, 2);
            EXPECT_EQ(Channel(got, 16), Channel(got, 8));
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

// The ground receives shadows through the map on stage 3, whose texels are the depth codes the
// objects' shadow pass writes: where the map holds a caster nearer the light than the ground, the
// ground shows its ambient alone; where the code lies behind the ground it is lit as without shadows.
// Both the single-tap and the 3 x 3 programs read the codes.
TEST_F(TerrainRenderPixelTest, ShadowedGroundReadsTheDepthCodesOfTheShadowMap) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build(SmoothHeights());
    LookDown();
    TRefPtr<CTexture> map = videotest::NewArgbTexture(nullptr, 64, 64);
    ASSERT_TRUE(map);
    // Rows (t) below 32, world z below 256, hold a caster at depth code 700 (0.34, in front of the
    // ground at 0.5), the others code 1400 (0.68, behind it). Red alone would say the opposite
    // (188 and 120 of 255): only the whole code gives the right answer.
    const std::vector<std::uint32_t> codes = lookup::ShadowDepthCodeRow(2048);
    ASSERT_TRUE(videotest::FillTexels(*map, 64, 64, [&](int, int t) { return codes[t < 32 ? 700 : 1400]; }));
    // World x and z onto the map's s and t, every point at light depth 0.5.
    T_Matrix44 toMap;
    toMap.m11 = 1.0f / 512.0f;
    toMap.m32 = 1.0f / 512.0f;
    toMap.m43 = 0.5f;
    toMap.m44 = 1.0f;
    terrain->SetCastShadows(true);
    terrain->SetShadowMatrix(toMap);
    for (int kind : {1, 4}) {
        SCOPED_TRACE(kind == 1 ? "one tap" : "3 x 3 taps");
        video->Clear(kSky);
        video->BeginScene();
        // The scene's start resets the stages: the map goes on stage 3 after it, as the battle does.
        video->SetTexture(3, map->GetD3DTexture());
        terrain->UpdateVisibility();
        ASSERT_EQ(terrain->Render(0, kind), 0);
        video->EndScene();
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = ReadBack(w, h);
        ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);
        const float perPixel = kView / float(kPixels);
        int shadowed = 0, lit = 0;
        for (int py = 4; py < kPixels - 4; py += 3) {
            for (int px = 4; px < kPixels - 4; px += 3) {
                const float z = kCentre + (float(px) + 0.5f - kPixels / 2.0f) * perPixel;
                const float x = kCentre + (float(py) + 0.5f - kPixels / 2.0f) * perPixel;
                // Clear of the map's edges, the diffuse halves' edge and the shadow's edge.
                if (x < 12 || x > 500 || z < 12 || z > 500 || std::fabs(x - 256) < 12 || std::fabs(z - 256) < 12)
                    continue;
                SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py);
                const DWORD got = pixels[std::size_t(py) * kPixels + std::size_t(px)];
                const bool dark = z < 256.0f;
                const DWORD base = x < 256.0f ? kLeft : kRight;
                const DWORD want = dark ? 0xFF000000u | DWORD(std::lround(Channel(base, 16) * kAmbient)) << 16 |
                                              DWORD(std::lround(Channel(base, 8) * kAmbient)) << 8 |
                                              DWORD(std::lround(Channel(base, 0) * kAmbient))
                                        : Expected(x, z);
                for (int shift : {16, 8, 0}) ASSERT_NEAR(Channel(got, shift), Channel(want, shift), 8);
                ++(dark ? shadowed : lit);
            }
        }
        EXPECT_GT(shadowed, 500);
        EXPECT_GT(lit, 500);
    }
}

// Fog whose start and end meet covers the ground from that distance on, and none of it before:
// no division by zero reaches the programs. The box-shaped view puts every point at w = 1.
TEST_F(TerrainRenderPixelTest, FogWithEqualStartAndEndIsAStep) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build(SmoothHeights());
    LookDown();
    video->GetFog()[2] = 0.25f;
    video->GetFog()[3] = 0.5f;
    video->GetFog()[4] = 0.75f;
    struct Case {
        float distance;
        bool fogged;
    };
    for (const Case c : {Case{0.5f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.distance);
        video->GetFog()[0] = video->GetFog()[1] = c.distance;
        const std::vector<DWORD> pixels = Draw();
        ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);
        // The middle of the map and a corner of the view.
        const DWORD middle = pixels[std::size_t(kPixels / 2) * kPixels + kPixels / 2 + 3] | 0xFF000000u;
        EXPECT_EQ(pixels[0] | 0xFF000000u, kSky);
        if (c.fogged) {
            EXPECT_NEAR(Channel(middle, 16), 64, 1);
            EXPECT_NEAR(Channel(middle, 8), 128, 1);
            EXPECT_NEAR(Channel(middle, 0), 191, 1);
        } else {
            const float perPixel = kView / float(kPixels);
            const DWORD want = Expected(kCentre + 0.5f * perPixel, kCentre + 3.5f * perPixel);
            for (int shift : {16, 8, 0}) EXPECT_NEAR(Channel(middle, shift), Channel(want, shift), 8);
        }
    }
}

TEST_F(TerrainRenderPixelTest, ObliqueViewChangesWhereACraterIsDug) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build(SmoothHeights());
    LookOblique();
    const std::vector<DWORD> before = Draw();
    // Sky above the far edge, ground in the middle.
    EXPECT_EQ(before[0] | 0xFF000000u, kSky);
    EXPECT_NE(before[std::size_t(kPixels / 2) * kPixels + kPixels / 2] | 0xFF000000u, kSky);

    // A bowl 40 units deep and 100 wide around (220, 256), dug into the terrain as the battle digs
    // it (a centre height of 0 lowers all the ground inside), its patches made again; the normal
    // map stays as it was, so the change is the ground's shape alone.
    const float cx = 220.0f, cz = 256.0f, radius = 50.0f;
    const std::vector<std::uint16_t> unchanged(terrain->GetHeights(), terrain->GetHeights() + std::size_t(kSide) * kSide);
    terrain->DeformCrater(cx, 0.0f, cz, radius - 5.0f, radius, 40.0f, 1.0f);
    terrain->RefreshArea(cx, cz, radius, 0);
    int lowered = 0;
    for (std::size_t i = 0; i < unchanged.size(); ++i) lowered += terrain->GetHeights()[i] < unchanged[i];
    EXPECT_GT(lowered, 5000);
    const std::vector<DWORD> after = Draw();
    ASSERT_EQ(after.size(), before.size());

    // Where the crater and the patches around it (whose levels may change with it) can show: the
    // screen box of that block of ground from the lowest to the highest height.
    const T_Matrix44& vp = *camera->GetViewProjection(false);
    int left = kPixels, right = -1, top = kPixels, bottom = -1;
    const float reach = radius + 33.0f;
    for (float x : {cx - reach, cx + reach})
        for (float z : {cz - reach, cz + reach})
            for (float y : {0.0f, 100.0f}) {
                const vector3<float> p = matrix_ops::TransformCoord({x, y, z}, vp);
                const int px = int(std::floor((p.x * 0.5f + 0.5f) * kPixels)), py = int(std::floor((0.5f - p.y * 0.5f) * kPixels));
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    int inside = 0, changedInside = 0, changedOutside = 0;
    for (int py = 0; py < kPixels; ++py) {
        for (int px = 0; px < kPixels; ++px) {
            const std::size_t i = std::size_t(py) * kPixels + std::size_t(px);
            const bool changed = (before[i] & 0xFFFFFF) != (after[i] & 0xFFFFFF);
            if (px >= left && px <= right && py >= top && py <= bottom) {
                ++inside;
                changedInside += changed;
            } else {
                changedOutside += changed;
            }
        }
    }
    EXPECT_LT(inside, kPixels * kPixels * 6 / 10);
    EXPECT_GT(changedInside, 300);
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace

namespace {

// Two tiles on a flat field, along x or along z, the diffuse red rising steeply through sample 512
// where they meet: drawn straight down, the red follows the texels on both sides and across the
// boundary as it does elsewhere (no strip of one tile where its edge texel is held or wrapped).
class TerrainTileSeamTest : public TerrainRenderPixelTest {};

int SeamRed(int s) { return std::clamp(128 + (s - 512) * 16, 0, 255); }

TEST_F(TerrainTileSeamTest, ColourIsContinuousAcrossTheTileBoundary) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    for (const bool alongX : {true, false}) {
        SCOPED_TRACE(alongX ? "tiles along x" : "tiles along z");
        terrain = std::make_unique<DrawnTerrain>(video->GetDevice(), false);
        const std::uint32_t rowLength = alongX ? 513 : 1025, rowCount = alongX ? 1025 : 513;
        std::vector<std::uint16_t> heights(std::size_t(rowLength) * rowCount, 2500);
        ASSERT_EQ(terrain->Create(heights.data(), 33, rowLength, rowCount, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        for (int tile = 0; tile < 2; ++tile) {
            TRefPtr<CTexture> normal = videotest::NewArgbTexture(nullptr, 512, 512);
            TRefPtr<CTexture> diffuse = videotest::NewArgbTexture(nullptr, 512, 512);
            ASSERT_TRUE(normal && diffuse);
            ASSERT_TRUE(videotest::FillTexels(*normal, 512, 512, [](int, int) { return DWORD(0xFF80FF80); }));
            // Texel (u, v) is sample (row 512 tx + u, column 512 tz + v).
            ASSERT_TRUE(videotest::FillTexels(*diffuse, 512, 512, [&](int u, int v) {
                return 0xFF000000u | DWORD(SeamRed(512 * tile + (alongX ? u : v))) << 16 | 0x8040u;
            }));
            terrain->SetTile(alongX ? tile : 8 * tile, diffuse, normal);
        }
        terrain->SetCastShadows(false);
        terrain->SetLightDirection({0.0f, -1.0f, 0.0f}, 1.0f);
        terrain->SetLightColor(0.75f, 0.75f, 0.75f, 1.0f);
        terrain->SetAmbientColor(0.25f, 0.25f, 0.25f, 1.0f);
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;

        // 32 world units across the view, four pixels a sample: screen down is world +x, right +z.
        const float view = 32.0f, centreX = alongX ? 512.0f : 256.0f, centreZ = alongX ? 256.0f : 512.0f;
        const T_Matrix44 look = matrix_ops::LookAtLH({centreX, 1000.0f, centreZ}, {centreX, 0.0f, centreZ}, {-1, 0, 0});
        T_Matrix44 ortho = T_Matrix44::Identity();
        ortho.m11 = ortho.m22 = 2.0f / view;
        ortho.m33 = 1.0f / 2000.0f;
        camera->SetMatrices(look, ortho);

        const std::vector<DWORD> pixels = Draw();
        int worst = 0;
        float worstAt = 0.0f;
        for (int p = 0; p < kPixels; ++p) {
            const float s = 512.0f + (float(p) + 0.5f - kPixels / 2) * (view / kPixels);
            const int s0 = int(std::floor(s));
            const float t = s - float(s0);
            const float expected = float(SeamRed(s0)) * (1.0f - t) + float(SeamRed(s0 + 1)) * t;
            const std::size_t at = alongX ? std::size_t(p) * kPixels + kPixels / 2 : std::size_t(kPixels / 2) * kPixels + p;
            const int error = std::abs(Channel(pixels[at], 16) - int(std::lround(expected)));
            if (error > worst) {
                worst = error;
                worstAt = s;
            }
        }
        EXPECT_LE(worst, 3) << "largest red error at sample " << worstAt;
    }
}

}  // namespace
