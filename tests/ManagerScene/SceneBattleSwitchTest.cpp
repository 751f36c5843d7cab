// The campaign scene across a battle: the release deletes the globe textures manager the globe
// took and every video-memory texture, the globe keeps working without a manager, and the reload
// has the globe take the new manager (the one the return to the campaign made, or its own) and
// draw again with it. The build and the reload read through the campaign textures pack and leave
// no selection behind. Textures go to a recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "Comun/DataFile.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobePackScope.h"
#include "Manager/Scene/GlobeTileMaterial.h"
#include "Manager/Scene/MANScene.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Image/ImageFile.h"

namespace {

constexpr int kWidth = 64, kHeight = 64;
constexpr int kTile = 8;  // level-0 tile side; levels 1 and 2 halve it
constexpr std::uint8_t kEverywhere = 5;  // the one territory of every slot, code 5

std::uint32_t g_now = 1000;
std::uint32_t FakeClock() { return g_now; }
std::string NoWindow() { return {}; }

std::string ColourDds(int side, std::uint32_t argb) {
    Platform::ImageData image;
    image.width = image.height = static_cast<std::uint32_t>(side);
    Platform::ImageLevel level = Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height);
    for (std::size_t i = 0; i < level.bytes.size(); i += 4) std::memcpy(&level.bytes[i], &argb, 4);
    image.levels.push_back(std::move(level));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Platform::WriteDds(image, out), Platform::ImageResult::Ok);
    return std::string(out.begin(), out.end());
}

std::string PaletteDds() {
    Platform::ImageData image;
    image.width = 256;
    image.height = 1;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, 256, 1));
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Platform::WriteDds(image, out), Platform::ImageResult::Ok);
    return std::string(out.begin(), out.end());
}

// An 8-bit luminance DDS of one value: an id or border tile.
std::string L8Dds(int side, std::uint8_t value) {
    std::string out = "DDS ";
    const auto s = static_cast<std::uint32_t>(side);
    const std::uint32_t header[31] = {124, 0x100F, s, s, s, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0,   0,      32, 0x20000, 0, 8, 0xFF, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (std::uint32_t field : header) datatest::Put32(&out, field);
    out.append(static_cast<std::size_t>(side) * side, static_cast<char>(value));
    return out;
}

class SceneBattleSwitchTest : public datatest::LooseGlobeDataFixture {
protected:
    void SetUp() override {
        datatest::LooseGlobeDataFixture::SetUp();
        WriteGlobeData();
        d3d = Platform::CreateRecordingDirect3D();
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        recording = Platform::AsRecording(device);
        CTexture::SetDevice(device);
        D3DDISPLAYMODE mode{};
        mode.Width = kWidth;
        mode.Height = kHeight;
        C_Video::GetInstancePtr()->ChangeDisplayMode(mode, 0);
        CMANScene::SetClockForTesting(&FakeClock);
        CMANScene::SetWindowSourceForTesting(&NoWindow);
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f),
                         new CObjectFactory());
        scene = GetCurrentSceneManager();
        const vector3<float> eye{0.0f, 0.0f, -40.0f};
        const vector3<float> target{0.0f, 0.0f, 0.0f};
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 0.8f, 0.25f, 10000.0f);
        scene->SetCamera(camera.get());
        // The mouse in the middle of the view: the ray meets the globe.
        CMANScene::SetMousePixels(kWidth / 2, kHeight / 2);
    }
    void TearDown() override {
        CMANScene::ReleaseInstance();
        CMANGlobeTexturesManager::ReleaseInstance();
        if (scene) scene->SetCamera(nullptr);
        ReleaseKorvexSystem();
        CMANArmyManager::ReleaseInstance();
        CMANScene::SetClockForTesting(nullptr);
        CMANScene::SetWindowSourceForTesting(nullptr);
        CTexture::GetDataFile().CloseIfOpen();
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
        datatest::LooseGlobeDataFixture::TearDown();
    }

    // Water for every slot's ground, one territory (code 5) over the whole map, the palettes and
    // the tile material's named water texture.
    void WriteGlobeData() {
        for (int level = 0; level < CMANGlobeTexturesManager::kLevels; ++level) {
            const int side = kTile >> level;
            Globe("water_" + std::to_string(level) + ".dds", ColourDds(side, 0x00143CC8u));
            for (int slot = 0; slot < CMANGlobeTexturesManager::kSlotCount; ++slot) {
                Globe(TileName("territ", slot, level), L8Dds(side, kEverywhere));
                Globe(TileName("front", slot, level), L8Dds(side, 0));
            }
        }
        Globe("PaletaTerritorios.dds", PaletteDds());
        Globe("PaletaFronterasTerritorios.dds", PaletteDds());
        Write("MAN/Textures/Ground/Water.dds", ColourDds(4, 0xFF2040C0u));
    }
    void Globe(const std::string& name, const std::string& bytes) { Write("MAN/Textures/Globe/" + name, bytes); }
    static std::string TileName(const char* kind, int slot, int level) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d_%d.dds", kind, slot, level);
        return name;
    }
    std::size_t VideoMemoryTextures() const { return recording->LiveObjects(D3DPOOL_DEFAULT); }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Platform::RecordingDevice* recording = nullptr;
    korvex::ISceneManager* scene = nullptr;
    std::unique_ptr<C_Camera> camera;
};

