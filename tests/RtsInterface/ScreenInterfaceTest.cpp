// The battle screen interface on the recording device: a small panel model written as a loose
// file, hit maps painted by the test, the pointer record set directly and the clock stepped by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/InterfaceMath.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "EngineScene/ModelTestSupport.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "LogCapture.h"
#include "ProcessSupport.h"
#include "Comun/MatrixOps.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Interface/ScreenInterface.h"

namespace {

using RTSHud::SInterface_Panel;

constexpr const char* kHudModel = "RTS\\Models\\Interface\\Screen Interface\\interfaz.E3D";
constexpr const char* kHudCollision = "RTS\\Textures\\Interface\\Screen Interface\\colisiones.raw";
constexpr const char* kHudActivation = "RTS\\Textures\\Interface\\Screen Interface\\activacionPaneles.raw";
constexpr int kW = CZRBaseScreenInterface::kMapWidth, kH = CZRBaseScreenInterface::kMapHeight;

std::unique_ptr<CDynamicObject> HudNode(const std::string& name, float x = 0, float y = 0, float z = 0) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name.c_str());
    node->SetPosition({x, y, z});
    return node;
}

std::string HudName(const char* prefix, int id) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s%03d", prefix, id);
    return name;
}

// Every piece the screen interface looks up; `missing` is left out.
std::unique_ptr<CDynamicObject> HudModel(const std::string& missing = "") {
    auto root = HudNode("Interfaz");
    auto add = [&](CDynamicObject* parent, const std::string& name, float y = 0.1f, float z = 0.2f) {
        if (name != missing) parent->AddChild(HudNode(name, 0.0f, y, z));
    };
    std::unique_ptr<CDynamicObject> panels[3] = {HudNode("Eje_Izquierda", -0.4f, -0.5f, 1.2f),
                                                 HudNode("Eje_Centro", 0.0f, -0.5f, 1.2f),
                                                 HudNode("Eje_Derecha", 0.4f, -0.5f, 1.2f)};
    for (int id = 0; id <= 15; ++id) add(panels[0].get(), HudName("Boton_Izquierda", id));
    for (int id = 22; id <= 25; ++id) add(panels[0].get(), HudName("Boton_Izquierda", id));
    for (int id = 16; id <= 18; ++id) add(panels[0].get(), HudName("Pestaña_Izquierda", id));
    for (int id = 236; id <= 244; ++id) {
        add(panels[1].get(), HudName("Pestaña_Centro", id));
        char red[64];
        std::snprintf(red, sizeof(red), "%s_Rojo%03d", "Pestaña_Centro", id);
        add(panels[1].get(), red);
    }
    add(panels[2].get(), "Boton_Derecha030");
    add(panels[2].get(), "Boton_Experto040");
    add(panels[2].get(), "Cristal_Brujula");
    for (int id = 31; id <= 33; ++id) add(panels[2].get(), HudName("Pestaña_Derecha", id));
    for (auto& panel : panels)
        if (panel->GetName() != missing) root->AddChild(std::move(panel));
    for (int id = 41; id <= 43; ++id) add(root.get(), HudName("Rueda", id));
    return root;
}

// Counts its runs.
struct CountingAction : TBoolReturnFunctor {
    bool operator()() override { return Run(); }
    bool Run() override { return ++runs, true; }
    int runs = 0;
};

class ScreenInterfaceTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        windowWidth = kW;
        windowHeight = kH;
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, kW, kH));
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(), new CObjectFactory());
        const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
        camera = new C_Camera(&eye, &target, &up, 1.0471976f, 1.0f, 10000.0f);
        GetSceneManager()->PushCamera(camera);
        camera->Update();
        BattlePointer() = T_BattlePointer{};
        // Ids in the bottom rows: column bands of 16 pixels, id = band; panels by thirds.
        collision.assign(static_cast<std::size_t>(kW * kH), 255);
        activation.assign(static_cast<std::size_t>(kW * kH), 255);
        for (int y = 600; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                collision[static_cast<std::size_t>(y * kW + x)] = static_cast<std::uint8_t>(x / 16);
                activation[static_cast<std::size_t>(y * kW + x)] = static_cast<std::uint8_t>(x * 3 / kW);
            }
        // A stray byte above the panels.
        for (int x = 0; x < kW; ++x) activation[static_cast<std::size_t>(10 * kW + x)] = 7;
    }
    void TearDown() override {
        screen.reset();
        ReleaseKorvexSystem();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    void Write(const std::string& missing = "", bool maps = true) {
        CModelWriter writer;
        writer.AddObject(*HudModel(missing));
        const auto models = log.Dir() / "RTS" / "Models" / "Interface" / "Screen Interface";
        const auto textures = log.Dir() / "RTS" / "Textures" / "Interface" / "Screen Interface";
        std::filesystem::create_directories(models);
        std::filesystem::create_directories(textures);
        ASSERT_TRUE(writer.WriteFile(models / "interfaz.E3D"));
        // The panels' own models, as the game ships them.
        std::vector<std::string> command{ZRHAB_MODELGEN, log.Dir().string()};
        for (const char* panel : {"minimapa", "Boton_Start", "BotonesControlTiempo", "Potencial_Bandos"})
            command.push_back((std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models" / (std::string(panel) + ".txt")).string());
        const std::string out = (log.Dir() / "modelgen-out.txt").string(), err = (log.Dir() / "modelgen-err.txt").string();
        ASSERT_EQ(testsupport::RunProgram(command, out.c_str(), err.c_str()), 0);
        if (maps) {
            std::ofstream(textures / "colisiones.raw", std::ios::binary)
                .write(reinterpret_cast<const char*>(collision.data()), static_cast<std::streamsize>(collision.size()));
            std::ofstream(textures / "activacionPaneles.raw", std::ios::binary)
                .write(reinterpret_cast<const char*>(activation.data()), static_cast<std::streamsize>(activation.size()));
        }
        ClearLoosePathCache();
    }
    bool Start(const std::string& missing = "", bool maps = true) {
        Write(missing, maps);
        screen = std::make_unique<CRTSScreenInterface>();
        return screen->Init(kHudModel, kHudCollision, kHudActivation);
    }
    // The pointer over the middle of band `id` at row y.
    void PointAt(int id, int y = 700) {
        BattlePointer().x = id * 16 + 8;
        BattlePointer().y = y;
    }
    void Frame(std::uint32_t ms) {
        screen->UpdateFrame(ms);
        screen->ProcessInput();
        BattlePointer().primaryReleased = BattlePointer().secondaryReleased = false;
    }
    void Frames(int n, std::uint32_t ms = 20) {
        for (int i = 0; i < n; ++i) Frame(ms);
    }

    testsupport::LogCapture log;
    C_Camera* camera = nullptr;
    std::vector<std::uint8_t> collision, activation;
    std::unique_ptr<CRTSScreenInterface> screen;
};

TEST(ScreenInterfaceMath, PointerAndPlacementFollowTheAspect) {
    // At 4:3 the exponent is 1 and the root stays at the eye.
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::NormalisedY(384, 1024, 768), 0.5f);
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::RootDrop(1024, 768), 0.385f * (1.0f - 1.3333334f * 0.75f));
    EXPECT_NEAR(CZRBaseScreenInterface::RootDrop(1024, 768), 0.0f, 1e-6f);
    // At 16:9 ny = (y / h)^0.75 and the root is lifted along the up vector.
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::NormalisedY(540, 1920, 1080), std::pow(0.5f, 1.3333334f / (1920.0f / 1080.0f)));
    EXPECT_NEAR(CZRBaseScreenInterface::NormalisedY(540, 1920, 1080), std::pow(0.5f, 0.75f), 1e-6f);
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::RootDrop(1920, 1080), 0.385f * (1.0f - (1920.0f / 1080.0f) * 0.75f));
    EXPECT_LT(CZRBaseScreenInterface::RootDrop(1920, 1080), 0.0f);
    // Outside the window: the border.
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::NormalisedY(-40, 1024, 768), 0.0f);
    EXPECT_FLOAT_EQ(CZRBaseScreenInterface::NormalisedY(900, 1024, 768), 1.0f);
    int top = 0, height = 0;
    CZRBaseScreenInterface::DepthStrip(768, &top, &height);
    EXPECT_EQ(top, 552);
    EXPECT_EQ(height, 215);
}

