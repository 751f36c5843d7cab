// The built-in effects' particle textures, loaded from the media generator's pictures through a
// recording device: 26 entries, the repeated files sharing one object, dropped on release.
#include <gtest/gtest.h>

#include <set>

#include "../EngineRender/TextureTestSupport.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "tools/MediaGen/GroundMarks.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace builtin_fx_textures_test {

// Each test begins with the generated particle pictures and ground marks written to the test's own
// directory, so the manager loads real files. The manager is reached through a shared instance,
// which the fixture releases before the base class is torn down, so no texture passes from one
// test to the next. The tests read the table by slot, compare object addresses and reference
// counts, and count CreateTexture calls on the recording device to tell a real load from a call
// that did nothing.
class BuiltinEffectTexturesTest : public texturetest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        ASSERT_TRUE(particletextures::WriteParticleTextures(m_log.Dir()));
        ASSERT_TRUE(groundmarks::WriteGroundMarks(m_log.Dir()));
        ClearLoosePathCache();
    }
    void TearDown() override {
        CVisualEffectsManager::ReleaseInstance();
        TextureTest::TearDown();
    }
};

TEST_F(BuiltinEffectTexturesTest, TwentySixEntriesWithTheRepeatedFilesSharingOneObject) {
    CVisualEffectsManager* manager = CVisualEffectsManager::GetInstancePtr();
    manager->Init();
    std::set<const CTexture*> distinct;
    for (int i = 0; i < CVisualEffectsManager::kLoadedTextures; ++i) {
        EXPECT_TRUE(manager->GetTexture(i)) << i << " " << CVisualEffectsManager::kTextureFiles[i];
        distinct.insert(manager->GetTexture(i).Get());
    }
    for (int i = CVisualEffectsManager::kLoadedTextures; i < CVisualEffectsManager::kTextureSlots; ++i)
        EXPECT_FALSE(manager->GetTexture(i)) << i;
    // Three files appear twice in the table, as entries 3 and 25, 13 and 21, 17 and 20, so 26
    // entries give 26 - 3 = 23 objects.
    EXPECT_EQ(distinct.size(), 23u);
    EXPECT_EQ(manager->GetTexture(3).Get(), manager->GetTexture(25).Get());
    EXPECT_EQ(manager->GetTexture(13).Get(), manager->GetTexture(21).Get());
    EXPECT_EQ(manager->GetTexture(17).Get(), manager->GetTexture(20).Get());
    // One reference for each table entry that holds the object: two for the shared file of 3 and
    // 25, one for entry 4.
    EXPECT_EQ(manager->GetTexture(3)->GetRefCount(), 2);
    EXPECT_EQ(manager->GetTexture(4)->GetRefCount(), 1);

    const std::size_t creations = m_recording->CountCalls("CreateTexture");
    manager->Init();
    EXPECT_EQ(m_recording->CountCalls("CreateTexture"), creations) << "a second Init loads nothing";
    manager->Release();
    EXPECT_FALSE(manager->GetTexture(3));
    EXPECT_EQ(NewEntries(), 0u) << "every reference dropped";
    manager->Init();
    EXPECT_TRUE(manager->GetTexture(25));
    EXPECT_GT(m_recording->CountCalls("CreateTexture"), creations) << "Init after Release loads again";
}

TEST_F(BuiltinEffectTexturesTest, AMissingFileLeavesItsEntryEmpty) {
    std::filesystem::remove(m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles" / "glow04.tga");
    ClearLoosePathCache();
    CVisualEffectsManager* manager = CVisualEffectsManager::GetInstancePtr();
    manager->Init();
    // Only the entry of the removed picture is empty. Its neighbour still loads and the manager
    // still counts as initialised.
    EXPECT_FALSE(manager->GetTexture(9));
    EXPECT_TRUE(manager->GetTexture(10));
    EXPECT_TRUE(manager->IsInitialised());
}

}  // namespace builtin_fx_textures_test
