// The battle field: its answers without a terrain, the padding and conversion of heights, the
// water mode chosen by the pixel programs, the water height, the fog with equal start and end, the
// light handed to the terrain, the height block queries with their bounds, and the debug lines.
#include "Engine/Terrain/Field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ModelReader.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "LogCapture.h"

namespace {

// A water surface that counts its refreshes and remembers how it was made.
struct CountingWater : IFieldWater {
    // Stands in for the real upload of constants, so a test can tell whether the field refreshed
    // its water.
    void SetShaderConstants() override { ++refreshes; }
    int refreshes = 0;
    // The values of -1 mean that the factory has not filled them in.
    int quality = -1;
    int size = -1;
    float madeAt = -1.0f;
};

// Calls the field's interface on an object that was never loaded. Queries return false, zero or
// empty and leave their output arguments alone, which is why those start with odd values such as
// 123 and 7.
TEST(FieldEmptyTest, QueriesAnswerSafelyWithoutATerrain) {
    CFieldROAM field;
    EXPECT_EQ(field.GetTerrain(), nullptr);
    EXPECT_EQ(field.GetRowLength(), 0u);
    EXPECT_EQ(field.GetRowCount(), 0u);
    EXPECT_STREQ(field.GetMapsFolder(), "RTS\\Maps\\");
    EXPECT_FLOAT_EQ(field.GetWaterHeight(), 5.0f);
    EXPECT_EQ(field.GetWaterMode(), -1);
    EXPECT_TRUE(field.GetFog().on);
    EXPECT_EQ(field.GetFog().colour, 0xFFFFFFFFu);

    float height = 123.0f;
    vector3<float> normal{7.0f, 8.0f, 9.0f};
    EXPECT_FALSE(field.GetHeightAt({10.0f, 10.0f}, &height, &normal));
    EXPECT_FLOAT_EQ(height, 123.0f);
    EXPECT_FLOAT_EQ(normal.x, 7.0f);
    // GetHeight has no way to report failure: it answers 0 and leaves the normal as it was.
    EXPECT_FLOAT_EQ(field.GetHeight({10.0f, 10.0f}, &normal), 0.0f);
    EXPECT_FLOAT_EQ(normal.x, 7.0f);

    const vector3<float> ray[2] = {{0.0f, -1.0f, 0.0f}, {5.0f, 100.0f, 5.0f}};
    vector3<float> hit{1.0f, 2.0f, 3.0f};
    EXPECT_FALSE(field.IntersectRay(ray, 50.0f, &hit, &normal));
    EXPECT_FALSE(field.IntersectRayStep(ray, 1e8f, &hit, &normal, 1.0f, 0.1f));
    EXPECT_FALSE(field.IntersectSegment({0, 10, 0}, {0, -10, 0}, &hit, &normal));
    EXPECT_FALSE(field.IntersectSegmentStep({0, 10, 0}, {0, -10, 0}, &hit, &normal, 0.5f, 0.1f));
    EXPECT_FLOAT_EQ(hit.x, 1.0f);

    // A 2 x 2 block filled with 9, so a write by the refused read would show.
    std::vector<float> block(4, 9.0f);
    EXPECT_FALSE(field.GetHeights(2, 2, block.data()));
    EXPECT_FALSE(field.SetHeights(2, 2, block.data()));
    EXPECT_FLOAT_EQ(block[0], 9.0f);

    // Forwarders and per-frame work do nothing.
    field.SetSampleHeight(1, 1, 3.0f);
    field.RefreshArea({1, 1, 1}, 4.0f, 2);
    field.RebuildNormalMaps();
    field.RebuildFarNormalMaps();
    field.RebuildFarTerrain();
    field.LoadShaders();
    field.ReloadTextures();
    field.UpdateVisibility(nullptr);
    EXPECT_EQ(field.Render(nullptr, 1, nullptr, false), 0);
    field.RenderGrass(0, 0);
    field.SetEnvironment("Snowy");
    field.Release();
    EXPECT_EQ(field.GetTerrain(), nullptr);

    // Only live fields are taken for one (the scene keeps its field untyped).
    int other = 0;
    // The check takes an untyped pointer and must answer for any address, including that of an int
    // and null.
    EXPECT_TRUE(IField::IsLiveField(&field));
    EXPECT_FALSE(IField::IsLiveField(&other));
    EXPECT_FALSE(IField::IsLiveField(nullptr));
    auto gone = std::make_unique<CFieldROAM>();
    // The address outlives the field and is only looked up afterwards, never followed. The answer
    // changes to false as soon as the field is destroyed.
    const void* address = gone.get();
    EXPECT_TRUE(IField::IsLiveField(address));
    gone.reset();
    EXPECT_FALSE(IField::IsLiveField(address));
}

// A valid size is a multiple of 512 plus 1, and the next one up is taken: 514 becomes 2 x 512 + 1
// = 1025. The largest is 8 x 512 + 1 = 4097; beyond it, and for 0, the answer is 0, which Load
// treats as a refusal.
TEST(FieldSizeTest, SizesArePaddedToTheNextTileMultiple) {
    const struct {
        std::uint32_t size;
        std::uint32_t padded;
    } cases[] = {{0, 0},       {1, 513},     {513, 513},   {514, 1025},  {1000, 1025}, {1025, 1025},
                 {1026, 1537}, {2049, 2049}, {3000, 3073}, {3585, 3585}, {4097, 4097}, {4098, 0}};
    for (const auto& c : cases) EXPECT_EQ(IField::PaddedSize(c.size), c.padded) << c.size;
}

TEST(FieldSizeTest, HeightsBecomeClampedSamplesInAZeroPaddedArray) {
    // 1000 x 2 heights into a 1025-wide array: columns 1000..1024 stay zero.
    std::vector<float> heights(2000, 1.0f);
    const struct {
        float value;
        std::uint16_t sample;
    } cases[] = {{-3.0f, 0},     {0.0f, 0},          {0.019f, 0},   {0.02f, 1},
                 {10.0f, 500},   {999.99f, 49999},   {1000.0f, 50000}, {1200.0f, 50000},
                 {std::numeric_limits<float>::quiet_NaN(), 0},       {std::numeric_limits<float>::infinity(), 50000}};
    // The special values open the second source row, at index 1000. In the padded result that row
    // starts at 1025, so the checks below use a different offset from this line.
    for (std::size_t i = 0; i < std::size(cases); ++i) heights[1000 + i] = cases[i].value;
    const auto samples = IField::ConvertHeights(heights.data(), 1000, 2, 1025, 1025);
    for (int c = 0; c < 1025; ++c) EXPECT_EQ(samples[c], c < 1000 ? 50 : 0) << c;
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(samples[1025 + i], cases[i].sample) << cases[i].value;
    for (int c = 1000; c < 1025; ++c) EXPECT_EQ(samples[1025 + c], 0) << c;
    // The rows from the third on are padding. An assertion stops at the first wrong value instead
    // of reporting up to a million of them.
    for (std::size_t i = 2 * 1025; i < 1025u * 1025u; ++i) ASSERT_EQ(samples[i], 0) << i;
}

// ---- A field on the recording device

class FieldTest : public videotest::VideoTest {
protected:
    // Prepares a device whose pixel program version the derived fixture can choose, a terrain
    // cache inside the test's own folder and a factory of counting waters. All of this is in place
    // before a test loads its field.
    void SetUp() override {
        Platform::ResetRecordingDefaults();
        Platform::RecordingDefaults().adapters[0].caps.PixelShaderVersion = pixelShaderVersion;
        VideoTest::SetUp();
        // Written again after the base set-up, followed by a new enumeration, so that the adapter
        // table holds the chosen version whatever the base did with the defaults.
        Platform::RecordingDefaults().adapters[0].caps.PixelShaderVersion = pixelShaderVersion;
        EnumerateAdapters(GetAdapterTable());
        ASSERT_TRUE(Create());
        S3D::SetTerrainCacheFolder((log.Dir() / "Cache").string().c_str());
        // The factory captures the fixture, so it must be removed before the fixture goes away;
        // TearDown does that.
        IField::SetWaterFactory([this](int quality, int size, float level) {
            auto water = std::make_unique<CountingWater>();
            water->quality = quality;
            water->size = size;
            water->madeAt = level;
            // Only a borrowed pointer: the water is handed to the field, and the pointer is stale
            // once the field drops that water.
            lastWater = water.get();
            ++watersMade;
            return water;
        });
    }
    void TearDown() override {
        // The field goes first, while the device is still there; the base TearDown comes last.
        field.reset();
        IField::SetWaterFactory(nullptr);
        S3D::SetTerrainCacheFolder(nullptr);
        VideoTest::TearDown();
    }
    // A flat 513 x 513 field at height 2 with Y scale 0.02.
    void LoadSmall(float water = 12.0f) {
        // The level in world units is water height x Y scale x 50. With a scale of 0.02 the factor
        // is 0.02 x 50 = 1, so 12 stays 12 and the tests can compare the two directly.
        ASSERT_TRUE(field->LoadFlat("map_000", 513, 513, 2.0f, 1.0f, 0.02f, water)) << log.Text();
    }