TEST_F(SceneBattleSwitchTest, ReleaseDeletesTheManagerAndReloadDrawsWithTheNewOne) {
    CMANScene* s = CMANScene::GetInstancePtr();
    C_Globe* globe = s->GetGlobe();
    ASSERT_NE(globe, nullptr);
    ASSERT_TRUE(CMANGlobeTexturesManager::IsCreated());
    EXPECT_EQ(globe->GetTexturesManager(), CMANGlobeTexturesManager::GetInstancePtr());
    s->Update(0.02f);
    s->Render(0);
    ASSERT_TRUE(s->HasCursorHit());
    EXPECT_EQ(s->GetTerritoryUnderCursor(), kEverywhere);
    const std::size_t videoTextures = VideoMemoryTextures();
    ASSERT_GE(videoTextures, static_cast<std::size_t>(3 * (8 + 16 + 231) + 2));

    s->ReleaseForBattle();
    EXPECT_FALSE(CMANGlobeTexturesManager::IsCreated());
    EXPECT_EQ(globe->GetTexturesManager(), nullptr);
    EXPECT_EQ(VideoMemoryTextures(), 0u);
    EXPECT_FALSE(s->HasLight());
    for (int t = 0; t < C_Globe::kTiles; ++t) ASSERT_EQ(globe->GetTileMaterial(2, t), nullptr) << t;
    // Without a manager the globe's update still answers, over no territory, and makes none. (A
    // campaign frame's drawing would: the territories' colouring asks for one.)
    s->Update(0.02f);
    EXPECT_EQ(s->GetTerritoryUnderCursor(), 0);
    EXPECT_FALSE(CMANGlobeTexturesManager::IsCreated());

    // The return to the campaign makes the manager anew before the scene's reload.
    CMANGlobeTexturesManager* again = CMANGlobeTexturesManager::GetInstancePtr();
    recording->ClearCalls();
    s->ReLoad();
    EXPECT_EQ(globe->GetTexturesManager(), again);
    EXPECT_EQ(again->GetPaletteTarget(), &globe->GetPaletteTextures());
    EXPECT_EQ(VideoMemoryTextures(), videoTextures);
    // Every level-2 tile copied from the new manager's pictures (ground, id and border), and the
    // palettes filled.
    EXPECT_GE(recording->CountCalls("LockRect"), static_cast<std::size_t>(3 * C_Globe::kTiles + 2));
    for (int t = 0; t < C_Globe::kTiles; ++t) ASSERT_NE(globe->GetTileMaterial(2, t), nullptr) << t;
    EXPECT_TRUE(s->HasLight());
    EXPECT_TRUE(s->IsGlobeLoaded());

    const int writes = globe->GetPaletteTextures().GetWriteCount();
    s->Update(0.02f);
    s->Render(0);
    EXPECT_EQ(s->GetTerritoryUnderCursor(), kEverywhere);
    // The new manager's colours reach the globe's palettes: a changed fill of the territory
    // everywhere is written into slot 3's.
    again->SetFillColor(kEverywhere, again->GetFillColor(kEverywhere) ^ 0x00FFFFFFu);
    again->UpdatePalettes(3);
    EXPECT_GT(globe->GetPaletteTextures().GetWriteCount(), writes);

    // The scene takes the manager it holds with it.
    CMANScene::ReleaseInstance();
    EXPECT_FALSE(CMANGlobeTexturesManager::IsCreated());
    EXPECT_EQ(VideoMemoryTextures(), 0u);
}

