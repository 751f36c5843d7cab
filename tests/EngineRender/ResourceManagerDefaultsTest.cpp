// The resource manager's defaults read from their packs, the battle resources as a block, the
// release and restore around a device reset, and the reports of what is still alive.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Comun/AffineParts.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/VertexDecl.h"
#include "TextureTestSupport.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

// Checks how the resource manager loads its default textures from packs, loads and releases the
// battle resources as one block, and gives up and rebuilds its device objects. One fixture writes
// small packs into the test's directory and renews the data file manager around a test, since that
// manager and the path cache are shared by the whole process. The other creates a device, and its
// tests can hand the manager a counting block that can be told to fail. Both judge the manager by
// its getters, its return values and the log.
void ResetDataFiles() {
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
    // A new file object fills the new manager's slot table, which the long-lived ones count on.
    CDataFile tables;
}

// Packs in the working directory, read as the game reads them (not the loose tree).
class ResourceDefaultsTest : public texturetest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // Without this the packs written below would be passed over in favour of loose files.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        // The texture data file is shared and may still be open on a pack. It is closed before the
        // manager behind it is deleted, here and in TearDown.
        CTexture::GetDataFile().CloseIfOpen();
        ResetDataFiles();
    }
    void TearDown() override {
        CTexture::GetDataFile().CloseIfOpen();
        ResetDataFiles();
        TextureTest::TearDown();
    }
    void WritePack(const char* file, const std::vector<datatest::DatRecord>& records) {
        std::filesystem::create_directories(m_log.Dir() / "data_files");
        testsupport::WriteFile(m_log.Dir() / "data_files" / file, datatest::MakeDat(records));
        // Path lookups are remembered, so an answer from before the file was written must not be
        // used again.
        ClearLoosePathCache();
    }
};

TEST_F(ResourceDefaultsTest, DefaultTexturesComeFromTheirPacksAndTheCallersPackComesBack) {
    // The three defaults differ in size, 4 by 2, 8 by 8 and 16 by 4, and the loose twin is 32 by
    // 32. The size alone then tells which image a getter returned.
    WritePack("shaders.dat", {{"KORVEXSYS\\ERROR.TGA", texturetest::MakeTga(4, 2, 32)}});
    const std::uint32_t argb = Platform::ImageFormat::A8R8G8B8;
    WritePack("tex_misc.dat",
              {{"RTS\\TEXTURES\\MISC\\MISC\\DEFAULT_N.DDS", texturetest::MakeDds(8, 8, 1, false, argb)},
               {"RTS\\TEXTURES\\MISC\\MISC\\DEFAULT_S.DDS", texturetest::MakeDds(16, 4, 1, false, argb)}});
    WritePack("tables.dat", {{"PAD.BIN", "p"}});
    // A loose twin of another size: the pack's must win.
    std::filesystem::create_directories(m_log.Dir() / "KorvexSys");
    testsupport::WriteFile(m_log.Dir() / "KorvexSys" / "error.tga", texturetest::MakeTga(32, 32, 32));
    ClearLoosePathCache();

    struct Case {
        int callerSlot;  // selected before the call; -1 for none
    };
    // A caller may have a pack selected or none. Loading the defaults switches packs on the shared
    // file, so both situations must be found again afterwards.
    for (const Case& c : {Case{15}, Case{-1}}) {
        SCOPED_TRACE(c.callerSlot);
        CResourceManager resources;
        if (c.callerSlot >= 0) {
            ASSERT_TRUE(CTexture::GetDataFile().SelectPack(c.callerSlot)) << m_log.Text();
        }
        EXPECT_TRUE(resources.LoadDefaultResources());
        // Folds open or closed and the slot into one number, with -1 for closed, so one comparison
        // serves both cases.
        EXPECT_EQ(CTexture::GetDataFile().IsOpen() ? CTexture::GetDataFile().GetSlot() : -1, c.callerSlot);
        const struct {
            TRefPtr<CTexture> texture;
            int width, height;
        } expected[] = {{resources.GetErrorTexture(), 4, 2},
                        {resources.GetDefaultNormalMap(), 8, 8},
                        {resources.GetDefaultSpecularMap(), 16, 4}};
        for (const auto& e : expected) {
            ASSERT_TRUE(e.texture);
            EXPECT_EQ(e.texture->GetWidth(), e.width);
            EXPECT_EQ(e.texture->GetHeight(), e.height);
        }
        // Loaded while its slot was selected: a reload after a device loss looks there again.
        EXPECT_EQ(resources.GetErrorTexture()->GetPackSlot(), CResourceManager::kShadersPack);
        EXPECT_EQ(resources.GetDefaultNormalMap()->GetPackSlot(), CResourceManager::kMiscTexturesPack);
        // The first case leaves slot 15 selected. Still open, it would break the second case,
        // which starts from a closed file and expects -1 afterwards.
        CTexture::GetDataFile().CloseIfOpen();
    }
}