    testsupport::LogCapture log;
    // Read by SetUp, so a derived fixture has to change it before calling the base version.
    DWORD pixelShaderVersion = D3DPS_VERSION(2, 0);
    std::unique_ptr<IField> field = std::make_unique<CFieldROAM>();
    CountingWater* lastWater = nullptr;
    int watersMade = 0;
};

// Loads twice into the same field: first 1025 x 1025, which is a tile size and is kept, then 1000
// x 1000, which is padded to 1025. The second load replaces the first terrain.
TEST_F(FieldTest, LoadKeepsTileSizesAndPadsOthersWithZeroSamples) {
    std::vector<float> heights(1025 * 1025, 3.0f);
    ASSERT_TRUE(field->Load("map_001", 1025, 1025, heights.data(), 1.0f, 0.02f, 5.0f)) << log.Text();
    EXPECT_EQ(field->GetRowLength(), 1025u);
    EXPECT_EQ(field->GetRowCount(), 1025u);
    ASSERT_NE(field->GetTerrain(), nullptr);
    EXPECT_EQ(field->GetTerrain()->GetRowLength(), 1025u);
    EXPECT_STREQ(field->GetTerrain()->GetFolder(), "RTS\\Maps\\map_001\\");

    heights.assign(1000 * 1000, 3.0f);
    heights[0] = -3.0f;
    heights[1] = 1200.0f;
    // The folder is joined with the map name when a map is loaded, so it shows in the terrain made
    // by the next load.
    field->SetMapsFolder("Maps\\");
    ASSERT_TRUE(field->Load("other", 1000, 1000, heights.data(), 1.0f, 0.02f, 5.0f)) << log.Text();
    EXPECT_EQ(field->GetRowLength(), 1025u);
    EXPECT_EQ(field->GetRowCount(), 1025u);
    EXPECT_STREQ(field->GetTerrain()->GetFolder(), "Maps\\other\\");
    EXPECT_FLOAT_EQ(field->GetXZScale(), 1.0f);
    EXPECT_FLOAT_EQ(field->GetYScale(), 0.02f);
    EXPECT_FLOAT_EQ(field->GetZScale(), 1.0f);
    const std::uint16_t* samples = field->GetTerrain()->GetHeights();
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[1], 50000);
    // 3 x 50 = 150; the two samples before it show the limits at 0 and 50000.
    EXPECT_EQ(samples[2], 150);
    // Padding at the end of a row that has data; the next line checks a row that lies wholly
    // beyond the data.
    for (int c = 1000; c < 1025; ++c) EXPECT_EQ(samples[5 * 1025 + c], 0) << c;
    for (int c = 0; c < 1025; ++c) EXPECT_EQ(samples[1010 * 1025 + c], 0) << c;