TEST(ScreenInterfaceMath, ColoursPlanesAndValues) {
    float c[4];
    UnpackColor(0x80141414u, c);
    const float grey = 0.078431375f, half = 0.5019608f;
    EXPECT_EQ(std::memcmp(&c[0], &grey, 4), 0);
    EXPECT_EQ(std::memcmp(&c[1], &grey, 4), 0);
    EXPECT_EQ(std::memcmp(&c[2], &grey, 4), 0);
    EXPECT_EQ(std::memcmp(&c[3], &half, 4), 0);
    UnpackColor(0xFF323232u, c);
    EXPECT_EQ(c[0], 0.19607845f);
    EXPECT_EQ(c[3], 1.0f);

    const plane3<float> plane{1, 0, 0, -1};
    struct Case {
        vector3<float> p0, p1;
        bool hits;
        float x;
    } cases[] = {{{0, 0, 0}, {2, 0, 0}, true, 1.0f}, {{0, 0, 0}, {0, 5, 0}, false, 9.0f}, {{2, 0, 0}, {3, 0, 0}, true, 1.0f}};
    for (const Case& k : cases) {
        vector3<float> r{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(IntersectEdgePlane(k.p0, k.p1, plane, r), k.hits);
        EXPECT_FLOAT_EQ(r.x, k.x);
    }
    // A denominator of exactly 0.00001 is taken; less is refused.
    vector3<float> r{};
    EXPECT_TRUE(IntersectEdgePlane({0, 0, 0}, {0.00001f, 0, 0}, plane, r));
    EXPECT_FALSE(IntersectEdgePlane({0, 0, 0}, {0.0000099f, 0, 0}, plane, r));

    TF_RTSUnit unit{};
    unit.value = 350;
    EXPECT_EQ(GetUnitValue(&unit), 350.0f);
}

TEST_F(ScreenInterfaceTest, OutsideTheWindowReadsTheBorderPixels) {
    ASSERT_TRUE(Start());
    for (auto [x, y, column] : {std::tuple{-300, 5000, 0}, std::tuple{5000, 5000, 1023}}) {
        BattlePointer().x = x;
        BattlePointer().y = y;
        Frame(0);
        EXPECT_FLOAT_EQ(screen->GetPointerY(), 1.0f);
        EXPECT_EQ(screen->GetHoveredId(), collision[static_cast<std::size_t>(767 * kW + column)]);
    }
}

TEST_F(ScreenInterfaceTest, ThreeWheelTurnsFoldAwayRestAndOpenAgain) {
    ASSERT_TRUE(Start());
    PointAt(60);  // over the right panel: the left one is held open anyway
    Frames(5);
    const SInterface_Panel& left = screen->GetPanel(0);
    EXPECT_EQ(left.wheelPosition, 1);
    EXPECT_EQ(left.state, SInterface_Panel::OPEN);
    struct Step {
        int wheel, state;
        float angle;
    } steps[] = {{2, SInterface_Panel::FOLDED, -2.0943952f},
                 {0, SInterface_Panel::FOLDED, -0.7853982f},
                 {1, SInterface_Panel::OPEN, 0.0f}};
    for (const Step& s : steps) {
        ASSERT_TRUE(screen->TurnPanel(0));
        Frames(30);
        EXPECT_EQ(left.wheelPosition, s.wheel);
        EXPECT_EQ(left.state, s.state);
        EXPECT_FLOAT_EQ(left.angle, s.angle);
    }
    // Only the three panels turn.
    for (int bad : {-1, 3, -100}) EXPECT_FALSE(screen->TurnPanel(bad));
}

TEST_F(ScreenInterfaceTest, AFoldedPanelComesBackOnlyAtTheBottomOverItsOwnArea) {
    ASSERT_TRUE(Start());
    screen->TurnPanel(0);
    screen->TurnPanel(0);  // wheel 0: folds by itself
    PointAt(60);
    Frames(30);
    const SInterface_Panel& left = screen->GetPanel(0);
    ASSERT_EQ(left.state, SInterface_Panel::FOLDED);
    struct Case {
        int band, y, state;
    } cases[] = {{5, 690, SInterface_Panel::FOLDED},  // over its area, not at the edge
                 {40, 760, SInterface_Panel::FOLDED}, // at the edge over the centre panel
                 {5, 740, SInterface_Panel::UNFOLDING}};
    for (const Case& k : cases) {
        PointAt(k.band, k.y);
        Frame(0);
        EXPECT_EQ(left.state, k.state) << k.band << "," << k.y;
    }
    EXPECT_GE(screen->GetPointerY(), 0.96f);
    Frames(20);
    EXPECT_EQ(left.state, SInterface_Panel::OPEN);
}

// The info panel's cells answer only over the open centre panel's own face: a press on its wheel,
// on a button or on the folded panel's place is the HUD's. The wheel's clicks tell the log.
TEST_F(ScreenInterfaceTest, OnlyTheOpenPanelsOwnFaceTakesAClickForWhatItShows) {
    ASSERT_TRUE(Start());
    PointAt(60);
    Frames(5);
    const SInterface_Panel& centre = screen->GetPanel(1);
    ASSERT_EQ(centre.state, SInterface_Panel::OPEN);
    const struct {
        int band, y;
        bool face;
    } cases[] = {{29, 700, true},   // no button there
                 {26, 650, true},
                 {42, 700, false},  // the centre wheel
                 {23, 700, false},  // a button inside the centre panel's area
                 {10, 700, false},  // the left panel
                 {29, 500, false}}; // above the panels
    for (const auto& c : cases) {
        // Read as the pointer stands, before the frame's ProcessInput.
        PointAt(c.band, c.y);
        EXPECT_EQ(screen->IsPointerOverPanelFace(1), c.face) << c.band << "," << c.y;
    }
    EXPECT_FALSE(screen->IsPointerOverPanelFace(3));
    EXPECT_FALSE(screen->IsPointerOverPanelFace(-1));
    const struct {
        const char* line;
        int state;
        bool face;
    } clicks[] = {{"The player folds panel 1 away", SInterface_Panel::FOLDED, false},
                  {"The player lets panel 1 fold by itself", SInterface_Panel::FOLDED, false},
                  {"The player unfolds panel 1", SInterface_Panel::OPEN, true}};
    for (const auto& click : clicks) {
        PointAt(42);
        BattlePointer().primaryDown = true;
        Frame(20);
        EXPECT_TRUE(BattlePointer().pointerOverInterface);
        EXPECT_FALSE(screen->IsPointerOverPanelFace(1));
        BattlePointer().primaryDown = false;
        BattlePointer().primaryReleased = true;
        Frame(20);
        EXPECT_EQ(log.Count(click.line), 1u) << click.line;
        Frames(60);
        EXPECT_EQ(centre.state, click.state) << click.line;
        PointAt(29);
        EXPECT_EQ(screen->IsPointerOverPanelFace(1), click.face) << click.line;
    }
    // The turns Init makes tell nothing.
    EXPECT_EQ(log.Count("The player unfolds panel"), 1u);
}

TEST_F(ScreenInterfaceTest, MomentaryPressesRiseLatchedOnesStay) {
    ASSERT_TRUE(Start());
    PointAt(60);
    Frames(5);
    RTSHud::SInterface_Panel_Button* button = screen->GetButton(3);
    ASSERT_NE(button, nullptr);
    button->enabled = true;
    const float rest = button->current.y;
    // 0.01 of travel in 50 ms.
    ASSERT_TRUE(screen->PressButton(3, false));
    Frame(25);
    EXPECT_NEAR(button->current.y, rest - 0.005f, 1e-6f);
    Frame(25);
    EXPECT_FLOAT_EQ(button->current.y, rest - 0.01f);
    Frames(3, 25);
    EXPECT_FLOAT_EQ(button->current.y, rest);
    ASSERT_TRUE(screen->PressButton(3, true));
    Frames(6, 25);
    EXPECT_FLOAT_EQ(button->current.y, rest - 0.01f);
    screen->ClearButtonLatch(3);
    Frames(6, 25);
    EXPECT_FLOAT_EQ(button->current.y, rest);
    // Disabled order buttons ignore presses.
    RTSHud::SInterface_Panel_Button* other = screen->GetButton(4);
    screen->PressButton(4, true);
    Frames(3, 25);
    EXPECT_FLOAT_EQ(other->current.y, other->releasedCoordinate);
}

TEST_F(ScreenInterfaceTest, TwinIdsReachTheirTabs) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(screen->GetButton(35), screen->GetButton(32));
    EXPECT_EQ(screen->GetButton(35)->kind, RTSHud::SInterface_Panel_Button::KIND_TAB);
    EXPECT_EQ(screen->GetButton(250), screen->GetButton(241));
    for (int none : {26, 29, 37, 39, 254, 255}) EXPECT_EQ(screen->GetButton(none), nullptr) << none;
    CountingAction tab17, tab20;
    screen->BindButtonAction(17, &tab17);
    screen->BindButtonAction(20, &tab20);
    PointAt(20);
    BattlePointer().primaryDown = true;
    Frame(20);
    EXPECT_TRUE(BattlePointer().pointerOverInterface);
    BattlePointer().primaryDown = false;
    BattlePointer().primaryReleased = true;
    Frame(20);
    EXPECT_EQ(tab17.runs, 1);
    EXPECT_EQ(tab20.runs, 0);
    // The held press went to tab 17.
    EXPECT_EQ(screen->GetButton(17)->latch, 1);
}