TEST_F(SceneBattleSwitchTest, ReloadTakesItsOwnManagerWhenNoneWasMadeAndRoundTripsRepeat) {
    CMANScene* s = CMANScene::GetInstancePtr();
    C_Globe* globe = s->GetGlobe();
    ASSERT_NE(globe, nullptr);
    const std::size_t videoTextures = VideoMemoryTextures();
    for (int battle = 0; battle < 3; ++battle) {
        SCOPED_TRACE(battle);
        s->ReleaseForBattle();
        ASSERT_FALSE(CMANGlobeTexturesManager::IsCreated());
        s->ReLoad();
        ASSERT_TRUE(CMANGlobeTexturesManager::IsCreated());
        EXPECT_EQ(globe->GetTexturesManager(), CMANGlobeTexturesManager::GetInstancePtr());
        EXPECT_EQ(VideoMemoryTextures(), videoTextures);
        s->Update(0.02f);
        s->Render(0);
        EXPECT_EQ(s->GetTerritoryUnderCursor(), kEverywhere);
    }
    EXPECT_EQ(s->GetReloadCount(), 3);
}

TEST_F(SceneBattleSwitchTest, AManagerGivenToTheGlobeOutlivesTheBattle) {
    CMANGlobeTexturesManager own{CMANGlobeTexturesManager::NoInit{}};
    C_Globe globe;
    globe.SetTexturesManager(&own);
    globe.SetCreateParts(false);
    globe.Init();
    globe.ReleaseVideoTextures();
    globe.ReleaseTexturesManager();
    EXPECT_EQ(globe.GetTexturesManager(), &own);
    globe.Reload();
    EXPECT_EQ(globe.GetTexturesManager(), &own);
    EXPECT_FALSE(CMANGlobeTexturesManager::IsCreated());
}

TEST_F(SceneBattleSwitchTest, BuildAndReloadReadThroughTheCampaignTexturesPack) {
    CMANScene* s = CMANScene::GetInstancePtr();
    CDataFile& textures = CTexture::GetDataFile();
    EXPECT_FALSE(textures.IsOpen()) << "the build lets go of the pack";
    // The tile material's water texture was read during the build, through the pack's slot.
    const TRefPtr<CTexture> water = CTexture::GetTexture(globetile::kWaterTexture, 8);
    ASSERT_TRUE(water);
    EXPECT_EQ(water->GetPackSlot(), CGlobePackScope::kTexturePackSlot);
    s->ReleaseForBattle();
    s->ReLoad();
    EXPECT_FALSE(textures.IsOpen()) << "the reload lets go of the pack";
}

TEST_F(SceneBattleSwitchTest, APackScopeKeepsASelectionAlreadyInPlace) {
    CDataFile& textures = CTexture::GetDataFile();
    {
        const CGlobePackScope packs;
        EXPECT_TRUE(packs.HasTexturePack());
        EXPECT_FALSE(packs.HasModelPack()) << "loose files only: no model pack";
        EXPECT_EQ(textures.GetSlot(), CGlobePackScope::kTexturePackSlot);
    }
    EXPECT_FALSE(textures.IsOpen());
    ASSERT_TRUE(textures.SelectPack(12));
    {
        const CGlobePackScope packs;
        EXPECT_FALSE(packs.HasTexturePack());
        EXPECT_EQ(textures.GetSlot(), 12);
    }
    EXPECT_EQ(textures.GetSlot(), 12);
    textures.Close();
}

}  // namespace
