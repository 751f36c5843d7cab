// The globe's decorations: models placed along the surface normal, the raw material under the
// cursor, the distance fade of trees and raw materials, and the test-mode switches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Render/ShaderPass.h"
#include "EngineRender/VideoTestSupport.h"
#include "GlobeDecorationsTestSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/RawMaterialsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Platform/Win32/TestInput.h"
#include "Manager/Scene/GlobeCameraConstants.h"

using decortest::DecorationsTest;
using decortest::FrameAt;

namespace {

// Works on its own copy, so the caller's vector keeps its length.
vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

}  // namespace

// The points cover the top of the globe, places on the other axes, one close to the bottom and
// some in between, since a rotation built from a normal tends to fail where the normal lines up
// with an axis.
TEST_F(DecorationsTest, PlacedModelsStandAlongTheSurfaceNormal) {
    WriteModel("MAN\\Models\\Globe\\RawMaterial00.E3D", decortest::MeshModel(1));
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    const int instance = wrapper->LoadObject("MAN\\Models\\Globe\\RawMaterial00.E3D", "MAN\\Textures\\Globe\\", 2);
    ASSERT_GE(instance, 0);
    const vector3<float> points[] = {
        {0.0f, 12.68f, 0.0f}, {12.68f, 0.0f, 0.0f},  {0.0f, 0.0f, 12.68f}, {0.0f, 0.0f, -12.68f},
        {-5.0f, 7.0f, 9.0f},  {3.0f, -8.0f, -9.5f}, {-12.0f, -1.0f, 2.0f}, {0.3f, -12.6f, 0.2f},
    };
    for (const vector3<float>& p : points) {
        PlaceOnGlobeSurface(instance, p);
        CDynamicObject* object = wrapper->GetObject(instance);
        const T_Matrix44& m = object->GetWorldMatrix();
        // The second row of the world matrix is the model's up direction and the fourth its
        // position. The row is normalised first, so a scale in the matrix would not upset the
        // comparison.
        const vector3<float> up = Normalised({m.m21, m.m22, m.m23});
        const vector3<float> n = Normalised(p);
        EXPECT_NEAR(up.x, n.x, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(up.y, n.y, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(up.z, n.z, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_FLOAT_EQ(m.m41, p.x);
        EXPECT_FLOAT_EQ(m.m42, p.y);
        EXPECT_FLOAT_EQ(m.m43, p.z);
    }
    wrapper->DeleteObject(instance);
    // A model that did not load is left alone.
    PlaceOnGlobeSurface(-1, points[0]);
}

// The search goes by the territory and the hit point. A model counts as within reach when its
// squared distance to that point is below 0.001, a radius of about 0.0316.
TEST_F(DecorationsTest, RawMaterialUnderTheCursorIsTheFirstModelOfTheTerritoryWithinReach) {
    WriteModel("MAN\\Models\\Globe\\RawMaterial03.E3D", decortest::MeshModel(2));
    C_MANTerritory first(1), second(2);
    CMANGlobeRawMaterials raw;
    const vector3<float> a{0.0f, 12.68f, 0.0f}, b{0.0f, 0.0f, 12.68f};
    raw.AddModel(&first, 7, b);
    raw.AddModel(&first, 3, a);
    raw.AddModel(&second, 5, b);
    // RawMaterial07 and 05 are missing: still listed.
    EXPECT_EQ(raw.GetModelCount(), 3);
    // Indices follow the order of the AddModel calls: 0 is raw material 7, which has no file and
    // so a negative instance, and 1 is raw material 3, which loaded. Both can still be found under
    // the cursor.
    EXPECT_LT(raw.GetInstance(0), 0);
    EXPECT_GE(raw.GetInstance(1), 0);
    // The same ray serves all the rows, even those that hit at b, far away from it. It plays no
    // part in finding the raw material.
    const T_Ray ray{{0.0f, -1.0f, 0.0f}, {0.0f, 40.0f, 0.0f}};
    struct Case {
        C_MANTerritory* territory;
        vector3<float> hit;
        int expected;
    };
    const Case cases[] = {
        {nullptr, a, -1},
        {&first, a, 3},
        {&first, a + vector3<float>{0.031f, 0.0f, 0.0f}, 3},   // 0.000961 < 0.001
        {&first, a + vector3<float>{0.0317f, 0.0f, 0.0f}, -1}, // 0.0010049
        {&first, b, 7},
        {&second, b, 5},
        {&second, a, -1},
    };
    for (const Case& c : cases) {
        raw.Update(c.territory, c.hit, ray);
        EXPECT_EQ(raw.GetRawMaterialUnderCursor(), c.expected) << c.hit.x << " " << c.hit.y << " " << c.hit.z;
    }
    // Two models of the territory within reach: the first in map order (lower raw material).
    raw.AddModel(&second, 1, b + vector3<float>{0.01f, 0.0f, 0.0f});
    raw.Update(&second, b, ray);
    // Raw material 5 lies exactly on the hit point and 1 is 0.01 away, yet 1 is returned: the
    // first one within reach wins, not the nearest.
    EXPECT_EQ(raw.GetRawMaterialUnderCursor(), 1);
}

// With the default constants the span is 9.1667. At 4.125, which is 0.45 of it, the fade is 1.2 -
// 0.45 = 0.75, and at 1.1 of the span it is 0.1, the level at which decorations stop being drawn.
TEST_F(DecorationsTest, FadeFollowsTheCameraDistance) {
    ResetGlobeCameraConstants();
    struct Case {
        float distance, fade;
    };
    const Case cases[] = {{0.5f, 1.0f},   {1.83f, 1.0f},    {6.4166667f, 0.5f}, {10.083333f, 0.1f},
                          {11.0f, 0.0f},  {20.0f, 0.0f},    {4.125f, 0.75f}};
    for (const Case& c : cases) EXPECT_NEAR(GlobeDecorationFade(c.distance), c.fade, 1e-4f) << c.distance;
}

// The file name carries the tile and a running number. Numbers are read from 00 until one is
// absent, so tile 0 has two models here and tile 230 one, three in all.
TEST_F(DecorationsTest, TreesAndRawMaterialsDrawOnVisibleTilesUntilTheFadeDropsToATenth) {
    ResetGlobeCameraConstants();
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_000_00.e3d", decortest::MeshModel(1));
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_000_01.e3d", decortest::MeshModel(2));
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_000_03.e3d", decortest::MeshModel(3));  // after a gap: not read
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_230_00.e3d", decortest::MeshModel(4));
    WriteModel("MAN\\Models\\Globe\\RawMaterial02.E3D", decortest::MeshModel(5));
    CMANGlobeTrees trees;
    ASSERT_EQ(trees.GetModelCount(), 3);
    EXPECT_EQ(trees.GetTile(0), 0);
    EXPECT_EQ(trees.GetTile(2), 230);
    C_MANTerritory territory(4);
    CMANGlobeRawMaterials raw;
    raw.AddModel(&territory, 2, {0.0f, 12.68f, 0.0f});           // top row
    raw.AddModel(&territory, 2, {0.0f, 0.0f, 12.68f});           // middle row
    EXPECT_EQ(raw.GetTile(0), 0);
    // The globe has 231 tiles in 11 rows of 21. The top of the globe falls on tile 0, and a point
    // on the equator in the sixth row, whose first tile is 5 * 21 = 105.
    EXPECT_EQ(raw.GetTile(1), 5 * 21);

    // One byte per tile, where 1 means visible. With the first tile alone, two trees and one raw
    // material are left.
    std::vector<std::uint8_t> onlyFirst(231, 0);
    onlyFirst[0] = 1;
    struct Case {
        float distance;
        bool allTiles;
        int trees, raw;
        float alpha;
    };
    // The limit lies between 10.0 and 10.1: (11 - 10) / 9.1667 = 0.109 still draws, 0.098 does
    // not.
    const Case cases[] = {
        {1.0f, true, 3, 2, 1.0f},       {6.4166667f, true, 3, 2, 0.5f}, {10.0f, true, 3, 2, 0.10909f},
        {10.1f, true, 0, 0, 0.09818f},  {11.0f, true, 0, 0, 0.0f},      {30.0f, true, 0, 0, 0.0f},
        {1.0f, false, 2, 1, 1.0f},      {10.2f, false, 0, 0, 0.08727f},
    };
    for (const Case& c : cases) {
        // Passing no list stands for a frame in which all the tiles are visible.
        const T_GlobeFrameView frame = FrameAt(c.distance, c.allTiles ? nullptr : &onlyFirst);
        trees.Update(frame);
        trees.Render(frame);
        raw.Render(frame);
        EXPECT_EQ(trees.GetLastDrawCount(), c.trees) << c.distance;
        EXPECT_EQ(raw.GetLastDrawCount(), c.raw) << c.distance;
        EXPECT_NEAR(trees.GetAlpha(), c.alpha, 1e-4f) << c.distance;
        EXPECT_NEAR(raw.GetFade(), c.alpha, 1e-4f) << c.distance;
        // The fade is written to the model even when nothing is drawn, so an old opacity cannot
        // reappear when the camera comes back.
        EXPECT_NEAR(CResourceWrapper::GetInstancePtr()->GetObject(raw.GetInstance(0))->GetOpacity(), c.alpha, 1e-4f);
    }
}

TEST_F(DecorationsTest, TestModeHasNoTreesAndRunsTheRawMaterialEditor) {
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_000_00.e3d", decortest::MeshModel(1));
    {
        // Made and destroyed before the switch is set, as the trees are loaded on construction:
        // the same file gives one model here and none below.
        CMANGlobeTrees trees;
        CMANGlobeRawMaterials raw;
        EXPECT_EQ(trees.GetModelCount(), 1);
        EXPECT_FALSE(raw.IsEditorEnabled());
    }
    C_Config::GetInstancePtr()->PRUEBAS = true;
    CMANGlobeTrees trees;
    CMANGlobeRawMaterials raw;
    EXPECT_EQ(trees.GetModelCount(), 0);
    EXPECT_TRUE(raw.IsEditorEnabled());
    EXPECT_EQ(raw.GetHoveredInstance(), -1);
}

namespace {

class MouseInput : public IMANGlobeInput {
public:
    TMANMouseState mouse;
    TMANMouseState GetMouse() const override { return mouse; }
};

// Puts the globe input and the editor's keys back however the test ends.
struct EditorInputs {
    // The destructor also runs when an ASSERT leaves the test early. Otherwise the service would
    // keep a pointer to a local input and the keys would stay down for the following tests.
    explicit EditorInputs(IMANGlobeInput* input) { CampaignServices::SetGlobeInput(input); }
    ~EditorInputs() {
        CampaignServices::SetGlobeInput(nullptr);
        Platform::SetKeyStateForTesting(CMANGlobeRawMaterials::kEditKey, false);
        Platform::SetKeyStateForTesting(CMANGlobeRawMaterials::kSaveKey, false);
    }
    // A copy would reset the input and the keys when it was destroyed, while the first object was
    // still in use.
    EditorInputs(const EditorInputs&) = delete;
    EditorInputs& operator=(const EditorInputs&) = delete;
};

}  // namespace

// Picking needs the edit key, a new press and a ray that meets the model. After that the model
// follows the hit point for as long as the button is held, and a release drops it.
TEST_F(DecorationsTest, TestModeEditorMovesAModelAndSavesThePositions) {
    WriteModel("MAN\\Models\\Globe\\RawMaterial03.E3D", decortest::MeshModel(1));
    C_Config::GetInstancePtr()->PRUEBAS = true;
    MouseInput input;
    // Declared after the mouse input, so it is destroyed before it and the service never points at
    // a dead object.
    const EditorInputs inputs(&input);
    TF_MANTerritory data;
    data.id = 12;
    C_MANTerritory territory(12);
    territory.SetData(&data);
    CMANGlobeRawMaterials raw;
    const vector3<float> a{0.0f, 12.68f, 0.0f};
    // Scaled back to a length of 12.68, so the new position lies on the same sphere as the old
    // one.
    const vector3<float> b = Normalised({0.3f, 12.6f, 0.4f}) * 12.68f;
    const int instance = raw.AddModel(&territory, 3, a);
    ASSERT_GE(instance, 0);
    // Both start 40 above the centre. The first runs straight down through the model at a; the
    // second runs sideways and misses the globe.
    const T_Ray down{{0.0f, -1.0f, 0.0f}, {0.0f, 40.0f, 0.0f}};
    const T_Ray away{{1.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f}};

    // Without the edit key a click picks nothing; with it, a click that misses picks nothing.
    input.mouse.primaryPressed = input.mouse.primaryHeld = true;
    raw.Update(&territory, a, down);
    EXPECT_EQ(raw.GetHoveredInstance(), -1);
    // A frame with no buttons ends the click, so the next press counts as a new one.
    input.mouse = {};
    raw.Update(&territory, a, down);
    Platform::SetKeyStateForTesting(CMANGlobeRawMaterials::kEditKey, true);
    input.mouse.primaryPressed = input.mouse.primaryHeld = true;
    raw.Update(&territory, a, away);
    EXPECT_EQ(raw.GetHoveredInstance(), -1);
    input.mouse = {};
    raw.Update(&territory, a, down);
    // A click on it picks it; it follows the cursor while the button is held.
    input.mouse.primaryPressed = input.mouse.primaryHeld = true;
    raw.Update(&territory, a, down);
    EXPECT_EQ(raw.GetHoveredInstance(), instance);
    input.mouse.primaryPressed = false;
    // The ray still points at the old place while the hit point is b. The model goes to b, so
    // dragging follows the hit point and needs no second hit by the ray.
    raw.Update(&territory, b, down);
    EXPECT_EQ(raw.GetHoveredInstance(), instance);
    EXPECT_FLOAT_EQ(raw.GetPosition(0).x, b.x);
    const T_Matrix44& m = CResourceWrapper::GetInstancePtr()->GetObject(instance)->GetWorldMatrix();
    EXPECT_FLOAT_EQ(m.m41, b.x);
    EXPECT_FLOAT_EQ(m.m43, b.z);
    // Released: dropped where it is.
    input.mouse = {};
    input.mouse.primaryReleased = true;
    // The frame of the release passes a, but the model stays at b: letting go ends the drag
    // without another move.
    raw.Update(&territory, a, down);
    EXPECT_EQ(raw.GetHoveredInstance(), -1);
    EXPECT_FLOAT_EQ(raw.GetPosition(0).x, b.x);
    Platform::SetKeyStateForTesting(CMANGlobeRawMaterials::kEditKey, false);

    // The save key writes every position by territory and raw material.
    std::filesystem::create_directories(Path("Tables/Territories"));
    Platform::SetKeyStateForTesting(CMANGlobeRawMaterials::kSaveKey, true);
    input.mouse = {};
    raw.Update(&territory, a, down);
    CMANRawMaterialsLoader loader;
    const std::string text = testsupport::ReadFile(Path("Tables/Territories/RawMaterials.xml"));
    // Reads the file with the loader for these tables, so the saver and the loader have to agree
    // on the format. The key is the territory and the raw material, here 12 and 3.
    ASSERT_TRUE(loader.ParseBuffer(text.data(), text.size(), "RawMaterials.xml", 0));
    const CMANRawMaterialsLoader::T_Sites& sites = loader.GetSites();
    ASSERT_EQ(sites.size(), 1u);
    const auto site = sites.find({12, 3});
    ASSERT_NE(site, sites.end());
    EXPECT_NEAR(site->second.x, b.x, 1e-4f);
    EXPECT_NEAR(site->second.y, b.y, 1e-4f);
    EXPECT_NEAR(site->second.z, b.z, 1e-4f);
}

// The same on a recording device: the draws the device sees.
class DecorationsDeviceTest : public DecorationsTest {
protected:
    // The recording back end is chosen before the adapters are listed and the device is made. The
    // remembered render states are dropped, as they belong to an earlier device. A scene is opened
    // so that the tests can draw straight away.
    void SetUp() override {
        DecorationsTest::SetUp();
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        S3D::StateBlock::ResetLastApplied();
        m_window = gltest::QuietWindow("DecorationsDeviceTest", 320, 240);
        ASSERT_NE(m_window, nullptr);
        VideoModeRequest request;
        request.window = m_window;
        request.width = 320;
        request.height = 240;
        request.bitsPerPixel = 32;
        request.windowed = true;
        request.depth24 = true;
        ASSERT_TRUE(C_Video::GetInstancePtr()->CreateDevice(request));
        ASSERT_EQ(C_Video::GetInstancePtr()->BeginScene(), D3D_OK);
    }
    void TearDown() override {
        // SetUp may have stopped at an ASSERT before there was a device, so the scene is ended
        // only where one was created.
        if (C_Video::PeekInstance() && C_Video::PeekInstance()->IsCreated()) C_Video::GetInstancePtr()->EndScene();
        C_Video::Release();
        // The device was made for this window, so the video is released before the window goes.
        if (m_window) DestroyWindow(m_window);
        Platform::ResetRecordingDefaults();
        EnumerateAdapters(GetAdapterTable());
        DecorationsTest::TearDown();
    }
    Platform::RecordingDevice* Rec() const { return Platform::AsRecording(C_Video::GetInstancePtr()->GetDevice()); }
    HWND m_window = nullptr;
};

namespace {

// Every mesh of the instance gets a one-pass material in the slot the decorations draw with.
void GiveMaterials(int instance) {
    auto* object = dynamic_cast<CDynamicMeshObject*>(CResourceWrapper::GetInstancePtr()->GetObject(instance));
    ASSERT_NE(object, nullptr);
    for (std::size_t m = 0; m < object->GetMeshCount(); ++m) {
        C_Mesh* mesh = object->GetMesh(m);
        ASSERT_TRUE(mesh->CreateDeviceObjects());
        T_ShaderDesc desc;
        T_ShaderStage stage;
        desc.AddStage(stage);
        // With one pass per material, a mesh makes one draw call, which is what lets the test
        // below count models by counting calls.
        ASSERT_TRUE(mesh->SetShaderSlot(CShader::Create(desc), 2));
    }
}

}  // namespace

// Repeats the fade and tile rules on the device's own counter. At 9.9 the fade is 1.1 / 9.1667 =
// 0.12 and both trees and the raw material are drawn; at 10.2 it is 0.087 and nothing reaches the
// device.
TEST_F(DecorationsDeviceTest, DeviceDrawsFollowTheFadeAndTheVisibleTiles) {
    ResetGlobeCameraConstants();
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_000_00.e3d", decortest::MeshModel(1));
    WriteModel("MAN\\Models\\Globe\\MGR_Trees_007_00.e3d", decortest::MeshModel(2));
    WriteModel("MAN\\Models\\Globe\\RawMaterial04.E3D", decortest::MeshModel(3));
    CMANGlobeTrees trees;
    ASSERT_EQ(trees.GetModelCount(), 2);
    for (int i = 0; i < trees.GetModelCount(); ++i) GiveMaterials(trees.GetInstance(i));
    C_MANTerritory territory(9);
    CMANGlobeRawMaterials raw;
    raw.AddModel(&territory, 4, {0.0f, 12.68f, 0.0f});
    GiveMaterials(raw.GetInstance(0));

    std::vector<std::uint8_t> noFirst(231, 1);
    // Hides the first tile, which holds one tree and the raw material at the top of the globe. The
    // tree of tile 7 is left, hence one draw.
    noFirst[0] = 0;
    struct Case {
        float distance;
        bool allTiles;
        UINT draws;  // one per mesh drawn: the test models have one mesh each
    };
    const Case cases[] = {{1.0f, true, 3}, {9.9f, true, 3}, {10.2f, true, 0}, {25.0f, true, 0}, {1.0f, false, 1}};
    for (const Case& c : cases) {
        const T_GlobeFrameView frame = FrameAt(c.distance, c.allTiles ? nullptr : &noFirst);
        trees.Update(frame);
        // The counter keeps adding up over the rows, so the calls of one frame are the difference
        // to this value.
        const UINT before = Rec()->DrawCalls();
        trees.Render(frame);
        raw.Render(frame);
        EXPECT_EQ(Rec()->DrawCalls() - before, c.draws) << c.distance;
    }
}
