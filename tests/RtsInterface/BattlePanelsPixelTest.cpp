// The battle HUD's panels drawing on the OpenGL back end (Mesa headless): the minimap's top view
// baked from a scene that draws two coloured patches on the map, read back from the saved picture
// texel by texel (west on the left, north at the top, the clear colour elsewhere) with the scene's
// fog as it was; the side-strength bars drawn into their target. Skipped where no OpenGL device
// can be made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Comun/DataFileManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "Rts/Interface/Minimap.h"
#include "Rts/Interface/PotentialPanel.h"
#include "Rts/ObjectManager.h"
#include "Rts/ObjectManagerTestSupport.h"
#include "Rts/RTSArmy.h"

namespace {

constexpr int kBakeMapW = 200, kBakeMapH = 100;
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// Draws, in world space through the current camera, the western half of the map red and the
// north-eastern quarter's northern half green.
class BakeScene : public korvex::ISceneManager {
public:
    void Render(unsigned int flags) override {
        ++renders;
        lastFlags = flags;
        IncrementFrameCount();  // as the battle's scene counts every frame it draws
        C_Video& video = C_Video::GetInstance();
        const C_Camera* camera = GetCamera();
        if (!camera) return;
        video.SetWorldMatrix(nullptr);
        video.SetViewMatrix(reinterpret_cast<const D3DMATRIX*>(&camera->GetView()));
        video.SetProjectionMatrix(reinterpret_cast<const D3DMATRIX*>(&camera->GetProjection()));
        video.SetZEnable(false);
        video.GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video.SetCulling(false);
        video.SetAlphaBlend(false);
        video.SetTexture(0, nullptr);
        video.SetVertexShader(nullptr);
        video.SetPixelShader(nullptr);
        video.SetColorOp(0, D3DTOP_SELECTARG1);
        video.SetColorArg(0, 0, D3DTA_DIFFUSE);
        video.GetDevice()->SetRenderState(D3DRS_FOGENABLE, FALSE);
        Patch(0.0f, 0.0f, kBakeMapW * 0.5f, kBakeMapH, kRed);
        Patch(kBakeMapW * 0.5f, kBakeMapH * 0.75f, kBakeMapW, kBakeMapH, kGreen);
    }
    int renders = 0;
    unsigned lastFlags = 0;

private:
    static void Patch(float x0, float z0, float x1, float z1, std::uint32_t colour) {
        const gltest::XyzVertex quad[4] = {{x0, 0.0f, z0, colour}, {x1, 0.0f, z0, colour},
                                           {x0, 0.0f, z1, colour}, {x1, 0.0f, z1, colour}};
        C_Video::GetInstance().SetFVF(gltest::kXyzFvf);
        C_Video::GetInstance().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(gltest::XyzVertex));
    }
};

class BattlePanelsPixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zrhab-minimap-bake-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Maps" / "Bake");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
    }
    void TearDown() override {
        RTSObjectManager::ReleaseInstance();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        if (scene) ReleaseKorvexSystem();
        std::filesystem::current_path(previous);
        ClearLoosePathCache();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        GLVideoTest::TearDown();
    }
    // The engine with a model reader over the given scene.
    void StartEngine(BakeScene* bakeScene) {
        scene = bakeScene;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, scene, new CObjectFactory());
    }
    // After a draw into a target of its own, the viewport is the caller's whole screen again and the
    // next frame's clear reaches every corner.
    void ExpectTheNextFrameFillsTheScreen() {
        const VideoRect viewport = video->GetViewport();
        EXPECT_EQ(viewport.x, 0);
        EXPECT_EQ(viewport.y, 0);
        EXPECT_EQ(viewport.width, windowWidth);
        EXPECT_EQ(viewport.height, windowHeight);
        ASSERT_TRUE(SUCCEEDED(video->BeginScene()));
        video->Clear(0xFF204080u);
        video->EndScene();
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = ReadBack(w, h);
        ASSERT_EQ(w, UINT(windowWidth));
        ASSERT_EQ(h, UINT(windowHeight));
        for (const auto& [x, y] : {std::pair{10u, 10u}, std::pair{w - 10, 10u}, std::pair{10u, h - 10}, std::pair{w - 10, h - 10}})
            EXPECT_EQ(pixels[std::size_t(y) * w + x] | 0xFF000000u, 0xFF204080u) << x << "," << y;
    }
    std::filesystem::path folder, previous;
    BakeScene* scene = nullptr;
};