TEST_F(ScreenInterfaceTest, ButtonsOfOneLookKeepTheirOwnPictures) {
    // Two pieces made with one shared material, as the model's order buttons are.
    T_ShaderStage stage;
    stage.colorSource = 1;
    T_ShaderDesc desc;
    desc.AddStage(stage);
    TRefPtr<CShader> shared = CShader::FindOrCreate(desc);
    ASSERT_TRUE(shared);
    CDynamicMeshObject pieces[2];
    RTSHud::SInterface_Panel_Button buttons[2];
    TRefPtr<CTexture> pictures[2] = {videotest::NewArgbTexture("order a", 2, 2), videotest::NewArgbTexture("order b", 2, 2)};
    for (int i = 0; i < 2; ++i) {
        pieces[i].AddMesh(modeltest::MakeMesh(411, 0, 4, true, 7 + i));
        pieces[i].GetMesh(0)->SetShader(shared);
        buttons[i].BindPiece(&pieces[i]);
        buttons[i].SetTexture(pictures[i]);
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(pieces[i].GetMesh(0)->GetShader());
        EXPECT_EQ(pieces[i].GetMesh(0)->GetShader()->GetDesc().stages[0].texture.Get(), pictures[i].Get()) << i;
    }
    EXPECT_EQ(shared->GetDesc().stages[0].texture.Get(), nullptr) << "the shared look is left alone";
}

