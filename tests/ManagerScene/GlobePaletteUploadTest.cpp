// The globe's palettes are written only when a slot's colours change: drawn with its tile
// materials, a still frame locks no texture, a changed owner colour is written once into the
// palettes of the tiles it shows on and is in that same frame's pixels. On the recording device
// the locks are counted as the device sees them; on the OpenGL back end the pixels are read back.
// Every tile's id picture holds territory 7 on its left half and territory 9 on its right half.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/Globe.h"
#include "TestSupport.h"

namespace {

constexpr int kSide = 64;
constexpr int kTileSide = 8;
constexpr std::uint32_t kRed = 0xFFC02020u, kBlue = 0xFF2020C0u, kGreen = 0xFF20C020u;

// Land everywhere, territory 7 (code 3) on the left half of every tile, 9 (code 4) on the right.
class TwoTerritoryPictures : public IGlobeTilePictures {
public:
    TwoTerritoryPictures() {
        ground.format = T_GlobeTileImage::kA8R8G8B8;
        ground.width = ground.height = kTileSide;
        ground.pitch = kTileSide * 4;
        ground.bytes.resize(std::size_t(ground.pitch) * kTileSide);
        for (std::size_t i = 0; i < ground.bytes.size(); i += 4) {
            ground.bytes[i + 0] = 0x40;
            ground.bytes[i + 1] = 0x80;
            ground.bytes[i + 2] = 0x60;
            ground.bytes[i + 3] = 0xFF;
        }
        ids = Plain(0);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x) ids.bytes[std::size_t(y) * kTileSide + x] = x < kTileSide / 2 ? 3 : 4;
        borders = Plain(0);
    }
    const T_GlobeTileImage* GetPicture(int kind, int, int) const override {
        return kind == kGlobeGround ? &ground : kind == kGlobeTerritoryId ? &ids : &borders;
    }

private:
    static T_GlobeTileImage Plain(std::uint8_t value) {
        T_GlobeTileImage p;
        p.format = T_GlobeTileImage::kL8;
        p.width = p.height = p.pitch = kTileSide;
        p.bytes.assign(std::size_t(kTileSide) * kTileSide, value);
        return p;
    }
    T_GlobeTileImage ground, ids, borders;
};

class GlobePaletteUpload : public videotest::GLVideoTest {
protected:
    GlobePaletteUpload() { windowWidth = windowHeight = kSide; }
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(log.Dir());
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        globe.reset();
        GetGlobeModel()->ReleaseModels();
        CMANGlobeTexturesManager::ReleaseInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // The globe with both territories in every slot, red and blue; false when it cannot be built.
    bool Build() {
        if (!GetGlobeModel()->SetModels(globemesh::BuildGlobe(6, globemesh::kModelRadius), nullptr)) return false;
        textures = CMANGlobeTexturesManager::GetInstancePtr();
        textures->SetColorCode(7, 3);
        textures->SetColorCode(9, 4);
        for (int slot = 0; slot < C_Globe::kTiles; ++slot) {
            textures->AddTerritoryToSlot(slot, 7);
            textures->AddTerritoryToSlot(slot, 9);
        }
        textures->SetFillColor(7, kRed);
        textures->SetFillColor(9, kBlue);
        const vector3<float> eye{0.0f, 8.0f, -28.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.0f, 0.25f, 100.0f);
        camera->Update();
        globe = std::make_unique<C_Globe>();
        globe->SetTexturesManager(textures);
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->SetCamera(camera.get());
        globe->Init();
        globe->SetScale({0.05f, 0.05f, 0.05f});
        globe->SetPosition({0.0f, 0.0f, 0.0f});
        T_Ray ray{{0.0f, 0.0f, 1.0f}, eye};
        globe->Update(0.0f, ray);
        return GetGlobeModel()->GetVisibleCount() > 0 && GetGlobeModel()->GetVisibleCount() < C_Globe::kTiles;
    }

