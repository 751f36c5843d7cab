// A whole battle frame on OpenGL (Mesa): a small flat field with a red box standing on it, drawn
// by the battle scene with the game's programs, seen from above. The box's pixels are red, the
// ground around it is lit terrain (neither black nor red), and the frame with the object lists
// switched off shows no red at all. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "BattlePixelTestSupport.h"

using namespace battlepixel;

namespace {

class BattleScenePixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        WriteTexture("red.tga", 0xFF0000);
        WriteModel("box.e3d", *BoxModel(2.0f, "red.tga"));
        WriteTexture("sky.tga", 0x2020E0);
        WriteModel("sky.e3d", *SkySquare(1.0f, 0.5f, "sky.tga"));
    }

    // The scene with a 65 x 65 field at height 2 and the box at its centre, the camera above.
    void Install() {
        BattlePixelTest::Install();
        MakeField(65, [](int, int) { return 2.0f; });
        const float ground = m_scene->GetField()->GetHeight(vector2<float>{32.0f, 32.0f});
        ASSERT_NE(AddModel("box.e3d", 32.0f, ground, 32.0f), nullptr);
        PushCamera({32.0f, 40.0f, 20.0f}, {32.0f, 2.0f, 32.0f});
    }
};

TEST_F(BattleScenePixelTest, TheBoxStandsRedOnLitGround) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    // No sky and no glow: the frame is the field and the box.
    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst;
    std::vector<DWORD> pixels = Frame(flags);
    const int side = int(m_side);
    ASSERT_EQ(pixels.size(), std::size_t(side) * side);
    const DWORD centre = pixels[(side / 2) * side + side / 2];
    EXPECT_TRUE(Reddish(centre)) << std::hex << centre << "\n" << m_log.Text();
    const DWORD corner = pixels[(side - 4) * side + 4];
    EXPECT_FALSE(Reddish(corner)) << std::hex << corner;
    EXPECT_GT(Channel(corner, 16) + Channel(corner, 8) + Channel(corner, 0), 30) << std::hex << corner;

    std::vector<DWORD> noObjects = Frame(flags | battle::kNoObjects);
    int red = 0;
    for (DWORD p : noObjects) red += Reddish(p);
    EXPECT_EQ(red, 0);
    EXPECT_FALSE(Reddish(noObjects[(side / 2) * side + side / 2]));
}

// Looking level over the field at a plain blue sky: the rows above the horizon are sky, and the
// same sky with the glow on (sky drawn after the scene, its glow pass adding nothing for a plain
// sky) as with it off (sky drawn first).
TEST_F(BattleScenePixelTest, TheSkyIsDrawnWithTheGlowOnAsWithItOff) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    ASSERT_TRUE(GetResourceManager()->LoadSkybox("Models\\sky.e3d", "Tex\\")) << m_log.Text();
    PushCamera({32.0f, 10.0f, -10.0f}, {32.0f, 10.0f, 100.0f}, 60000.0f);
    const int side = int(m_side);
    const struct {
        const char* name;
        std::uint32_t flags;
    } cases[] = {{"glow off", battle::kNoGlow}, {"glow on", 0u}};
    std::vector<DWORD> skyRows[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<DWORD> pixels = Frame(cases[i].flags);
        ASSERT_EQ(pixels.size(), std::size_t(side) * side);
        skyRows[i].assign(pixels.begin() + 2 * side, pixels.begin() + 12 * side);
        int sky = 0;
        for (DWORD p : skyRows[i]) sky += Bluish(p);
        EXPECT_EQ(sky, int(skyRows[i].size())) << cases[i].name << " " << std::hex << skyRows[i][2 * side + side / 2]
                                               << "\n" << m_log.Text();
    }
    for (std::size_t p = 0; p < skyRows[0].size(); ++p)
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(Channel(skyRows[1][p], shift), Channel(skyRows[0][p], shift), 4)
                << p << " " << std::hex << skyRows[0][p] << " " << skyRows[1][p];
}

// The sky's tint (the global shader colour) is the scene's from the first frame of a run on: a
// colour left by whatever drew before does not reach it.
TEST_F(BattleScenePixelTest, TheFirstFramesSkyIsTintedAsTheNextOnes) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    ASSERT_TRUE(GetResourceManager()->LoadSkybox("Models\\sky.e3d", "Tex\\")) << m_log.Text();
    PushCamera({32.0f, 10.0f, -10.0f}, {32.0f, 10.0f, 100.0f}, 60000.0f);
    const int side = int(m_side);
    const struct {
        const char* name;
        std::uint32_t flags;
    } cases[] = {{"glow off", battle::kNoGlow}, {"glow on", 0u}};
    for (const auto& c : cases) {
        // A red tint left behind by an earlier draw.
        float* tint = video->GetShaderColor();
        tint[0] = 1.0f, tint[1] = 0.1f, tint[2] = 0.1f, tint[3] = 1.0f;
        const std::vector<DWORD> first = Frame(c.flags);
        const std::vector<DWORD> second = Frame(c.flags);
        for (int y = 2; y < 12; ++y)
            for (int x = 0; x < side; ++x) {
                const DWORD a = At(first, x, y), b = At(second, x, y);
                ASSERT_TRUE(Bluish(a)) << c.name << " " << x << "," << y << " " << std::hex << a;
                for (int shift : {0, 8, 16})
                    ASSERT_NEAR(Channel(a, shift), Channel(b, shift), 4)
                        << c.name << " " << x << "," << y << " " << std::hex << a << " " << b;
            }
    }
}

}  // namespace