    // Heights come back through the field with the terrain's row stride.
    float height = -1.0f;
    EXPECT_TRUE(field->GetHeightAt({500.0f, 500.0f}, &height));
    EXPECT_NEAR(height, 3.0f, 1e-4f);
}

// Covers zero sizes, a size above 4097 and missing heights. The 4098 x 4 case supplies only 16
// values, so the size has to be refused before any height is read.
TEST_F(FieldTest, SizesTheTerrainCannotHoldAreRefused) {
    std::vector<float> heights(16, 1.0f);
    const struct {
        std::uint32_t length, count;
        const float* data;
    } cases[] = {{0, 4, heights.data()}, {4, 0, heights.data()}, {4098, 4, heights.data()}, {4, 4, nullptr}};
    for (const auto& c : cases) {
        EXPECT_FALSE(field->Load("map_000", c.length, c.count, c.data, 1.0f, 0.02f, 5.0f));
        EXPECT_EQ(field->GetTerrain(), nullptr);
        EXPECT_EQ(field->GetRowLength(), 0u);
    }
    EXPECT_FALSE(field->LoadFlat("map_000", 5000, 5000, 1.0f, 1.0f, 0.02f, 5.0f));
    EXPECT_NE(log.Text().find("IField::Load"), std::string::npos);
}

