// The battle HUD the model generator makes from its recipe, drawn by the screen interface on the
// OpenGL back end over a frame the world already filled, seen through the battle camera's lens:
// the picture covers the pieces the hit map names, all in the bottom strip, and every row above
// the strip keeps the world's colour, also where the world's depth is nearer than the HUD, and the
// camera's zoom leaves the picture as it is.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "EngineScene/ProgramPixelTestSupport.h"
#include "Platform/Image/ImageFile.h"
#include "ProcessSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"
#include "Comun/LoosePath.h"
#include "Rts/Interface/InfoPanelView.h"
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

// A solid A8R8G8B8 picture, through the image layer's writer.
std::string SolidPictureDds(std::uint32_t side, std::uint32_t argb) {
    Platform::ImageData image;
    image.width = image.height = side;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.mipLevels = 1;
    image.resourceType = Platform::ImageResourceType::Texture;
    image.levels.push_back(Platform::MakeLevel(image.format, side, side));
    std::vector<std::uint8_t>& bytes = image.levels.back().bytes;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        for (std::size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<std::uint8_t>(argb >> (8 * b));
    std::vector<std::uint8_t> file;
    EXPECT_EQ(Platform::WriteDds(image, file), Platform::ImageResult::Ok);
    return std::string(file.begin(), file.end());
}

// Four selected soldiers, the third of model 6, which has no picture; model 5 has one.
class PixelPanelBattle : public IRTSInfoPanelSource {
public:
    void GetSelection(std::vector<T_PanelUnit>& out) override {
        for (int i = 0; i < 4; ++i) {
            T_PanelUnit u;
            u.id = i;
            u.model = i == 2 ? 6 : 5;
            out.push_back(u);
        }
    }
    bool GetRoster(std::vector<T_PanelUnit>&) override { return false; }
    int GetPlayerNation() override { return 0; }
    std::uint32_t GetBattleTime() override { return 100000; }
    bool IsModelInBattle(int model) override { return model == 5 || model == 6; }
    const char* GetText(int) override { return nullptr; }
    void NarrowSelection(const std::vector<int>&) override {}
    C_RTSBaseUnit* ResolveUnit(int) override { return nullptr; }
};

// A selection of units of the given models; each name is the text of its model.
class ListedPanelBattle : public IRTSInfoPanelSource {
public:
    std::vector<int> models;
    int firstId = 0;  // a new selection, which the panel draws afresh, starts at another id
    std::string name = "FFFF";
    void GetSelection(std::vector<T_PanelUnit>& out) override {
        for (std::size_t i = 0; i < models.size(); ++i) {
            T_PanelUnit u;
            u.id = firstId + static_cast<int>(i);
            u.model = models[i];
            u.life = 100.0f;
            out.push_back(u);
        }
    }
    bool GetRoster(std::vector<T_PanelUnit>&) override { return false; }
    int GetPlayerNation() override { return 0; }
    std::uint32_t GetBattleTime() override { return 100000; }
    bool IsModelInBattle(int model) override { return model == 5 || model == 6; }
    const char* GetText(int) override { return name.c_str(); }
    void NarrowSelection(const std::vector<int>&) override {}
    C_RTSBaseUnit* ResolveUnit(int) override { return nullptr; }
};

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

// The unit-card tool's pictures fill the info panel's cells in its target, drawn in the HUD's frame.
TEST_F(ScreenInterfacePixelTest, TheSelectedUnitsPicturesFillTheInfoPanelsCells) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    const fs::path pictures = fs::path("RTS") / "Textures" / "Interface" / "Screen Interface";
    fs::create_directories(pictures);
    std::ofstream(pictures / "IP_Spr2D_Unit0005.dds", std::ios::binary) << SolidPictureDds(32, 0xFFFF0000u);
    ClearLoosePathCache();
    m_screen = std::make_unique<CRTSScreenInterface>();
    PixelPanelBattle battle;
    m_screen->GetInfoPanel().SetServices(&battle, &VideoPanelCanvas());
    ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
    Draw(false);

    const TRefPtr<CTexture>& target = m_screen->GetInfoPanel().GetTarget();
    ASSERT_NE(target, nullptr);
    constexpr int w = 512, h = 256;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(w * h));
    ASSERT_TRUE(target->ReadPixels(0, texels.data(), w, h));
    auto at = [&](float x, float y) {
        return texels[static_cast<std::size_t>(static_cast<int>(y * h) * w + static_cast<int>(x * w))] & 0xFFFFFFu;
    };
    // A cell is a fifth of the width and its picture 0.62 of the height, tinted 0xBEBEBE at rest.
    for (int cell : {0, 1, 3}) {
        const float x = 0.2f * static_cast<float>(cell) + 0.1f;
        EXPECT_EQ(at(x, 0.05f), 0xBE0000u) << "cell " << cell;
        EXPECT_EQ(at(x, 0.55f), 0xBE0000u) << "cell " << cell;
    }
    // Model 6 has no picture: its cell stays black, as do the fifth cell and the picture's foot.
    EXPECT_EQ(at(0.5f, 0.3f), 0u);
    EXPECT_EQ(at(0.9f, 0.3f), 0u);
    EXPECT_EQ(at(0.1f, 0.8f), 0u);
}