TEST_F(ScreenInterfaceTest, TheModelGetsItsOwnDepthInTheBottomStrip) {
    ASSERT_TRUE(Start());
    Forget();
    screen->Render(0);
    const std::vector<std::string> lines = Lines();
    std::size_t strip = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("SetViewport(0,552,1024,215", 0) == 0) strip = i;
    ASSERT_LT(strip + 2, lines.size());
    EXPECT_EQ(lines[strip + 1].rfind("Clear(0,null,", 0), 0u) << lines[strip + 1];
    EXPECT_EQ(lines[strip + 2].rfind("SetViewport(0,0,1024,768", 0), 0u) << lines[strip + 2];
}

TEST_F(ScreenInterfaceTest, BadMapsAndMissingPiecesAreRefusedCalmly) {
    // A missing hit map reads as nothing everywhere.
    ASSERT_TRUE(Start("", false)) << log.Text();
    PointAt(20);
    Frame(0);
    EXPECT_EQ(screen->GetHoveredId(), 255);
    EXPECT_FALSE(BattlePointer().pointerOverInterface);
    screen.reset();
    // Activation bytes above 2 are no panel.
    ASSERT_TRUE(Start());
    BattlePointer().x = 500;
    BattlePointer().y = 10;
    Frame(0);
    EXPECT_EQ(screen->GetActivationUnderPointer(), 255);
    screen.reset();
    for (const char* missing : {"Eje_Centro", "Boton_Izquierda007", "Pestaña_Centro_Rojo240", "Cristal_Brujula"}) {
        EXPECT_FALSE(Start(missing)) << missing;
        EXPECT_FALSE(screen->IsInitialised());
        screen.reset();
    }
    // Every panel must be there.
    CRTSMinimap minimap;
    CRTSInfoPanel info;
    CRTSTimeControlPanel time;
    CRTSStartButton start;
    CZRBaseScreenInterface base;
    EXPECT_FALSE(base.Init(kHudModel, "", kHudCollision, kHudActivation, &minimap, &info, &time, &start, nullptr));
    EXPECT_EQ(log.Count("Initializing error: HUD panel NULL pointers"), 1u);
}

}  // namespace