// A battle block that counts its calls. The manager takes ownership of the object, so the counts
// live outside it, where the test can still read and change them.
class CountingBattleResources : public IBattleResources {
public:
    struct Counts {
        int loads = 0;
        int releases = 0;
        // How many of the coming loads report failure; a failed load uses one up. With 1, the
        // first Load fails and the second succeeds.
        int failuresLeft = 0;
    };
    explicit CountingBattleResources(Counts* counts) : m_counts(counts) {}
    bool Load(int effectsEnabled, float effectsFactor) override {
        // Checks that the manager passes its caller's two arguments on unchanged.
        EXPECT_EQ(effectsEnabled, 1);
        EXPECT_EQ(effectsFactor, 1.0f);
        ++m_counts->loads;
        if (m_counts->failuresLeft > 0) {
            --m_counts->failuresLeft;
            return false;
        }
        return true;
    }
    void Release() override { ++m_counts->releases; }

private:
    Counts* m_counts;
};

class BattleResourcesTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    void TearDown() override {
        // Drops the cached declarations before the base fixture is torn down, so that none are
        // carried into the next test.
        CVertexDeclarationManager::DestroyInstance();
        VideoTest::TearDown();
    }
};

TEST_F(BattleResourcesTest, LoadedOnlyAfterASuccessfulLoadAndReleasedAsABlock) {
    testsupport::LogCapture log;
    CResourceManager resources;
    EXPECT_TRUE(resources.AreBattleResourcesLoaded()) << "loaded by construction";
    EXPECT_FALSE(resources.LoadBattleResources(1, 1.0f)) << "a second load is refused";
    // This works with no block installed: the loaded state starts as true, and releasing clears
    // it.
    EXPECT_TRUE(resources.ReleaseBattleResources());
    EXPECT_FALSE(resources.ReleaseBattleResources()) << "nothing left to release";

    CountingBattleResources::Counts counts;
    counts.failuresLeft = 1;
    resources.SetBattleResources(std::make_unique<CountingBattleResources>(&counts));
    EXPECT_FALSE(resources.LoadBattleResources(1, 1.0f));
    EXPECT_FALSE(resources.AreBattleResourcesLoaded()) << "a failed load sets nothing";
    EXPECT_EQ(log.Count("No se pudieron cargar los recursos de batalla"), 1u);
    EXPECT_FALSE(resources.ReleaseBattleResources());
    // The refused release stopped at the manager and did not reach the block.
    EXPECT_EQ(counts.releases, 0);
    EXPECT_TRUE(resources.LoadBattleResources(1, 1.0f)) << "the next load tries again";
    EXPECT_TRUE(resources.AreBattleResourcesLoaded());
    EXPECT_FALSE(resources.LoadBattleResources(1, 1.0f));
    // One failed load and one good one. The load refused because the block was already loaded did
    // not call it.
    EXPECT_EQ(counts.loads, 2);

    // The named declarations go with the block; the cache comes back empty.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    // Puts an entry into the cache, so that the size of 0 after the release shows it was emptied.
    ASSERT_EQ(CVertexDeclarationManager::GetInstance()->GetOrCreate("battleVertex", elements), 0);
    EXPECT_TRUE(resources.ReleaseBattleResources());
    EXPECT_EQ(counts.releases, 1);
    EXPECT_FALSE(resources.AreBattleResourcesLoaded());
    EXPECT_EQ(CVertexDeclarationManager::GetInstance()->GetListSize(), 0);
    EXPECT_TRUE(resources.LoadBattleResources(1, 1.0f));
    // The release made the block loadable again: this is the third call that reached it.
    EXPECT_EQ(counts.loads, 3);
}