TEST_F(FieldTest, LoadReportsATerrainThatCannotBeMade) {
    // A good load first, so the checks below show that the failed one leaves an empty field and
    // does not keep the old terrain, camera or water.
    LoadSmall();
    std::vector<float> heights(513 * 513, 1.0f);
    // A zero horizontal scale is refused by the terrain.
    EXPECT_FALSE(field->Load("map_000", 513, 513, heights.data(), 0.0f, 0.02f, 5.0f));
    EXPECT_EQ(field->GetTerrain(), nullptr);
    EXPECT_EQ(field->GetCamera(), nullptr);
    EXPECT_EQ(field->GetRowLength(), 0u);
    EXPECT_EQ(field->GetWaterMode(), -1);
    EXPECT_NE(log.Text().find("No se pudo crear el terreno de RTS\\Maps\\map_000\\"), std::string::npos) << log.Text();
}

TEST_F(FieldTest, WaterLevelIsTheWaterHeightInWorldUnits) {
    LoadSmall(12.0f);
    EXPECT_FLOAT_EQ(field->GetWaterLevel(), 12.0f);
    EXPECT_EQ(field->GetWaterMode(), 0);
    ASSERT_NE(lastWater, nullptr);
    EXPECT_EQ(lastWater->quality, 2);
    EXPECT_EQ(lastWater->size, 32);

    // Compared as a difference, because the load may have refreshed the water already.
    const int refreshes = lastWater->refreshes;
    field->SetWaterHeight(30.0f);
    EXPECT_FLOAT_EQ(field->GetWaterLevel(), 30.0f);
    EXPECT_FLOAT_EQ(lastWater->height, 30.0f);
    EXPECT_EQ(lastWater->refreshes, refreshes + 1);
    EXPECT_FLOAT_EQ(field->GetTerrain()->GetWaterLevel(), 30.0f);

    // The mode switch makes or drops the surface.
    EXPECT_TRUE(field->SetWaterMode(0));
    // Asking for the mode already in force makes no second surface.
    EXPECT_EQ(watersMade, 1);
    EXPECT_TRUE(field->SetWaterMode(-1));
    EXPECT_EQ(field->GetWater(), nullptr);
    EXPECT_TRUE(field->SetWaterMode(0));
    EXPECT_EQ(watersMade, 2);
    // The new surface is made at the current level of 30, not at the 12 the field was loaded with.
    EXPECT_FLOAT_EQ(lastWater->madeAt, 30.0f);
    EXPECT_TRUE(field->DestroyWater());
    EXPECT_EQ(field->GetWaterMode(), -1);
    EXPECT_EQ(field->GetWater(), nullptr);
}