// The shipped panel models answer the pointer's ray: each speed button, the timer and the start
// plate is found under the pointer put over its centre (a model without collision objects answers
// no ray, and the panels never saw a click).
// The binoculars widen the camera's lens (75 degrees) and zoom it in (10): the panels are drawn
// through the HUD's own lens, so the pointer finds a piece where it shows at rest.
TEST_F(ScreenInterfaceTest, ThePointerOverEachPanelPieceOfTheShippedModelsFindsThatPiece) {
    ASSERT_TRUE(Start());
    BattlePointer().width = kW;
    BattlePointer().height = kH;
    for (float degrees : {60.0f, 75.0f, 10.0f}) {
        SCOPED_TRACE(degrees);
        camera->SetFovX(1.0471976f);
        camera->Update();
        // Where the piece shows at rest; then the camera's own lens changes.
        const auto aimAt = [&](CDynamicObject* root, const char* name) {
            CDynamicObject* piece = root ? root->FindChild(name) : nullptr;
            if (!piece) return false;
            camera->SetFovX(1.0471976f);
            camera->Update();
            const vector3<float> centre = matrix_ops::TransformCoord(vector3<float>{0, 0, 0}, piece->GetWorldMatrix());
            float fx = 0, fy = 0;
            const bool shown = camera->ProjectToScreenFraction(&centre, &fx, &fy);
            BattlePointer().x = static_cast<int>(fx * kW);
            BattlePointer().y = static_cast<int>(fy * kH);
            camera->SetFovX(degrees * 3.14159265f / 180.0f);
            camera->Update();
            return shown;
        };
        CRTSTimeControlPanel& speed = screen->GetTimeControlPanel();
        speed.Update();
        const char* speedPieces[] = {"Boton_CT_00", "Boton_CT_01", "Boton_CT_02", "Boton_CT_03", "Boton_CT_04", "Temporizador"};
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(aimAt(speed.GetRoot(), speedPieces[i])) << speedPieces[i];
            speed.Update();
            EXPECT_TRUE(speed.pointerOverModel) << speedPieces[i];
            EXPECT_TRUE(speed.pointerOverPiece) << speedPieces[i];
            EXPECT_EQ(speed.hoveredPiece, i) << speedPieces[i];
        }
        CRTSStartButton& start = screen->GetStartButton();
        start.Update();
        ASSERT_TRUE(aimAt(start.GetRoot(), "Temporizador"));
        start.Update();
        EXPECT_TRUE(start.pointerOverPiece);
        EXPECT_EQ(start.hoveredPiece, 0);
        // Far from every panel nothing is hovered.
        BattlePointer().x = kW / 2;
        BattlePointer().y = kH / 2;
        speed.Update();
        EXPECT_FALSE(speed.pointerOverModel);
    }
}

