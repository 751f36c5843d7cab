// Whole battle frames (CSceneManager::Render) on OpenGL (Mesa) over fields made of height tables,
// with models read through the resource manager:
// - a post standing in the water, red over blue, shows upside down in the water: below the water
//   line its mirror image has the blue nearest the line and the red further down;
// - a box on the ground throws its shadow where the light puts it, and none with shadows off.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattlePixelTestSupport.h"
#include "Engine/Scene/LightSlots.h"

using namespace battlepixel;

namespace {

constexpr float kWaterLevel = 5.0f;

// The water mixes the mirror image with the grey bed seen through it: a colour is judged by the
// channel that stands out.
bool RedStandsOut(DWORD c) { return Red(c) > Green(c) + 30 && Red(c) > Blue(c) + 30; }
bool BlueStandsOut(DWORD c) { return Blue(c) > Red(c) + 30 && Blue(c) > Green(c) + 30; }

class BattleFramePixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        WriteTexture("red.tga", 0xE02020);
        WriteTexture("blue.tga", 0x2020E0);
        // Flat bump layers: the water pictures are read undistorted.
        const fs::path water = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Water";
        fs::create_directories(water);
        for (const char* name : {"WaterBump6.tga", "WaterBump3_ls.tga"})
            testsupport::WriteFile(water / name, meshtest::TwoColumnTga(0x8080FF, 0x8080FF, 24));
        ClearLoosePathCache();
    }
    // The sun of every light slot travels along `direction`.
    void SetSun(const vector3<float>& direction) {
        SceneLightSlots* slots = m_scene->GetLightSlots();
        ASSERT_NE(slots, nullptr);
        for (int slot = 0; slot < 3; ++slot) slots->SetLightDirection(direction, slot, true);
    }
};

TEST_F(BattleFramePixelTest, APostStandingInTheWaterShowsUpsideDownInIt) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    WriteModel("post.e3d", *PostModel(6.0f, 8.0f, 8.0f, "blue.tga", "red.tga"));
    Install();
    // Water (the bed at 2) up to z = 96, then ground rising to 13 above the water.
    MakeField(129, [](int, int z) { return z < 96 ? 2.0f : std::min(18.0f, 2.0f + 0.5f * float(z - 96)); });
    ASSERT_FLOAT_EQ(m_scene->GetField()->GetWaterLevel(), kWaterLevel);
    ASSERT_NE(AddModel("post.e3d", 64.0f, kWaterLevel, 70.0f), nullptr);
    PushCamera({64.0f, 9.0f, 10.0f}, {64.0f, 7.0f, 70.0f});
    SetSun({0.3f, -1.0f, 0.6f});

    ASSERT_NE(CWaterReflection::GetWaterEffect(m_scene->GetField()), nullptr);
    const std::vector<DWORD> pixels = Frame(battle::kNoGlow | battle::kNoSkyFirst);
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();
    int lineX = 0, lineY = 0;
    ASSERT_TRUE(Project({64.0f, kWaterLevel, 70.0f}, lineX, lineY));
    ASSERT_GT(lineY, 10);
    ASSERT_LT(lineY, int(m_side) - 10);

    // Mean rows of the red and blue pixels of the centre columns, above and below the line.
    double sum[2][2] = {}, count[2][2] = {};
    for (int x = int(m_side) / 2 - 4; x <= int(m_side) / 2 + 4; ++x)
        for (int y = 0; y < int(m_side); ++y) {
            const DWORD c = At(pixels, x, y);
            const int side = y < lineY ? 0 : 1;
            if (RedStandsOut(c)) sum[side][0] += y, count[side][0] += 1;
            if (BlueStandsOut(c)) sum[side][1] += y, count[side][1] += 1;
        }
    for (int side = 0; side < 2; ++side)
        for (int colour = 0; colour < 2; ++colour)
            ASSERT_GT(count[side][colour], 20) << "side " << side << " colour " << colour << "\n" << m_log.Text();
    // The post itself: red above blue.
    EXPECT_LT(sum[0][0] / count[0][0], sum[0][1] / count[0][1]);
    // Its mirror image: blue nearest the water line, red below it.
    EXPECT_LT(sum[1][1] / count[1][1], sum[1][0] / count[1][0]);
    // The water is darker than the post (the Fresnel share of the reflection).
    const DWORD direct = At(pixels, int(m_side) / 2, lineY - 4);
    const DWORD mirrored = At(pixels, int(m_side) / 2, lineY + 3);
    EXPECT_TRUE(BlueStandsOut(direct)) << std::hex << direct;
    EXPECT_TRUE(BlueStandsOut(mirrored)) << std::hex << mirrored;
    EXPECT_LT(Blue(mirrored), Blue(direct));
    // Beside the post neither it nor its image shows.
    for (int y = 0; y < int(m_side); ++y)
        for (int x : {4, int(m_side) - 5})
            EXPECT_FALSE(RedStandsOut(At(pixels, x, y)) || BlueStandsOut(At(pixels, x, y)))
                << x << "," << y << " " << std::hex << At(pixels, x, y);

    // The same frame without the water passes (no terrain step) shows no mirror image.
    const std::vector<DWORD> dry = Frame(battle::kNoGlow | battle::kNoSkyFirst | battle::kNoTerrain);
    int mirroredRed = 0;
    for (int x = int(m_side) / 2 - 4; x <= int(m_side) / 2 + 4; ++x)
        for (int y = lineY + 2; y < int(m_side); ++y) mirroredRed += RedStandsOut(At(dry, x, y));
    EXPECT_EQ(mirroredRed, 0);
}