class FieldOldDeviceTest : public FieldTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which copies the version into the adapter's
        // capabilities.
        pixelShaderVersion = D3DPS_VERSION(1, 4);
        FieldTest::SetUp();
    }
};

TEST_F(FieldOldDeviceTest, PixelProgramsBelowTwoGiveNoWater) {
    // Major version 1 in the high byte and minor version 4 in the low one.
    ASSERT_EQ(video->GetPixelShaderVersion(), 0x104u);
    LoadSmall(12.0f);
    EXPECT_EQ(field->GetWaterMode(), -1);
    EXPECT_EQ(field->GetWater(), nullptr);
    EXPECT_EQ(watersMade, 0);
    // The level is still reported.
    EXPECT_FLOAT_EQ(field->GetWaterLevel(), 12.0f);
}

// The terrain's rule: start, end, end - start, 1 / (end - start); equal start and end give a span
// and an inverse of 0, which the programs take as fog everything from the start.
TEST_F(FieldTest, FogWithEqualStartAndEndFogsEverythingFromTheStart) {
    LoadSmall();
    const struct {
        float start, end;
    } cases[] = {{100.0f, 900.0f}, {0.0f, 0.0f}, {500.0f, 500.0f}, {1e6f, 1e6f}};
    // All cases run on one field, so the zeros expected for an equal start and end must overwrite
    // the 800 and 1/800 left by the first case.
    for (const auto& c : cases) {
        T_FieldFog fog;
        fog.start = c.start;
        fog.end = c.end;
        fog.colour = 0xFF336699u;
        field->SetFog(fog);
        EXPECT_FLOAT_EQ(video->GetFog()[0], c.start);
        EXPECT_FLOAT_EQ(video->GetFog()[1], c.end);
        // The colour is split with red first: 0x33 / 255 = 0.2, then green 0x66 and blue 0x99.
        EXPECT_FLOAT_EQ(video->GetFog()[2], 0x33 / 255.0f);
        EXPECT_FLOAT_EQ(video->GetFog()[3], 0x66 / 255.0f);
        EXPECT_FLOAT_EQ(video->GetFog()[4], 0x99 / 255.0f);
        // The video has the fog as soon as SetFog returns; the terrain's copy is checked only
        // after a render.
        EXPECT_EQ(field->Render(nullptr, 1, nullptr, false), 0);
        const float* params = field->GetTerrain()->GetFogParams();
        SCOPED_TRACE(c.start);
        EXPECT_FLOAT_EQ(params[0], c.start);
        EXPECT_FLOAT_EQ(params[1], c.end);
        EXPECT_TRUE(std::isfinite(params[3]));
        if (c.end != c.start) {
            EXPECT_FLOAT_EQ(params[2], c.end - c.start);
            EXPECT_FLOAT_EQ(params[3], 1.0f / (c.end - c.start));
        } else {
            // Compared exactly, since zero is a chosen value here and not the result of a
            // division.
            EXPECT_EQ(params[2], 0.0f);
            EXPECT_EQ(params[3], 0.0f);
        }
        // The same four values the drawing hands its programs.
        float drawn[4];
        S3D::Terrain::FogParameters(c.start, c.end, drawn);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(params[i], drawn[i]) << i;
        const float* colour = field->GetTerrain()->GetFogColor();
        EXPECT_FLOAT_EQ(colour[0], 0x33 / 255.0f);
        EXPECT_FLOAT_EQ(colour[3], 1.0f);
    }
}