// Standing on a diagonal of the map and looking along it, the view meets the start plate's box
// exactly at its corner edge: the plate still takes the pointer.
TEST_F(ScreenInterfaceTest, TheStartPlateFindsThePointerWhenTheViewLooksAlongADiagonal) {
    ASSERT_TRUE(Start());
    BattlePointer().width = kW;
    BattlePointer().height = kH;
    const vector3<float> eye{157.276f, 18.242f, 157.276f}, target{164.336f, 17.592f, 164.336f};
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    camera->Update();
    CRTSStartButton& start = screen->GetStartButton();
    BattlePointer().x = kW / 2;
    BattlePointer().y = 52 * kH / 768;
    start.Update();
    EXPECT_TRUE(start.pointerOverModel);
    EXPECT_TRUE(start.pointerOverPiece);
    EXPECT_EQ(start.hoveredPiece, 0);
}

// The HUD's lens, through which the panels and the info panel's icons are drawn: a point on the ray
// through a screen fraction shows at that fraction whatever the camera's own zoom, and at rest the
// lens is the camera's.
TEST_F(ScreenInterfaceTest, TheLensShowsAPointWhereItsRayLooksWhateverTheCamerasZoom) {
    const vector3<float> eye{10.0f, 20.0f, 30.0f}, target{40.0f, 5.0f, 70.0f};
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    const float fractions[][2] = {{0.3f, 0.8f}, {0.9f, 0.05f}, {0.5f, 0.5f}, {0.02f, 0.97f}};
    for (float degrees : {60.0f, 75.0f, 10.0f}) {
        SCOPED_TRACE(degrees);
        camera->SetFovX(degrees * 3.14159265f / 180.0f);
        camera->Update();
        for (const auto& f : fractions) {
            T_Ray ray;
            ASSERT_TRUE(hudpanel::LensRay(f[0], f[1], &ray));
            EXPECT_NEAR((ray.origin - eye).Length(), 0.0f, 1e-4f);
            const vector3<float> point = ray.origin + ray.direction * 7.0f;
            float fx = -1.0f, fy = -1.0f;
            ASSERT_TRUE(hudpanel::LensScreenFraction(point, &fx, &fy));
            EXPECT_NEAR(fx, f[0], 1e-4f);
            EXPECT_NEAR(fy, f[1], 1e-4f);
            if (degrees != 60.0f) continue;
            float cx = -1.0f, cy = -1.0f;
            ASSERT_TRUE(camera->ProjectToScreenFraction(&point, &cx, &cy));
            EXPECT_NEAR(cx, f[0], 2.0f / kW);
            EXPECT_NEAR(cy, f[1], 2.0f / kH);
        }
        // Behind the eye nothing is shown.
        float fx = 0.0f, fy = 0.0f;
        EXPECT_FALSE(hudpanel::LensScreenFraction(eye - (target - eye), &fx, &fy));
    }
}
