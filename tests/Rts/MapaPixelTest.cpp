// A generated battle map drawn end to end on the OpenGL back end: the map generator writes a map
// into the test's game folder, the battle map loads it into a field with its tile textures, and the
// field's terrain is drawn from a fixed oblique camera. Every pixel is checked against a reference
// made here: sky where the camera's ray misses the ground, else the generated diffuse tile at the
// world point the ray hits, lit through the terrain's normal map. The same reference with the tile
// read transposed must fail, so the generator, the tile loader and the programs agree on which
// texture axis runs along world x. After a crater the picture changes inside the crater's screen
// box only. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using S3D::TerrainTexels::TexelImage;

constexpr int kMap = 50;  // a desert map of one tile, no water
constexpr int kPixels = 128;
constexpr DWORD kSky = 0xFF203040;
const vector3<float> kLight{0.4f, -1.0f, 0.25f};
constexpr float kLightColour = 0.65f, kAmbient = 0.3f;

int Channel(std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

TexelImage ReadTexels(const fs::path& path) {
    const std::string bytes = testsupport::ReadFile(path);
    TexelImage image;
    std::string detail;
    EXPECT_TRUE(S3D::TerrainTexels::DecodeTexels(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                                 image, &detail))
        << path << ": " << detail;
    return image;
}

class MapaPixelTest : public videotest::GLVideoTest {
protected:
    MapaPixelTest() { windowWidth = windowHeight = kPixels; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        S3D::SetTerrainCacheFolder((temp.Path() / "Cache").string().c_str());
        ClearLoosePathCache();
        map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetField(nullptr);
    }
    void TearDown() override {
        map->Release();
        map->SetField(nullptr);
        map->SetClimateName("");
        CEnvironmentSetsManager::GetInstancePtr()->Clear();
        S3D::ResetShaders();
        GLVideoTest::TearDown();
        S3D::SetTerrainCacheFolder(nullptr);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // Generates the map into the game folder and loads it; false (skip) without an OpenGL device.
    bool OpenAndLoad() {
        if (!OpenGL(true, kPixels, kPixels)) return false;
        const int exitCode = testsupport::RunProgram(
            {ZRHAB_MAPGEN, "--map", std::to_string(kMap), "--size", "513", "--texels", "512", "--out", "."},
            "mapgen-stdout.txt", "mapgen-stderr.txt");
        EXPECT_EQ(exitCode, 0) << testsupport::ReadFile("mapgen-stderr.txt");
        ClearLoosePathCache();
        map->SetMapNumber(kMap);
        EXPECT_TRUE(map->LoadMap());
        field = map->GetField();
        if (!field || !field->GetTerrain()) {
            ADD_FAILURE() << "no field";
            return true;
        }
        S3D::Terrain* terrain = field->GetTerrain();
        EXPECT_NE(terrain->GetTileDiffuse(0), nullptr);
        EXPECT_NE(terrain->GetTileNormal(0), nullptr);
        // The diffuse tile as generated (its first level, DXT decoded) and the normal map the
        // terrain made from the heights and left in the cache folder.
        diffuse = ReadTexels(LooseMapFile("TerrTexDiff_0_0.dds"));
        char normalName[64];
        std::snprintf(normalName, sizeof normalName, "RTS_Maps_map_%03d_TerrTexNorm_0_0.dds", kMap);
        normals = ReadTexels(temp.Path() / "Cache" / normalName);
        EXPECT_EQ(diffuse.width, 512u);
        EXPECT_EQ(normals.width, 512u);

        field->SetCastShadows(false);
        terrain->SetLightDirection(kLight, 1.0f);
        terrain->SetLightColor(kLightColour, kLightColour, kLightColour, 1.0f);
        terrain->SetAmbientColor(kAmbient, kAmbient, kAmbient, 1.0f);
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;

        // From inside the west part of the map, 45 units above the ground, towards the far side.
        S3D::ViewProjCamera* camera = field->GetCamera();
        camera->SetExternalMatrices(false);
        camera->fov = 0.9f;
        camera->zNear = 1.0f;
        camera->zFar = 3000.0f;
        const float eyeX = 70.0f, eyeZ = 240.0f, targetX = 300.0f, targetZ = 270.0f;
        camera->eye = {eyeX, field->GetHeight({eyeX, eyeZ}) + 45.0f, eyeZ};
        camera->target = {targetX, field->GetHeight({targetX, targetZ}), targetZ};
        return true;
    }

    static std::string LooseMapFile(const char* name) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "RTS/Maps/map_%03d/", kMap);
        return std::string(folder) + name;
    }

    std::vector<DWORD> Draw() {
        video->Clear(kSky);
        video->BeginScene();
        field->GetTerrain()->UpdateVisibility();
        EXPECT_EQ(field->Render(nullptr, 1, nullptr, false), 0);
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    // The camera ray through the centre of pixel (px, py): the camera's own basis and vertical
    // field of view, aspect 1.
    void Ray(float px, float py, vector3<float> ray[2]) const {
        const S3D::ViewProjCamera& c = *field->GetCamera();
        vector3<float> forward = c.target - c.eye;
        forward = forward * (1.0f / forward.Length());
        vector3<float> right{c.up.y * forward.z - c.up.z * forward.y, c.up.z * forward.x - c.up.x * forward.z,
                             c.up.x * forward.y - c.up.y * forward.x};
        right = right * (1.0f / right.Length());
        const vector3<float> up{forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                                forward.x * right.y - forward.y * right.x};
        const float t = std::tan(c.fov * 0.5f);
        const float sx = ((px + 0.5f) / kPixels * 2.0f - 1.0f) * t;
        const float sy = (1.0f - (py + 0.5f) / kPixels * 2.0f) * t;
        vector3<float> d = forward + right * sx + up * sy;
        ray[0] = d * (1.0f / d.Length());
        ray[1] = c.eye;
    }
    // How far in front of the near plane a world point lies.
    float InFrontOfNearPlane(float x, float y, float z) const {
        const S3D::ViewProjCamera& c = *field->GetCamera();
        vector3<float> forward = c.target - c.eye;
        forward = forward * (1.0f / forward.Length());
        return (x - c.eye.x) * forward.x + (y - c.eye.y) * forward.y + (z - c.eye.z) * forward.z - c.zNear;
    }
    bool Hit(float px, float py, vector3<float>* hit) const {
        vector3<float> ray[2];
        Ray(px, py, ray);
        vector3<float> normal;
        // The far landscape around the map answers rays that leave it; the picture here is drawn
        // without it, so only the map's own ground counts.
        const bool hitGround = field->IntersectRay(ray, 3000.0f, hit, &normal);
        return hitGround && hit->x >= 0.0f && hit->x <= 512.0f && hit->z >= 0.0f && hit->z <= 512.0f;
    }

    // The lit colour of sample (x, z) of the tile: the diffuse texel there (transposed: the texel
    // of (z, x)) times ambient + sun through the normal texel, as the light program does.
    std::uint32_t LitSample(int x, int z, bool transposed) const {
        x = std::clamp(x, 0, 511);
        z = std::clamp(z, 0, 511);
        const std::uint32_t base = transposed ? diffuse.At(std::uint32_t(z), std::uint32_t(x))
                                              : diffuse.At(std::uint32_t(x), std::uint32_t(z));
        const std::uint32_t nt = normals.At(std::uint32_t(x), std::uint32_t(z));
        vector3<float> n{(Channel(nt, 16) - 128) / 127.0f, (Channel(nt, 8) - 128) / 127.0f, (Channel(nt, 0) - 128) / 127.0f};
        n = n * (1.0f / n.Length());
        const vector3<float> l = kLight * (1.0f / kLight.Length());
        const float light = kAmbient + kLightColour * std::max(0.0f, -(n.x * l.x + n.y * l.y + n.z * l.z));
        std::uint32_t out = 0xFF000000u;
        for (int shift : {16, 8, 0})
            out |= std::uint32_t(std::clamp(std::lround(Channel(base, shift) * light), 0l, 255l)) << shift;
        return out;
    }

    std::uint32_t Bilinear(float x, float z, bool transposed) const {
        const int r0 = int(std::floor(x)), c0 = int(std::floor(z));
        const float tr = x - r0, tc = z - c0;
        const std::uint32_t s[4] = {LitSample(r0, c0, transposed), LitSample(r0 + 1, c0, transposed),
                                    LitSample(r0, c0 + 1, transposed), LitSample(r0 + 1, c0 + 1, transposed)};
        const float w[4] = {(1 - tr) * (1 - tc), tr * (1 - tc), (1 - tr) * tc, tr * tc};
        std::uint32_t out = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += w[k] * Channel(s[k], shift);
            out |= std::uint32_t(std::lround(v)) << shift;
        }
        return out;
    }
    // Whether the pixel lies within the colours of the samples its footprint (radius in world
    // units) covers, each channel within the tolerance.
    bool WithinFootprint(std::uint32_t got, float x, float z, float radius, bool transposed) const {
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        const int shifts[3] = {16, 8, 0};
        for (int r = int(std::floor(x - radius)); r <= int(std::ceil(x + radius)); ++r)
            for (int c = int(std::floor(z - radius)); c <= int(std::ceil(z + radius)); ++c) {
                const std::uint32_t s = LitSample(r, c, transposed);
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], Channel(s, shifts[k]));
                    high[k] = std::max(high[k], Channel(s, shifts[k]));
                }
            }
        constexpr int kTolerance = 6;  // the device's DXT decoding and filter weights
        for (int k = 0; k < 3; ++k) {
            const int v = Channel(got, shifts[k]);
            if (v < low[k] - kTolerance || v > high[k] + kTolerance) return false;
        }
        return true;
    }

    testsupport::ScopedTempDir temp;
    C_Mapa* map = nullptr;
    IField* field = nullptr;
    TexelImage diffuse, normals;
};