// Follows the light from the slots through Render into the terrain. The fourth component of the
// light direction carries the intensity, and the water colour comes from the water object.
TEST_F(FieldTest, RenderHandsTheSceneLightToTheTerrain) {
    LoadSmall();
    SceneLightSlots slots;
    slots.SetAmbient({0.25f, 0.5f, 0.75f}, 0);
    slots.SetLightColour({0.5f, 0.25f, 1.0f}, 0);
    slots.SetLightDirection({0.0f, -1.0f, 0.0f}, 0, false);
    slots.SetLightIntensity(0.5f, 0);
    // Starts on another slot so that the check below can show that Render leaves slot 0 selected.
    slots.m_currentSlot = 2;
    field->SetLightSlots(&slots);
    lastWater->colour[0] = 0.1f, lastWater->colour[1] = 0.2f, lastWater->colour[2] = 0.3f;
    field->SetCastShadows(true);
    EXPECT_EQ(field->Render(nullptr, 1, nullptr, true), 0);
    EXPECT_EQ(slots.m_currentSlot, 0);
    S3D::Terrain* terrain = field->GetTerrain();
    EXPECT_FLOAT_EQ(terrain->GetLightDirection()[1], -1.0f);
    EXPECT_FLOAT_EQ(terrain->GetLightDirection()[3], slots.GetLight(0)->GetIntensity());
    EXPECT_FLOAT_EQ(terrain->GetLightColor()[0], slots.GetLight(0)->GetDiffuse().x);
    EXPECT_FLOAT_EQ(terrain->GetLightColor()[3], 1.0f);
    EXPECT_FLOAT_EQ(terrain->GetAmbientColor()[2], 0.75f);
    EXPECT_FLOAT_EQ(terrain->GetWaterColor()[1], 0.2f);
    EXPECT_FLOAT_EQ(terrain->GetCastShadows(), 1.0f);
    // Drawn only when there is a far terrain to draw.
    EXPECT_EQ(terrain->GetDrawFarTerrain(), terrain->GetFarTerrain() != nullptr);
    // The slots are local to this test while the field lives until TearDown, so the field must let
    // go of the pointer here.
    field->SetLightSlots(nullptr);
}

TEST_F(FieldTest, VisibilityTakesTheSceneCamerasMatrices) {
    LoadSmall();
    const vector3<float> eye{100.0f, 50.0f, 100.0f}, target{200.0f, 0.0f, 250.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.0f, 2.0f, 3000.0f);
    field->UpdateVisibility(&camera);
    S3D::ViewProjCamera* own = field->GetCamera();
    ASSERT_NE(own, nullptr);
    const T_Matrix44& view = *own->GetView(false);
    const T_Matrix44& projection = *own->GetProjection(false);
    // Compared byte for byte: the field has to take over the camera's matrices as they are, since
    // rebuilding them could differ in the last bits.
    EXPECT_EQ(std::memcmp(&view, &camera.GetView(), sizeof view), 0);
    EXPECT_EQ(std::memcmp(&projection, &camera.GetProjection(), sizeof projection), 0);
    EXPECT_FLOAT_EQ(own->eye.x, 100.0f);
    EXPECT_FLOAT_EQ(own->zNear, 2.0f);
}

// Renders the same camera in pass 1 and pass 2 and looks at the projection of the field's own
// camera after each. In pass 1, m34 = 1 and m44 = 0 make w follow the depth, which is a
// perspective; in pass 2 the values are 0 and 1, so w stays 1 and the volume is a box.
TEST_F(FieldTest, TheShadowPassCullsWithABoxShapedVolume) {
    LoadSmall();
    const vector3<float> eye{0.0f, 400.0f, 0.0f}, target{256.0f, 0.0f, 256.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 1.0f, 1.0f, 2000.0f);
    camera.SetExtraValue(300.0f);
    EXPECT_EQ(field->Render(&camera, 1, nullptr, false), 0);
    // Copied by value, because the second render changes the field's camera.
    const T_Matrix44 perspective = *field->GetCamera()->GetProjection(false);
    EXPECT_FLOAT_EQ(perspective.m34, 1.0f);
    EXPECT_FLOAT_EQ(perspective.m44, 0.0f);

    EXPECT_EQ(field->Render(&camera, 2, nullptr, false), 0);
    const T_Matrix44& box = *field->GetCamera()->GetProjection(false);
    // Width from the camera's extra value, height from its field of view.
    EXPECT_FLOAT_EQ(box.m11, 2.0f / 300.0f);
    // The angle is used directly as a length here: 2 divided by the field of view of 1.0, next to
    // 2 / 300 for the width.
    EXPECT_FLOAT_EQ(box.m22, 2.0f / camera.GetFovX());
    EXPECT_FLOAT_EQ(box.m34, 0.0f);
    EXPECT_FLOAT_EQ(box.m44, 1.0f);
}