// The frame count paces the battle's opening: the bake must leave it as it was, or a battle that
// bakes its picture opens a frame earlier than one that finds it on disk.
TEST_F(BattlePanelsPixelTest, TheTopViewHasWestLeftNorthUpAndTheFogAndTheFrameCountComeBack) {
    // Textures go through the video object, as in the game.
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    StartEngine(new BakeScene());
    const float fog[6] = {500.0f, 2000.0f, 0.25f, 0.5f, 0.75f, 0.125f};
    std::copy(fog, fog + 6, video->GetFog());

    const std::string path = "Maps\\Bake\\mapa.dds";
    CRTSMinimap minimap;
    scene->SetFrameCounter(3);
    ASSERT_TRUE(minimap.BakeMinimapTexture(path, kBakeMapW, kBakeMapH));
    EXPECT_EQ(scene->renders, 1);
    EXPECT_EQ(scene->GetFrameCount(), 3u);
    EXPECT_EQ(scene->lastFlags, CRTSMinimap::kBakeFlags);
    EXPECT_EQ(scene->GetCamera(), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(video->GetFog()[i], fog[i]) << i;

    // The file itself: a DDS header of 128 bytes, then the top row first, four bytes a texel.
    std::ifstream file(folder / "Maps" / "Bake" / "mapa.dds", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int side = CRTSMinimap::kBakeSide;
    ASSERT_EQ(bytes.size(), 128u + static_cast<std::size_t>(side * side * 4));
    ASSERT_EQ(std::string(bytes.data(), 4), "DDS ");
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(side * side));
    std::memcpy(texels.data(), bytes.data() + 128, texels.size() * 4);
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * side + x)] | 0xFF000000u; };
    // West (x below half the map) is the left half; north (large z) the top rows.
    EXPECT_EQ(at(side / 4, side / 2), kRed);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(side * 3 / 4, side / 16), kGreen);
    EXPECT_EQ(at(side - 10, side / 16), kGreen);
    EXPECT_EQ(at(side * 3 / 4, side * 3 / 4), CRTSMinimap::kBakeClear);
    EXPECT_EQ(at(side * 3 / 4, side / 4 + 10), CRTSMinimap::kBakeClear);
}

TEST_F(BattlePanelsPixelTest, TwiceTheGroundStrengthFillsTwoThirdsOfTheUpperBar) {
    // Textures go through the video object, as in the game.
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    StartEngine(new BakeScene());
    const std::filesystem::path model = folder / "RTS" / "Models" / "Interface" / "Screen Interface" / "Potencial_Bandos.E3D";
    std::filesystem::create_directories(model.parent_path());
    std::ofstream(model, std::ios::binary) << objmantest::ObjmanModelBytes("Potencial_Bandos", {-0.1f, -0.02f, 0.0f},
                                                                           {0.1f, 0.02f, 0.01f});
    ClearLoosePathCache();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const RTSArmy* defenders = manager->NewArmy(0, true, 0);
    const RTSArmy* attackers = manager->NewArmy(1, false, 1);
    CRTSPotentialPanel panel;
    panel.Init(nullptr);
    ASSERT_TRUE(panel.HasModel());
    ASSERT_NE(panel.GetTarget(), nullptr);
    panel.SetSides({0}, {1});
    panel.ApplyStrengths(10.0f, 20.0f, 0.0f, 0.0f);
    video->SetViewportRect(0, 0, windowWidth, windowHeight);
    panel.Render();
    EXPECT_EQ(panel.GetTargetDrawCount(), 1);
    // The bars are drawn during the frame: the rest of it fills the whole screen again.
    ExpectTheNextFrameFillsTheScreen();
    const int w = CRTSPotentialPanel::kTargetWidth, h = CRTSPotentialPanel::kTargetHeight;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(w * h));
    ASSERT_TRUE(panel.GetTarget()->ReadPixels(0, texels.data(), w, h));
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * w + x)] | 0xFF000000u; };
    const std::uint32_t b = attackers->GetFlagColour() | 0xFF000000u, a = defenders->GetFlagColour() | 0xFF000000u;
    ASSERT_NE(a, b);
    for (int x : {2, 80, 165}) EXPECT_EQ(at(x, 32), b) << x;
    for (int x : {176, 220, 253}) EXPECT_EQ(at(x, 32), a) << x;
    // No aircraft on either side: the lower half stays black.
    for (int x : {2, 128, 253}) EXPECT_EQ(at(x, 100), CRTSPotentialPanel::kTargetClear) << x;
    // Nothing changed: the next frame leaves the target alone.
    panel.Render();
    EXPECT_EQ(panel.GetTargetDrawCount(), 1);
}

}  // namespace

// The picture is baked while the battle loads, between two frames of the screen: the next frame
// must fill the whole screen again, not only the bake's square at the top left.
TEST_F(BattlePanelsPixelTest, TheFrameAfterTheBakeFillsTheWholeScreen) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    StartEngine(new BakeScene());
    video->SetViewportRect(0, 0, windowWidth, windowHeight);
    CRTSMinimap minimap;
    ASSERT_TRUE(minimap.BakeMinimapTexture("Maps\\Bake\\mapa.dds", kBakeMapW, kBakeMapH));
    ExpectTheNextFrameFillsTheScreen();
}