struct PixelRays {
    std::vector<char> hits;
    std::vector<vector3<float>> points;
};

TEST_F(MapaPixelTest, GeneratedMapDrawsAsItsRaysAndTilesSay) {
    if (!OpenAndLoad()) GTEST_SKIP() << "no OpenGL device";
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(diffuse.width, 512u);
    ASSERT_EQ(normals.width, 512u);
    const std::vector<DWORD> pixels = Draw();
    ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);

    // The rays agree with the camera's projection: a hit point lands on its own pixel.
    const T_Matrix44& vp = *field->GetCamera()->GetViewProjection(false);
    PixelRays rays;
    rays.hits.resize(pixels.size());
    rays.points.resize(pixels.size());
    for (int py = 0; py < kPixels; ++py)
        for (int px = 0; px < kPixels; ++px) {
            const std::size_t i = std::size_t(py) * kPixels + std::size_t(px);
            rays.hits[i] = Hit(float(px), float(py), &rays.points[i]);
            if (rays.hits[i] && px % 31 == 7 && py % 29 == 11) {
                const vector3<float> p = matrix_ops::TransformCoord(rays.points[i], vp);
                EXPECT_NEAR((p.x * 0.5f + 0.5f) * kPixels, px + 0.5f, 0.05f);
                EXPECT_NEAR((0.5f - p.y * 0.5f) * kPixels, py + 0.5f, 0.05f);
            }
        }

    // Pixels checked against the tiles; the summed channel differences from the tiles' colour at
    // the hit point, straight and transposed.
    int checked = 0;
    double error = 0.0, errorTransposed = 0.0;
    int sky = 0, ground = 0, skyWrong = 0, groundWrong = 0, inRange = 0, inRangeTransposed = 0;
    for (int py = 1; py < kPixels - 1; ++py) {
        for (int px = 1; px < kPixels - 1; ++px) {
            const std::size_t i = std::size_t(py) * kPixels + std::size_t(px);
            const DWORD got = pixels[i] | 0xFF000000u;
            // Pixels next to an edge of the ground (a ridge against the sky or the far edge) may
            // go either way: the drawing's levels of detail move such edges a little.
            bool allHit = true, noneHit = true;
            float radius = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::size_t j = i + std::size_t(dy * kPixels + dx);
                    allHit = allHit && rays.hits[j];
                    noneHit = noneHit && !rays.hits[j];
                    if (rays.hits[i] && rays.hits[j])
                        radius = std::max(radius, std::hypot(rays.points[j].x - rays.points[i].x,
                                                             rays.points[j].z - rays.points[i].z));
                }
            if (noneHit) {
                ++sky;
                skyWrong += got != kSky;
                continue;
            }
            if (!allHit) continue;
            ++ground;
            groundWrong += got == kSky;
            // Grazing and far views (a footprint of many samples) are left to the sky and ground count.
            if (radius > 4.0f) continue;
            const vector3<float>& p = rays.points[i];
            const float reach = radius + 1.0f;
            ++checked;
            const std::uint32_t straight = Bilinear(p.x, p.z, false), transposed = Bilinear(p.x, p.z, true);
            for (int shift : {16, 8, 0}) {
                error += std::abs(Channel(got, shift) - Channel(straight, shift));
                errorTransposed += std::abs(Channel(got, shift) - Channel(transposed, shift));
            }
            inRange += WithinFootprint(got, p.x, p.z, reach, false);
            inRangeTransposed += WithinFootprint(got, p.x, p.z, reach, true);
        }
    }
    RecordProperty("ground", ground);
    RecordProperty("checked", checked);
    RecordProperty("in range transposed", inRangeTransposed);
    EXPECT_GT(sky, 500);
    EXPECT_GT(ground, 6000);
    EXPECT_EQ(skyWrong, 0);
    EXPECT_LE(groundWrong, ground / 200);
    ASSERT_GT(checked, 3000);
    // Every checked pixel within the colours of its footprint; on average close to the tiles'
    // colour at the hit point (the device's DXT decoding, mip levels and filter weights).
    EXPECT_GE(inRange, checked - checked / 200) << "of " << checked;
    const double mean = error / (3.0 * checked), meanTransposed = errorTransposed / (3.0 * checked);
    EXPECT_LT(mean, 5.0);
    // The tile read the other way round does not match: the axes agree.
    EXPECT_LT(inRangeTransposed, checked - checked / 20);
    EXPECT_GT(meanTransposed, 2.0 * mean + 3.0);
    RecordProperty("mean channel difference x100", int(mean * 100));
    RecordProperty("transposed mean channel difference x100", int(meanTransposed * 100));
}