    // One globe frame; the palette textures written during it.
    int Frame() {
        const int before = globe->GetPaletteTextures().GetUploadCount();
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        camera->UpdateAndApply();
        globe->Render(0, nullptr);
        EXPECT_TRUE(EndFrameScene());
        return globe->GetPaletteTextures().GetUploadCount() - before;
    }
    std::vector<DWORD> Pixels() {
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    testsupport::LogCapture log;
    TwoTerritoryPictures pictures;
    CMANGlobeTexturesManager* textures = nullptr;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Globe> globe;
};

// The recording device: the locks it sees.
class GlobePaletteUploadRecorded : public GlobePaletteUpload {
protected:
    void SetUp() override {
        GlobePaletteUpload::SetUp();
        videotest::UseBackend(Platform::DeviceBackend::Recording);
    }
};

TEST_F(GlobePaletteUploadRecorded, StillFramesLockNothingAndAChangeLocksOnlyTheChangedPalettes) {
    ASSERT_TRUE(Create(true, kSide, kSide));
    CTexture::SetDevice(video->GetDevice());
    ASSERT_TRUE(Build()) << "no tile meshes";
    const int drawn = GetGlobeModel()->GetVisibleCount();

    // The first frame brings every drawn slot's pair up to date; nothing after that.
    Forget();
    EXPECT_EQ(Frame(), 2 * drawn);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), std::size_t(2 * drawn));
    for (int frame = 0; frame < 3; ++frame) {
        Forget();
        EXPECT_EQ(Frame(), 0) << frame;
        EXPECT_EQ(Rec()->CountCalls("LockRect"), 0u) << frame;
        EXPECT_GT(Rec()->CountCalls("DrawIndexedPrimitive") + Rec()->CountCalls("DrawPrimitive"), 0u);
    }

    // A new owner colour for territory 7: each drawn slot's fill palette once, the borders not.
    textures->SetFillColor(7, kGreen);
    Forget();
    EXPECT_EQ(Frame(), drawn);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), std::size_t(drawn));
    Forget();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), 0u);

    // A border colour, then a colour put back to what the palettes already hold.
    textures->SetBorderColor(9, 0xFFFFFF00u);
    EXPECT_EQ(Frame(), drawn);
    textures->SetFillColor(7, kRed);
    textures->SetFillColor(7, kGreen);
    EXPECT_EQ(Frame(), 0);

    // The device's textures made anew (a lost device): their colours are gone, both are written.
    CTexture::ReleaseDeviceResources();
    CTexture::RestoreDeviceResources();
    Forget();
    EXPECT_EQ(Frame(), 2 * drawn);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(GlobePaletteUpload, AChangedOwnerColourShowsInTheFrameThatWritesIt) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    CTexture::SetDevice(nullptr);
    if (!Build()) GTEST_SKIP() << "no tile meshes";
    const int drawn = GetGlobeModel()->GetVisibleCount();

    EXPECT_EQ(Frame(), 2 * drawn);
    const std::vector<DWORD> first = Pixels();
    ASSERT_EQ(first.size(), std::size_t(kSide) * kSide);
    EXPECT_EQ(Frame(), 0);
    const std::vector<DWORD> still = Pixels();
    EXPECT_EQ(still, first);

    // Territory 7 changes hands: its pixels turn in this very frame, with one write per drawn tile.
    textures->SetFillColor(7, kGreen);
    EXPECT_EQ(Frame(), drawn);
    const std::vector<DWORD> changed = Pixels();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Pixels(), changed);
    int turned = 0, greener = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (changed[i] == first[i]) continue;
        ++turned;
        const int g0 = int(first[i] >> 8 & 0xFF), g1 = int(changed[i] >> 8 & 0xFF);
        const int r0 = int(first[i] >> 16 & 0xFF), r1 = int(changed[i] >> 16 & 0xFF);
        greener += g1 > g0 && r1 < r0;
    }
    EXPECT_GT(turned, kSide * kSide / 10);
    EXPECT_EQ(greener, turned);

    // And back: the first picture again, one write per drawn tile.
    textures->SetFillColor(7, kRed);
    EXPECT_EQ(Frame(), drawn);
    EXPECT_EQ(Pixels(), first);
}

}  // namespace