TEST_F(BattleFramePixelTest, ABoxThrowsItsShadowWhereTheLightPutsItAndNoneWithShadowsOff) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    WriteModel("box.e3d", *BoxModel(2.0f, "red.tga"));
    Install();
    // Dry ground at 8, above the water.
    MakeField(65, [](int, int) { return 8.0f; });
    const float ground = m_scene->GetField()->GetHeight(vector2<float>{32.0f, 32.0f});
    ASSERT_NEAR(ground, 8.0f, 0.05f);
    ASSERT_NE(AddModel("box.e3d", 32.0f, ground, 32.0f), nullptr);
    PushCamera({32.0f, 48.0f, 20.0f}, {32.0f, ground, 32.0f});
    // Along +x and down at 45 degrees: the box's top (4 high) throws its shadow 4 further along x.
    SetSun({1.0f, -1.0f, 0.0f});

    struct Sample {
        const char* name;
        float dx;
    };
    const Sample samples[] = {{"shadow side", 4.0f}, {"lit side", -4.0f}, {"far shadow side", 9.0f}};
    int px[3] = {}, py[3] = {};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Project({32.0f + samples[i].dx, ground, 32.0f}, px[i], py[i])) << i;

    const struct {
        const char* name;
        std::uint32_t flags;
        bool shadowed;
    } cases[] = {{"shadows on", battle::kNoGlow | battle::kNoSkyFirst, true},
                 {"shadows off", battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps, false}};
    for (const auto& c : cases) {
        const std::vector<DWORD> pixels = Frame(c.flags);
        int centreX = 0, centreY = 0;
        ASSERT_TRUE(Project({32.0f, ground + 4.0f, 32.0f}, centreX, centreY));
        EXPECT_TRUE(Reddish(At(pixels, centreX, centreY))) << c.name << " " << std::hex << At(pixels, centreX, centreY);
        const int shadow = Brightness(At(pixels, px[0], py[0]));
        const int lit = Brightness(At(pixels, px[1], py[1]));
        const int far = Brightness(At(pixels, px[2], py[2]));
        EXPECT_GT(lit, 60) << c.name;
        EXPECT_NEAR(far, lit, 12) << c.name;
        if (c.shadowed)
            EXPECT_LT(shadow * 10, lit * 8) << c.name << " shadow " << shadow << " lit " << lit << "\n" << m_log.Text();
        else
            EXPECT_NEAR(shadow, lit, 12) << c.name;
    }
}

TEST_F(BattleFramePixelTest, WithoutPostProcessingTheUnslicedPassDrawsTheGroundEvenWithTheTerrainStepOff) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    MakeField(65, [](int, int) { return 8.0f; });
    PushCamera({32.0f, 48.0f, 20.0f}, {32.0f, 8.0f, 32.0f});
    SetSun({0.0f, -1.0f, 0.3f});
    int x = 0, y = 0;
    ASSERT_TRUE(Project({32.0f, 8.0f, 32.0f}, x, y));
    const std::uint32_t base = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps | battle::kNoTerrain;
    // The top view a map's picture is baked from: no post-processing, the ground in its plain mode.
    const DWORD baked = At(Frame(base | battle::kNoPostProcess), x, y);
    const DWORD none = At(Frame(base), x, y);
    const DWORD cleared = At(Frame(base | battle::kNoPostProcess | battle::kNoObjects), x, y);
    EXPECT_NE(baked & 0xFFFFFFu, none & 0xFFFFFFu) << std::hex << baked << " " << none;
    EXPECT_EQ(baked & 0xFFFFFFu, cleared & 0xFFFFFFu) << "the ground, not an object";
}

}  // namespace