// A single unit's page in the target: its name reads the right way round in the middle of the top
// edge (an F has its bar at the top and its stem on the left), and its life ends at a third of the
// width. The texts are laid out before the target is set: they are measured on the target, not on
// the larger screen, which would push them to the right and cut them off.
TEST_F(ScreenInterfacePixelTest, TheInfoPanelsNameAndFiguresStandInTheTargetTheRightWayRound) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    m_screen = std::make_unique<CRTSScreenInterface>();
    ListedPanelBattle battle;
    battle.models = {6};
    battle.name = "F";
    m_screen->GetInfoPanel().SetServices(&battle, &VideoPanelCanvas());
    ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
    Draw(false);
    const TRefPtr<CTexture>& target = m_screen->GetInfoPanel().GetTarget();
    ASSERT_NE(target, nullptr);
    constexpr int w = 512, h = 256;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(w * h));
    ASSERT_TRUE(target->ReadPixels(0, texels.data(), w, h));
    auto channel = [&](int x, int y, int shift) { return int((texels[std::size_t(y) * w + std::size_t(x)] >> shift) & 0xFF); };
    // The name is white; the figures are grey (0xB4).
    auto white = [&](int x, int y) { return channel(x, y, 16) > 200 && channel(x, y, 8) > 200 && channel(x, y, 0) > 200; };
    auto grey = [&](int x, int y) {
        const int r = channel(x, y, 16);
        return r > 120 && r <= 200 && std::abs(r - channel(x, y, 8)) < 8 && std::abs(r - channel(x, y, 0)) < 8;
    };
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w; ++x)
            if (white(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GT(x1 - x0, 4) << "no name at the top";
    ASSERT_GT(y1 - y0, 8);
    EXPECT_LT(x1, w - 4) << "the name ends inside the target";
    EXPECT_NEAR(0.5f * float(x0 + x1), 0.5f * w, 0.05f * w) << "the name stands in the middle";
    auto row = [&](int y) { int n = 0; for (int x = x0; x <= x1; ++x) n += white(x, y); return n; };
    auto column = [&](int x) { int n = 0; for (int y = y0; y <= y1; ++y) n += white(x, y); return n; };
    // The bar's row is lit across the box, the foot's only at the stem; the stem's column is lit
    // from top to bottom, the right edge's only at the bar.
    EXPECT_GT(row(y0), row(y1)) << "the F's bar is at the top";
    EXPECT_GT(column(x0), column(x1)) << "the F's stem is on the left";
    // The life ("100%") is right-aligned on a third of the width, below the name.
    int lifeRight = -1;
    for (int y = y1 + 1; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
            if (grey(x, y)) lifeRight = std::max(lifeRight, x);
    ASSERT_GT(lifeRight, 0) << "no figures";
    EXPECT_NEAR(float(lifeRight), 0.33f * w, 0.04f * w);
}

// The info panel's screen is normal-mapped: the HUD pass's lit material samples its normal map
// first and its colour map last. The target goes where the colour map was, never over the normal
// map, in every slot the HUD draws.
TEST_F(ScreenInterfacePixelTest, TheInfoPanelsScreenSamplesItsTargetAsItsColourMap) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    m_screen = std::make_unique<CRTSScreenInterface>();
    PixelPanelBattle battle;
    m_screen->GetInfoPanel().SetServices(&battle, &VideoPanelCanvas());
    ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
    const TRefPtr<CTexture>& target = m_screen->GetInfoPanel().GetTarget();
    ASSERT_NE(target, nullptr);
    auto* screen = dynamic_cast<CDynamicMeshObject*>(m_screen->GetRoot()->FindChild("Textos"));
    ASSERT_NE(screen, nullptr);
    C_Mesh* mesh = screen->GetMesh(0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->GetVertexFlags().flags & VF_TANGENT);
    const TRefPtr<CShader> lit = mesh->GetShaderSlot(MESH_SLOT_LIT);
    ASSERT_NE(lit, nullptr);
    const T_ShaderDesc& desc = lit->GetDesc();
    ASSERT_EQ(desc.count, 5);
    EXPECT_EQ(desc.stages[4].texture.Get(), target.Get());
    EXPECT_NE(desc.stages[0].texture.Get(), target.Get());
    for (int slot : {MESH_SLOT_LIT_PLAIN, MESH_SLOT_UNLIT}) {
        SCOPED_TRACE(slot);
        const TRefPtr<CShader> material = mesh->GetShaderSlot(slot);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetDesc().stages[0].texture.Get(), target.Get());
    }
    Draw(false);
}