// A crater dug through the terrain and its area refreshed through the field: the picture changes
// where it can show (the crater and the patches around it, whose levels may change with it, from
// the lowest to the highest ground there) and nowhere else.
TEST_F(MapaPixelTest, ACraterChangesThePictureInsideItsScreenBoxOnly) {
    if (!OpenAndLoad()) GTEST_SKIP() << "no OpenGL device";
    ASSERT_NE(field, nullptr);
    const std::vector<DWORD> before = Draw();
    vector3<float> centre;
    ASSERT_TRUE(Hit(kPixels / 2.0f, kPixels * 0.6f, &centre));
    const float inner = 10.0f, outer = 14.0f, depth = 6.0f, rim = 1.0f;
    // A centre height of 0 lowers all the ground inside the inner radius.
    field->GetTerrain()->DeformCrater(centre.x, 0.0f, centre.z, inner, outer, depth, rim);
    field->RefreshArea(centre, outer, 0);
    EXPECT_LT(field->GetHeight({centre.x, centre.z}), centre.y - depth * 0.5f);
    const std::vector<DWORD> after = Draw();
    ASSERT_EQ(after.size(), before.size());

    const float reach = outer + 33.0f;
    float low = 1e9f, high = -1e9f;
    for (float x = centre.x - reach; x <= centre.x + reach; x += 1.0f)
        for (float z = centre.z - reach; z <= centre.z + reach; z += 1.0f) {
            const float h = field->GetHeight({x, z});
            low = std::min(low, h);
            high = std::max(high, h);
        }
    const T_Matrix44& vp = *field->GetCamera()->GetViewProjection(false);
    int left = kPixels, right = -1, top = kPixels, bottom = -1;
    for (float x : {centre.x - reach, centre.x + reach})
        for (float z : {centre.z - reach, centre.z + reach})
            for (float y : {low - 1.0f, high + rim + 1.0f}) {
                ASSERT_GT(InFrontOfNearPlane(x, y, z), 0.0f);
                const vector3<float> p = matrix_ops::TransformCoord({x, y, z}, vp);
                const int px = int(std::floor((p.x * 0.5f + 0.5f) * kPixels));
                const int py = int(std::floor((0.5f - p.y * 0.5f) * kPixels));
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
    int inside = 0, changedInside = 0, changedOutside = 0;
    for (int py = 0; py < kPixels; ++py)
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
    EXPECT_LT(inside, kPixels * kPixels * 7 / 10);
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace
