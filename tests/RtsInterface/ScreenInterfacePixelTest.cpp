// The battle HUD the model generator makes from its recipe, drawn by the screen interface on the
// OpenGL back end over a frame the world already filled, seen through the battle camera's lens:
// the picture covers the pieces the hit map names, all in the bottom strip, and every row above
// the strip keeps the world's colour, also where the world's depth is nearer than the HUD, and the
// camera's zoom leaves the picture as it is.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Scene/ObjectFactory.h"
#include "EngineScene/ProgramPixelTestSupport.h"
#include "ProcessSupport.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Interface/ScreenInterface.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPixW = 1024, kPixH = 768;
constexpr DWORD kWorldColour = 0x304860;
// The battle camera's lens at rest, which the hit maps are painted for.
constexpr float kBattleFovX = 60.0f * 3.14159265f / 180.0f;
constexpr const char* kPixModel = "RTS\\Models\\Interface\\Screen Interface\\interfaz.E3D";
constexpr const char* kPixCollision = "RTS\\Textures\\Interface\\Screen Interface\\colisiones.raw";
constexpr const char* kPixActivation = "RTS\\Textures\\Interface\\Screen Interface\\activacionPaneles.raw";

class ScreenInterfacePixelTest : public pixeltest::ProgramPixelTest {
protected:
    ScreenInterfacePixelTest() {
        windowWidth = kPixW;
        windowHeight = kPixH;
    }
    void SetUp() override {
        ProgramPixelTest::SetUp();
        // The HUD and its panels' models, as the game ships them.
        std::vector<std::string> command{ZRHAB_MODELGEN, "."};
        for (const char* recipe : {"ScreenInterfaz", "minimapa", "Boton_Start", "BotonesControlTiempo", "Potencial_Bandos"})
            command.push_back((fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models" / (std::string(recipe) + ".txt")).string());
        ASSERT_EQ(testsupport::RunProgram(command, "modelgen-out.txt", "modelgen-err.txt"), 0);
        ClearLoosePathCache();
        BattlePointer() = T_BattlePointer{};
    }
    void TearDown() override {
        m_screen.reset();
        ProgramPixelTest::TearDown();
    }
    // The engine with a scene camera where the battle puts its eye, looking along +z.
    void Install() {
        const float fog[3] = {0.5f, 0.5f, 0.5f};
        InstallResources(fog, new korvex::ISceneManager(), new CObjectFactory());
        const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
        m_camera = new C_Camera(&eye, &target, &up, kBattleFovX, 0.1f, 1000.0f);
        GetSceneManager()->PushCamera(m_camera);
        m_camera->Update();
    }
    // One frame: the world's colour everywhere, its depth at the far plane or right at the eye,
    // then the HUD. The back buffer as RGB.
    std::vector<DWORD> Draw(bool worldAtTheEye) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        video->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u | kWorldColour,
                                  worldAtTheEye ? 0.0f : 1.0f, 0);
        float* colour = video->GetShaderColor();
        colour[0] = colour[1] = colour[2] = 0.8f;
        colour[3] = 1.0f;
        float* fog = video->GetFog();
        fog[0] = 1000.0f;
        fog[1] = 2000.0f;
        m_camera->UpdateAndApply();
        m_screen->UpdateFrame(0);
        m_screen->Render(0);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixW));
        EXPECT_EQ(h, UINT(kPixH));
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    C_Camera* m_camera = nullptr;
    std::unique_ptr<CRTSScreenInterface> m_screen;
};

}  // namespace

TEST_F(ScreenInterfacePixelTest, DrawsThePiecesOfItsHitMapInTheBottomStripOnly) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    m_screen = std::make_unique<CRTSScreenInterface>();
    ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
    const std::vector<std::uint8_t>& ids = m_screen->GetCollisionMap();
    int top = 0, stripHeight = 0;
    CZRBaseScreenInterface::DepthStrip(kPixH, &top, &stripHeight);
    ASSERT_EQ(top, 552);
    // The vision cone shows the camera's own view, narrower with its zoom: it is left out. The
    // first frame places the panels the camera carries and draws the strength bars.
    m_screen->GetMinimap().GetVisionCone().Release();
    Draw(false);

    std::vector<DWORD> farWorld;
    for (bool atTheEye : {false, true}) {
        SCOPED_TRACE(atTheEye ? "the world's depth at the eye" : "the world's depth at the far plane");
        const std::vector<DWORD> pixels = Draw(atTheEye);
        ASSERT_EQ(pixels.size(), std::size_t(kPixW) * kPixH);
        // The speed panel, the start button and the strength bars stand along the top edge; the
        // middle of the view is the world's.
        for (int y = kPixH / 4; y < top; ++y)
            for (int x = 0; x < kPixW; ++x)
                ASSERT_EQ(pixels[std::size_t(y) * kPixW + std::size_t(x)], kWorldColour) << "at " << x << "," << y;
        // Where the hit map names a piece the HUD is drawn; a pixel of the rim may be missed.
        std::size_t pieces = 0, drawn = 0, strip = 0;
        for (std::size_t i = std::size_t(top) * kPixW; i < pixels.size(); ++i) {
            if (pixels[i] != kWorldColour) ++strip;
            if (ids[i] == CZRBaseScreenInterface::kNothing) continue;
            ++pieces;
            if (pixels[i] != kWorldColour) ++drawn;
        }
        ASSERT_GT(pieces, 10000u);
        EXPECT_GE(double(drawn), 0.98 * double(pieces)) << drawn << " of " << pieces;
        EXPECT_GT(strip, pieces);
        // The strip's own depth: the same picture whatever depth the world left there (the strip's
        // truncated height stops one row short of the bottom edge).
        if (!atTheEye) {
            farWorld = pixels;
            continue;
        }
        const std::size_t end = std::size_t(top + stripHeight) * kPixW;
        std::size_t differ = 0;
        for (std::size_t i = std::size_t(top) * kPixW; i < end; ++i) differ += pixels[i] != farWorld[i];
        EXPECT_EQ(differ, 0u);
    }
    // The hit maps do not zoom, and neither does the strip: the camera's narrower lens changes
    // nothing there.
    m_camera->SetFovX(kBattleFovX / 3.0f);
    m_camera->Update();
    const std::vector<DWORD> zoomed = Draw(false);
    ASSERT_EQ(zoomed.size(), farWorld.size());
    EXPECT_TRUE(std::equal(zoomed.begin() + std::ptrdiff_t(top) * kPixW, zoomed.end(), farWorld.begin() + std::ptrdiff_t(top) * kPixW));
}

// The binoculars widen the camera's lens to 75 degrees and zoom it in: the panels standing in front
// of the camera (the speed panel, the start button, the strength bars, the minimap) are drawn
// through the HUD's own lens as the model is, so the whole picture stays where it is.
TEST_F(ScreenInterfacePixelTest, TheBinocularsWiderLensMovesNothingOfTheHud) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    m_screen = std::make_unique<CRTSScreenInterface>();
    ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
    // The vision cone shows the camera's own view, wider or narrower with it: it is left out.
    m_screen->GetMinimap().GetVisionCone().Release();
    // The first frame places the panels the camera carries.
    Draw(false);
    const std::vector<DWORD> rest = Draw(false);
    std::size_t drawnAtTop = 0;
    for (std::size_t i = 0; i < std::size_t(kPixW) * (kPixH / 4); ++i) drawnAtTop += rest[i] != kWorldColour;
    ASSERT_GT(drawnAtTop, 1000u);
    for (float degrees : {75.0f, 20.0f}) {
        SCOPED_TRACE(degrees);
        m_camera->SetFovX(degrees * 3.14159265f / 180.0f);
        m_camera->Update();
        const std::vector<DWORD> wide = Draw(false);
        ASSERT_EQ(wide.size(), rest.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < rest.size(); ++i) differ += wide[i] != rest[i];
        EXPECT_EQ(differ, 0u);
    }
}
