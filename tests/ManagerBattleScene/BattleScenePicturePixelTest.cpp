// The presentation drawn on the OpenGL back end (Mesa, no display) with the built game's unit
// models and programs and read back: a naval battle with its flags, and a bomber raid at a fixed
// progress. The reference is made by the test itself: the unit models must cover pixels around
// the projection of every actor in view, the flags must cover their projected spots in their
// colour, the corners away from the scene stay the clear colour, and a second run from a fresh
// scene gives the same picture to the pixel. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BattleSceneSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Manager/UnitKinds.h"
#include "Shell/CampaignModelHost.h"
#include "TestSupport.h"

namespace {

constexpr UINT kPictureWidth = 320, kPictureHeight = 240;
constexpr D3DCOLOR kPictureClear = 0xFF203040u;
// A colour no unit texture has (magenta marks a missing texture).
constexpr std::uint32_t kPictureFlagColour = 0xFF17E85Bu;

// The fakes for the campaign (clock, territories, sounds, effects); models, cameras, projection,
// sprites and drawing go to the engine as in the game. Flags are plain textures of one colour.
class PictureSceneServices : public battlescenefakes::FakeBattleSceneServices {
public:
    int BeginUnitModelLoad(int nation) override { return Engine().BeginUnitModelLoad(nation); }
    void EndUnitModelLoad(int opened) override { Engine().EndUnitModelLoad(opened); }
    bool ModelFileExists(const std::string& path) const override { return Engine().ModelFileExists(path); }
    int LoadObject(const std::string& path, const std::string& folder, int mode) override {
        return Engine().LoadObject(path, folder, mode);
    }
    CDynamicObject* GetObject(int instance) const override { return Engine().GetObject(instance); }
    void DeleteObject(int instance) override { Engine().DeleteObject(instance); }
    void RenderObject(int instance) override { Engine().RenderObject(instance); }
    void PushCamera(C_Camera* camera) override { Engine().PushCamera(camera); }
    void PopCamera() override { Engine().PopCamera(); }
    C_Camera* GetCurrentCamera() const override { return Engine().GetCurrentCamera(); }
    bool WorldToScreen(const C_Camera& camera, const vector3<float>& point, int& x, int& y) const override {
        return Engine().WorldToScreen(camera, point, x, y);
    }
    void GetScreenSize(int& width, int& height) const override { Engine().GetScreenSize(width, height); }
    TRefPtr<CTexture> LoadFlagTexture(int nation) override {
        flagTextures.push_back(nation);
        TRefPtr<CTexture> texture = videotest::NewArgbTexture("PictureFlag", 32, 20);
        if (texture) videotest::FillTexels(*texture, 32, 20, [](int, int) { return kPictureFlagColour; });
        return texture;
    }
    void RenderSprite(C_Sprite2D& sprite) override {
        ++spritesRendered;
        Engine().RenderSprite(sprite);
    }

private:
    static IBattleSceneServices& Engine() { return GetBattleSceneEngineServices(); }
};

class BattleScenePicturePixelTest : public battlescenesupport::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        services.centres = fake.centres;
        services.seaTerritories = fake.seaTerritories;
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        S3D::StateBlock::ResetLastApplied();
        if (GetAdapterTable().count == 0) return;
        // The game's packs, read where the game reads them.
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        for (const char* pack : {"units.dat", "units_aux.dat", "tex_aux_units.dat", "tex_germany_units.dat",
                                 "tex_japan_units.dat", "tex_italy_units.dat", "tex_usa_units.dat", "tex_uk_units.dat",
                                 "tex_ussr_units.dat", "tex_france_units.dat", "shaders.dat", "bullets.dat"}) {
            const std::string from = std::string(ZRHAB_GAME_DIR) + "/data_files/" + pack;
            if (std::filesystem::exists(from)) std::filesystem::copy_file(from, m_dir.Path() / "data_files" / pack);
        }
        std::filesystem::current_path(m_dir.Path());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        m_sceneManager = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, m_sceneManager, new CObjectFactory());
        m_sceneManager->SetLightSlots(&m_slots);
        m_window = gltest::QuietWindow("BattleScenePicture", int(kPictureWidth), int(kPictureHeight));
        ASSERT_NE(m_window, nullptr);
        VideoModeRequest request;
        request.window = m_window;
        request.width = kPictureWidth;
        request.height = kPictureHeight;
        request.bitsPerPixel = 32;
        request.windowed = true;
        request.depth24 = true;
        m_open = C_Video::GetInstancePtr()->CreateDevice(request);
        if (m_open) CTexture::SetDevice(C_Video::GetInstancePtr()->GetDevice());
    }
    void TearDown() override {
        if (scene) scene->Close();
        scene.reset();
        SetMANModelHost(nullptr);
        SetMANSkeletonHost(nullptr);
        // The models' device objects go before the device.
        if (m_sceneManager) {
            m_sceneManager->SetLightSlots(nullptr);
            ReleaseKorvexSystem();
        }
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (m_window) DestroyWindow(m_window);
        ClearLoosePathCache();
        videotest::UseBackend(Platform::DeviceBackend::Recording);
        Platform::ResetRecordingDefaults();
        BattleSceneTest::TearDown();
    }

    // Starts the presentation on the picture services and runs its frames every 50 ms until the
    // elapsed time; the scene's own draws are seeded the same in every run.
    CMANBattleScene& RunTo(std::uint32_t elapsedMs) {
        if (scene) scene->Close();
        // The game's model host from here on: the fixture's campaign armies stay without models, so
        // every model instance is the presentation's and goes with it.
        InstallCampaignModelHost();
        scene = std::make_unique<CMANBattleScene>(&services);
        scene->SeedRandom(4242u);
        services.clock = 200000;
        scene->StartBattle(*battle, *CMANRTSBattleData::GetInstancePtr());
        for (std::uint32_t t = 50; t <= elapsedMs; t += 50) {
            services.clock = scene->startTime + t;
            scene->Update(false);
        }
        return *scene;
    }

    // One frame of the scene from its camera, read back.
    std::vector<DWORD> Draw() {
        std::vector<DWORD> pixels;
        EXPECT_TRUE(BeginFrame());
        C_Video* video = C_Video::GetInstancePtr();
        video->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kPictureClear, 1.0f, 0);
        if (C_Camera* camera = services.GetCurrentCamera()) camera->UpdateAndApply();
        scene->Render();
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, w, h), D3D_OK);
        EXPECT_TRUE(PresentFrame());
        return pixels;
    }

    static DWORD At(const std::vector<DWORD>& pixels, int x, int y) {
        return pixels[std::size_t(y) * kPictureWidth + std::size_t(x)] & 0xFFFFFFu;
    }
    // Pixels of the box around (x, y) that are not the clear colour.
    static int Covered(const std::vector<DWORD>& pixels, int x, int y, int half) {
        int n = 0;
        for (int j = y - half; j <= y + half; ++j)
            for (int i = x - half; i <= x + half; ++i)
                if (i >= 0 && j >= 0 && i < int(kPictureWidth) && j < int(kPictureHeight))
                    n += At(pixels, i, j) != (kPictureClear & 0xFFFFFFu) ? 1 : 0;
        return n;
    }

    // Every actor of the maps whose projection lies well inside the picture must show: models
    // around its projected position. Answers how many were in view.
    int ExpectActorsDrawn(const std::vector<DWORD>& pixels) {
        const C_Camera* camera = services.GetCurrentCamera();
        EXPECT_NE(camera, nullptr);
        if (!camera) return 0;
        int inView = 0;
        const auto check = [&](const CMANBattleScene::TActorMap& map) {
            for (const auto& [id, actor] : map) {
                int x = 0, y = 0;
                if (!camera->ProjectToPixels(&actor->position, &x, &y)) continue;
                if (x < 8 || y < 8 || x >= int(kPictureWidth) - 8 || y >= int(kPictureHeight) - 8) continue;
                ++inView;
                EXPECT_GT(Covered(pixels, x, y, 4), 0) << "kind " << actor->kind << " at " << x << "," << y;
            }
        };
        for (const auto& map : scene->attackerMaps) check(map);
        for (const auto& map : scene->defenderMaps) check(map);
        return inView;
    }

    PictureSceneServices services;
    testsupport::ScopedTempDir m_dir;
    korvex::ISceneManager* m_sceneManager = nullptr;
    SceneLightSlots m_slots;
    HWND m_window = nullptr;
    bool m_open = false;
};