TEST_F(BattleResourcesTest, ReleaseAndRestoreAroundADeviceReset) {
    CResourceManager resources;
    ASSERT_TRUE(resources.LoadDefaultResources());
    // Construction has made the pair already, and a repeated creation keeps it and reports
    // success.
    ASSERT_TRUE(resources.CreateWaterTargets(CResourceManager::kWaterTargetSide));
    // The targets are checked to exist first; otherwise finding them empty after the release would
    // prove nothing.
    ASSERT_TRUE(resources.GetMainRenderTarget());
    ASSERT_TRUE(resources.PeekFresnelTexture());
    // Not every machine can make the font. The test remembers whether there was one and expects
    // the same after the restore.
    const bool font = resources.GetGlyphFont() != nullptr;

    resources.ReleaseDeviceResources();
    EXPECT_FALSE(resources.GetWaterTarget());
    EXPECT_FALSE(resources.GetSubWaterTarget());
    EXPECT_FALSE(resources.GetMainRenderTarget());
    EXPECT_FALSE(resources.GetShadowDepthCodeTexture());
    EXPECT_FALSE(resources.PeekFresnelTexture());
    EXPECT_EQ(resources.GetGlyphFont(), nullptr);
    EXPECT_EQ(resources.GetBlankPixelShader(), nullptr);

    // Called with no arguments: the manager has to know by itself what to make again, including
    // the sizes of its targets.
    EXPECT_TRUE(resources.RestoreDeviceResources());
    EXPECT_TRUE(resources.GetWaterTarget());
    EXPECT_TRUE(resources.GetSubWaterTarget());
    ASSERT_TRUE(resources.GetMainRenderTarget());
    EXPECT_EQ(resources.GetMainRenderTarget()->GetWidth(), CResourceManager::kShadowMapSize);
    EXPECT_TRUE(resources.GetShadowDepthCodeTexture());
    EXPECT_TRUE(resources.PeekFresnelTexture());
    EXPECT_EQ(resources.GetGlyphFont() != nullptr, font) << "the font is made again as before";
}

TEST_F(BattleResourcesTest, ReleaseReportsEveryCountedFamilyStillAlive) {
    testsupport::LogCapture log;
    CResourceManager resources;
    // This reference outlives the manager's own, so the texture is still alive when the release
    // writes its report.
    TRefPtr<CTexture> texture = resources.GetFresnelTexture();
    ASSERT_TRUE(texture);
    const float parts[15] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1};
    // Other objects of this kind may exist already, so the expected log line is built from the
    // count before plus one.
    const int affineBefore = CAffineParts::GetLiveCount();
    TRefPtr<CAffineParts> affine = CAffineParts::Create(parts);
    resources.ReleaseDeviceResources();
    EXPECT_EQ(log.Count("1 remaining textures:"), 1u) << log.Text();
    EXPECT_EQ(log.Count(std::to_string(affineBefore + 1) + " remaining AffineParts:"), 1u) << log.Text();
    texture = nullptr;
    affine = nullptr;
}

}  // namespace
