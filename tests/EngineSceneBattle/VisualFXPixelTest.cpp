// A shipped data-driven effect in the battle frame on OpenGL (Mesa): the earth burst started by
// the effects manager, stepped by the scene's keeper, draws its flash, dirt and smoke over the
// ground at fixed seeds. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "BattlePixelTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "tools/MediaGen/ParticleTextures.h"

using namespace battlepixel;

namespace {

// Puts the files the effects need on disk before a test calls Start: a ground texture, the
// particle atlas with its text description, and the tables of effects 8, 10 and 16. The atlas is
// generated in memory, but the tables are copied from the source tree, so editing a shipped table
// can change the pixel and particle counts checked below.
class VisualFXPixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        WriteTexture("grey.tga", 0x606060);
        const fs::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles";
        fs::create_directories(folder);
        ASSERT_TRUE(loadingpictures::WriteBytes(folder / particletextures::kAtlasPicture,
                                                loadingpictures::EncodeTga(particletextures::Atlas())));
        testsupport::WriteFile(folder / particletextures::kAtlasDescription, particletextures::AtlasDescriptionText());
        const fs::path tables = m_log.Dir() / "Tables" / "VisualFX";
        fs::create_directories(tables);
        for (const char* name : {"VisualFX0008.xml", "VisualFX0010.xml", "VisualFX0016.xml"})
            fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data/Tables/VisualFX" / name, tables / name);
        // Comes after the writes, so that a path looked up earlier cannot hide a file that has
        // just been created.
        ClearLoosePathCache();
    }
};

// Sums the absolute differences of the three low bytes and ignores the top one, so the result runs
// from 0 to 765. For 0x606060 against 0x706050 it is 16 + 0 + 16 = 32, just over the limit of 30
// that the tests use.
int Difference(DWORD a, DWORD b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
    return d;
}

TEST_F(VisualFXPixelTest, ABigBlastDrawsOverTheGround) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    CResourceManager* resources = GetResourceManager();
    resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
    resources->ReleaseBattleResources();
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    CVisualFXManager* fx = CVisualFXManager::GetInstancePtr();
    ASSERT_TRUE(fx->GetDefinition(16)) << m_log.Text();
    resources->ReleaseWaterTargets();
    MakeField(65, [](int, int) { return 8.0f; });
    PushCamera({32.0f, 30.0f, 6.0f}, {32.0f, 10.0f, 32.0f});
    const vector3<float> at{32.0f, 8.5f, 32.0f};
    int sx = 0, sy = 0;
    ASSERT_TRUE(Project({32.0f, 11.0f, 32.0f}, sx, sy));

    // Both frames use the same flags, so a changed pixel comes from the effect and not from a
    // different set of passes.
    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps;
    const std::vector<DWORD> bare = Frame(flags);
    // Seeded after the bare frame and just before the effect starts, so random numbers drawn by
    // the frame cannot shift the effect's sequence.
    GetGameRandomizer().SetState(7, 8, 9);
    GetGlobalRandomizer().SetState(10, 11, 12);
    const std::int32_t slot = fx->CreateEffect(-1, 16, &at, nullptr, nullptr, nullptr, nullptr, 0, 1.0f,
                                               kVisualFXNoColour, false);
    ASSERT_EQ(slot, 0);
    C_EffectKeeper* keeper = m_scene->GetEffectKeeper();
    // Ten steps of 33 bring the effect to 330, while its particles are still alive.
    for (int i = 0; i < 10; ++i) keeper->Update(33);
    EXPECT_GT(fx->GetParticleCount(), 20);
    const std::vector<DWORD> with = Frame(flags);
    int changed = 0;
    // Every second pixel of a 41 x 41 window gives 21 x 21 = 441 samples, of which more than 20
    // must have changed.
    for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -20; dx <= 20; dx += 2)
            if (Difference(At(with, sx + dx, sy + dy), At(bare, sx + dx, sy + dy)) > 30) ++changed;
    EXPECT_GT(changed, 20) << "the blast covers the ground around its centre";
    fx->StopEffect(slot, 0);
    // The limit of 200 steps makes an effect that never ends fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 200 && !fx->IsEffectFinished(slot); ++i) {
        keeper->Update(100);
        fx->Update();
    }
    EXPECT_TRUE(fx->IsEffectFinished(slot));
    resources->ReleaseBattleResources();
}

// Explosions through the built-in manager's call, with no neighbours installed: no field, so only
// their data-driven effects. Kind 8 starts effect 8 and kind 10 effect 10, two below the point.
TEST_F(VisualFXPixelTest, EarthAndShellBurstsOfExplosionsDrawOverTheGround) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    CResourceManager* resources = GetResourceManager();
    resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
    resources->ReleaseBattleResources();
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    CVisualFXManager* fx = CVisualFXManager::GetInstancePtr();
    ASSERT_TRUE(fx->GetDefinition(8)) << m_log.Text();
    ASSERT_TRUE(fx->GetDefinition(10)) << m_log.Text();
    resources->ReleaseWaterTargets();
    MakeField(65, [](int, int) { return 8.0f; });
    PushCamera({32.0f, 30.0f, 6.0f}, {32.0f, 10.0f, 32.0f});
    SetExplosionServices(nullptr);
    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps;
    const std::vector<DWORD> bare = Frame(flags);
    C_EffectKeeper* keeper = m_scene->GetEffectKeeper();

    for (int kind : {8, 10}) {
        SCOPED_TRACE(kind);
        // Seeded again for each kind, so the second burst does not depend on how many numbers the
        // first one used.
        GetGameRandomizer().SetState(7, 8, 9);
        GetGlobalRandomizer().SetState(10, 11, 12);
        T_ExplosionRequest request;
        request.kind = kind;
        // Lowered by two, the points become 8.5 and 8.0, over a ground at height 8.
        request.position = {32.0f, kind == 8 ? 10.5f : 10.0f, 32.0f};
        EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request), -1) << "no splash";
        ASSERT_EQ(fx->GetActiveEffectCount(), 1);
        for (int i = 0; i < 8; ++i) keeper->Update(33);
        EXPECT_GT(fx->GetParticleCount(), 10);
        int sx = 0, sy = 0;
        ASSERT_TRUE(Project({32.0f, 10.0f, 32.0f}, sx, sy));
        const std::vector<DWORD> with = Frame(flags);
        int changed = 0;
        // Each pixel is read here, 41 x 41 = 1681 samples, hence the higher limit of 40.
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                if (Difference(At(with, sx + dx, sy + dy), At(bare, sx + dx, sy + dy)) > 30) ++changed;
        EXPECT_GT(changed, 40) << "the burst covers the ground around its centre";
        // CreateExplosion returned -1 and no slot, so the running effect is found by scanning the
        // slots for an id of 0 or more.
        for (std::int32_t slot = 0; slot < CVisualFXManager::kMaxSlots; ++slot)
            if (fx->GetEffectId(slot) >= 0) fx->StopEffect(slot, 0);
        for (int i = 0; i < 200 && fx->GetActiveEffectCount() > 0; ++i) {
            keeper->Update(100);
            fx->Update();
        }
        // The next kind relies on this: it expects exactly one active effect and compares with the
        // same bare frame.
        EXPECT_EQ(fx->GetActiveEffectCount(), 0);
    }
    CVisualEffectsManager::ReleaseInstance();
    resources->ReleaseBattleResources();
}

}  // namespace
