// The battle frame's particle pass on OpenGL (Mesa): with the battle resources loaded (the quad
// renderer, the billboard programs and the generated particle atlas), billboards the effects have
// appended are drawn by the frame itself, over the ground, and not when the frame leaves particles
// out. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "BattlePixelTestSupport.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "tools/MediaGen/ParticleTextures.h"

using namespace battlepixel;

namespace {

class BattleParticlePassPixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        WriteTexture("grey.tga", 0x606060);
        const fs::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles";
        fs::create_directories(folder);
        ASSERT_TRUE(loadingpictures::WriteBytes(folder / particletextures::kAtlasPicture,
                                                loadingpictures::EncodeTga(particletextures::Atlas())));
        testsupport::WriteFile(folder / particletextures::kAtlasDescription, particletextures::AtlasDescriptionText());
        ClearLoosePathCache();
    }
    // A red stone chip facing the camera, appended as an effect would between frames.
    void AppendStone(const vector3<float>& at, float size) {
        CParticleDataManager* particles = CParticleDataManager::PeekInstance();
        ASSERT_NE(particles, nullptr);
        TAtlasTextureEntry stone;
        ASSERT_TRUE(particles->FindTexture("PIEDRA3.TGA", &stone));
        particles->SetAlignment(0);
        TParticleFloat4* c = particles->AllocParticle();
        ASSERT_NE(c, nullptr);
        c[0] = {at.x, at.y, at.z, size};
        c[1] = {1.0f, 0.15f, 0.15f, 1.0f};
        c[2] = {0.0f, stone.u, stone.v, stone.atlasValue};
    }
};

TEST_F(BattleParticlePassPixelTest, TheFrameDrawsTheBillboardsOfItsEffects) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    auto battle = std::make_unique<CEffectBattleResources>();
    CEffectBattleResources* loaded = battle.get();
    CResourceManager* resources = GetResourceManager();
    resources->SetBattleResources(std::move(battle));
    resources->ReleaseBattleResources();
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    ASSERT_TRUE(loaded->AtlasLoaded()) << m_log.Text();
    // The water reflection pass draws the particles too, and the effects append theirs in each
    // pass; this test appends between frames, so only the main pass may draw.
    resources->ReleaseWaterTargets();
    MakeField(65, [](int, int) { return 8.0f; });
    PushCamera({32.0f, 40.0f, 10.0f}, {32.0f, 8.0f, 32.0f});
    const vector3<float> stone{32.0f, 16.0f, 30.0f};
    int sx = 0, sy = 0;
    ASSERT_TRUE(Project(stone, sx, sy));

    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps;
    const std::vector<DWORD> bare = Frame(flags);
    EXPECT_FALSE(Reddish(At(bare, sx, sy))) << std::hex << At(bare, sx, sy);

    AppendStone(stone, 3.0f);
    const std::vector<DWORD> without = Frame(flags | battle::kNoParticles);
    EXPECT_EQ(At(without, sx, sy), At(bare, sx, sy)) << "a frame without particles leaves them out";
    EXPECT_EQ(CParticleDataManager::PeekInstance()->GetPool0().getCount(), 1u);

    const std::vector<DWORD> with = Frame(flags);
    EXPECT_TRUE(Reddish(At(with, sx, sy))) << std::hex << At(with, sx, sy);
    EXPECT_EQ(CParticleDataManager::PeekInstance()->GetPool0().getCount(), 0u) << "flushed by the pass";
    // Away from the stone the frame is as before.
    EXPECT_EQ(At(with, 2, 2), At(bare, 2, 2));

    // Drawn once: the next frame shows the ground again.
    const std::vector<DWORD> after = Frame(flags);
    EXPECT_EQ(At(after, sx, sy), At(bare, sx, sy));
}

}  // namespace