// The camera stands over the middle of the map and looks along it to the horizon: its cone runs
// from the minimap's centre to the square's far edge and corners. Every pixel the cone changes
// lies on the minimap's disc as the hit map paints it (a pixel of its rim aside).
TEST_F(ScreenInterfacePixelTest, TheVisionConeIsDrawnOnTheMinimapsDiscOnly) {
    if (!Open(true, kPixW, kPixH)) GTEST_SKIP() << "no OpenGL device here";
    Install();
    // The cone's picture in a plain red, so that its pixels stand out over any map.
    loadingpictures::Canvas red(16, 16);
    for (std::uint32_t y = 0; y < red.height; ++y)
        for (std::uint32_t x = 0; x < red.width; ++x) red.Set(x, y, {255, 0, 0});
    const fs::path pictures = fs::path("RTS") / "Textures" / "Interface" / "Screen Interface";
    fs::create_directories(pictures);
    const std::vector<std::uint8_t> tga = loadingpictures::EncodeTga(red);
    std::ofstream(pictures / "conoVision.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                                                       std::streamsize(tga.size()));
    ClearLoosePathCache();
    // Along the map to the north, and towards its north-east corner.
    for (const vector3<float>& target : {vector3<float>{128, 40, 129}, vector3<float>{129, 40, 129}}) {
        SCOPED_TRACE(target.x);
        m_screen = std::make_unique<CRTSScreenInterface>();
        m_screen->GetMinimap().SetMapExtent(256, 256);
        ASSERT_TRUE(m_screen->Init(kPixModel, kPixCollision, kPixActivation)) << m_log.Text();
        ASSERT_TRUE(m_screen->GetMinimap().GetVisionCone().HasTexture());
        const vector3<float> eye{128, 40, 128};
        m_camera->SetPosition(&eye);
        m_camera->SetTarget(&target);
        m_camera->Update();
        Draw(false);
        const std::vector<DWORD> withCone = Draw(false);
        ASSERT_GE(m_screen->GetMinimap().GetVisionCone().GetVertexCount(), 3);
        m_screen->GetMinimap().GetVisionCone().Release();
        const std::vector<DWORD> without = Draw(false);
        ASSERT_EQ(withCone.size(), without.size());

        const std::vector<std::uint8_t>& ids = m_screen->GetCollisionMap();
        auto nearDisc = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = std::clamp(x + dx, 0, kPixW - 1), py = std::clamp(y + dy, 0, kPixH - 1);
                    if (ids[std::size_t(py) * kPixW + std::size_t(px)] == CZRBaseScreenInterface::kMinimapArea)
                        return true;
                }
            return false;
        };
        // The cone's pixels are red over the map (other pieces, such as the start button's flash,
        // may change between frames too).
        auto coneRed = [](DWORD p) { return int((p >> 16) & 0xFF) > int((p >> 8) & 0xFF) + 60; };
        std::size_t cone = 0, outside = 0;
        for (int y = 0; y < kPixH; ++y)
            for (int x = 0; x < kPixW; ++x) {
                const std::size_t i = std::size_t(y) * kPixW + std::size_t(x);
                if (withCone[i] == without[i] || !coneRed(withCone[i])) continue;
                ++cone;
                if (!nearDisc(x, y)) ++outside;
            }
        EXPECT_GT(cone, 1000u);
        EXPECT_EQ(outside, 0u) << "of " << cone;
    }
}