// A model reader that only records the sky requests.
struct SkyRecorder : IModelReader {
    ResultList* LoadModel(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelFile(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelFromPack(const char*, const char*) override { return nullptr; }
    ResultList* LoadModelInto(const char*, CDynamicObject*, const char*) override { return nullptr; }
    bool OpenModelPack(int) override { return false; }
    void CloseModelPack() override {}
    bool IsModelPackOpen() const override { return false; }
    ResultList& GetResultList() override { return list; }
    // Reports success without loading anything and joins both arguments into one string, so a test
    // can compare path and folder together.
    bool LoadSkybox(const char* path, const char* folder) override {
        requests.push_back(std::string(path) + " | " + folder);
        return true;
    }
    void ReleaseSkybox() override { ++releases; }
    CDynamicObject* GetSkybox() const override { return nullptr; }
    ResultList list;
    std::vector<std::string> requests;
    int releases = 0;
};

TEST_F(FieldTest, TheSkyComesFromTheSeasonsFolderAndGoesWithTheField) {
    auto* resources = new CResourceManager();
    auto reader = std::make_unique<SkyRecorder>();
    // A plain pointer kept before the reader is moved into the resource manager; it may be used
    // until the system is released at the end of the test.
    SkyRecorder* sky = reader.get();
    resources->SetModelReader(std::move(reader));
    // A battle scene without light slots.
    InitKorvexSystem(resources, new korvex::ISceneManager(0, 0, 0, 0, 1000), nullptr);
    // The sun starts out sideways, so the straight-down direction checked later must have been set
    // by the field.
    SetGlobalSunDirection({1.0f, 0.0f, 0.0f}, 1.0f);

    LoadSmall();
    field->LoadSky(1);
    // After the load and the call for season 1 there are two requests, Summer's and then Winter's.
    ASSERT_EQ(sky->requests.size(), 2u);
    EXPECT_EQ(sky->requests[0], "Data\\Summer\\Sky\\Sky.e3d | Data\\Summer\\Sky\\");
    EXPECT_EQ(sky->requests[1], "Data\\Winter\\Sky\\Sky.e3d | Data\\Winter\\Sky\\");
    // Without light slots the sun points straight down.
    EXPECT_FLOAT_EQ(GetGlobalSunDirection().y, -1.0f);
    field->Release();
    // The count is still 1 here, so changing the sky did not release it. The second Release of the
    // field must not release it again.
    EXPECT_EQ(sky->releases, 1);
    field->Release();
    EXPECT_EQ(sky->releases, 1);
    ReleaseKorvexSystem();
}

// The field's heights are raw / 50 whatever Y scale the terrain was made with; the terrain's own
// block copy answers in its Y scale.
TEST_F(FieldTest, HeightBlocksKeepTheFieldsScaleWhateverTheTerrainsYScale) {
    // A Y scale of 0.04 is twice the usual one, so an answer in the terrain's scale is twice the
    // field's and cannot be mistaken for it.
    ASSERT_TRUE(field->LoadFlat("map_000", 513, 513, 1.0f, 1.0f, 0.04f, 5.0f));
    const std::vector<float> block = {1.0f, 7.5f, 1200.0f, -1.0f};
    ASSERT_TRUE(field->SetHeights(2, 2, block.data()));
    const std::uint16_t* samples = field->GetTerrain()->GetHeights();
    EXPECT_EQ(samples[0], 50);
    EXPECT_EQ(samples[1], 375);
    // The second row of the block begins one row length later, at 513. Its 1200 is held at 50000
    // and so reads back as 1000.
    EXPECT_EQ(samples[513], 50000);
    EXPECT_EQ(samples[514], 0);
    std::vector<float> out(4, -1.0f);
    ASSERT_TRUE(field->GetHeights(2, 2, out.data()));
    const std::vector<float> expected = {1.0f, 7.5f, 1000.0f, 0.0f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    ASSERT_TRUE(field->GetTerrain()->GetHeights(2, 1, out.data()));
    // 50 x 0.04 = 2 and 375 x 0.04 = 15, where the field itself answers 1 and 7.5.
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 15.0f);
}

// The block is 3 wide but the field's rows are 1025 long, padded from 600. The fourth value
// therefore lands at sample 1025, not at sample 3, which keeps its loaded 50.
TEST_F(FieldTest, HeightBlocksUseTheRowStrideAndStayInsideTheField) {
    ASSERT_TRUE(field->LoadFlat("map_000", 600, 600, 1.0f, 1.0f, 0.02f, 5.0f));
    ASSERT_EQ(field->GetRowLength(), 1025u);
    const std::vector<float> block = {1.0f, 2.0f, 3.0f, 4.0f, -5.0f, 2000.0f};
    ASSERT_TRUE(field->SetHeights(3, 2, block.data()));
    const std::uint16_t* samples = field->GetTerrain()->GetHeights();
    EXPECT_EQ(samples[0], 50);
    EXPECT_EQ(samples[2], 150);
    EXPECT_EQ(samples[1025], 200);
    EXPECT_EQ(samples[1026], 0);
    EXPECT_EQ(samples[1027], 50000);
    EXPECT_EQ(samples[3], 50);  // beyond the block: as loaded

    std::vector<float> out(6, -1.0f);
    ASSERT_TRUE(field->GetHeights(3, 2, out.data()));
    const std::vector<float> expected = {1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1000.0f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;

    // Large enough for both shapes tried below, each of which exceeds the 1025 samples of one side
    // by one.
    std::vector<float> big(1026u * 2u, 0.0f);
    EXPECT_FALSE(field->GetHeights(1026, 2, big.data()));
    EXPECT_FALSE(field->SetHeights(2, 1026, big.data()));
    // The refused block holds zeros, so the 50 still in place shows that nothing was written
    // before the bounds were checked.
    EXPECT_EQ(samples[0], 50);
    EXPECT_NE(log.Text().find("IField::GetHeights"), std::string::npos);
    EXPECT_NE(log.Text().find("IField::SetHeights"), std::string::npos);
}

TEST_F(FieldTest, DebugCirclesDrawThirtyTwoSegmentsEach) {
    LoadSmall();
    ASSERT_EQ(video->BeginScene(), D3D_OK);
    // Drops the calls recorded so far, so that only the lines of the next drawing are counted.
    Forget();
    field->DrawCircles(100.0f, 100.0f, 5.0f, 10.0f, 0xFFFF0000u, 0xFF00FF00u);
    int lines = 0;
    for (const std::string& line : Lines()) lines += line.rfind("DrawPrimitiveUP", 0) == 0;
    // Two circles, one for each radius, at 32 segments with one draw call per segment.
    EXPECT_EQ(lines, 64);
    Forget();
    field->DrawRectangle(10.0f, 10.0f, 4.0f, 6.0f, 0xFFFFFFFFu);
    lines = 0;
    for (const std::string& line : Lines()) lines += line.rfind("DrawPrimitiveUP", 0) == 0;
    // One draw call for each side of the rectangle.
    EXPECT_EQ(lines, 4);
    video->EndScene();
}

}  // namespace