TEST_F(BattleScenePicturePixelTest, NavalBattleShowsItsShipsAndFlags) {
    if (!m_open) GTEST_SKIP() << "no OpenGL device here";
    using namespace battlescenesupport;
    MakeBattle(10, {{3, {kBattleship, kCruiser, kDestroyer}, {false, true}, 3}, {4, {kCarrier}, {}, 3}},
               {{0, {kBattleship, kSubmarine, kCruiser}, {true}}});
    CMANBattleScene& s = RunTo(2000);
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateNaval);
    ASSERT_EQ(s.attackerFlagSprites.size(), 2u);
    ASSERT_EQ(s.defenderFlagSprites.size(), 1u);
    const std::vector<DWORD> picture = Draw();
    ASSERT_EQ(picture.size(), std::size_t(kPictureWidth) * kPictureHeight);

    EXPECT_GT(ExpectActorsDrawn(picture), 0);
    // Each flag covers its projected spot in its own colour.
    for (const auto* list : {&s.attackerFlagSprites, &s.defenderFlagSprites}) {
        for (const C_Sprite2D* flag : *list) {
            const int cx = flag->GetPixelX() + flag->GetPixelWidth() / 2;
            const int cy = flag->GetPixelY() + flag->GetPixelHeight() / 2;
            ASSERT_GT(flag->GetPixelWidth(), 0);
            ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < int(kPictureWidth) && cy < int(kPictureHeight)) << cx << "," << cy;
            EXPECT_EQ(At(picture, cx, cy), kPictureFlagColour & 0xFFFFFFu) << cx << "," << cy;
        }
    }
    // The corners are away from the fleets.
    EXPECT_EQ(Covered(picture, 2, 2, 2), 0);
    EXPECT_EQ(Covered(picture, int(kPictureWidth) - 3, 2, 2), 0);

    // The same battle again from a fresh scene: the same picture.
    RunTo(2000);
    EXPECT_EQ(Draw(), picture);
}

TEST_F(BattleScenePicturePixelTest, BomberRaidAtFixedProgressShowsItsBombers) {
    if (!m_open) GTEST_SKIP() << "no OpenGL device here";
    using namespace battlescenesupport;
    MakeBattle(2, {{3, {kLevelBomber, kLevelBomber, kTacticalBomber, kTacticalBomber}, {false, true}, 3}},
               {{0, {kRifles, kTank}, {}}});
    // 0.4 of the raid's 7 s.
    CMANBattleScene& s = RunTo(2800);
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAirVsGround);
    EXPECT_NEAR(s.progress, 0.4f, 0.01f);
    const std::vector<DWORD> picture = Draw();
    ASSERT_EQ(picture.size(), std::size_t(kPictureWidth) * kPictureHeight);
    EXPECT_GT(ExpectActorsDrawn(picture), 0);
    // The flags are drawn in the naval battle only.
    EXPECT_EQ(services.spritesRendered, 0);

    RunTo(2800);
    EXPECT_EQ(Draw(), picture);
}

}  // namespace
