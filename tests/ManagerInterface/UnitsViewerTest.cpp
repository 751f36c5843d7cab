// The turning model of the detail windows: the orbit and its light from the campaign clock, the
// shadow camera over the model's box, the reload test by kind and number, the walk or run of a
// soldier and its props, and its passes on the recording device: a first render that only clears,
// later ones that draw, with the scene's camera stack, render target and light 1 as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "EngineScene/MeshTestSupport.h"
#include "EngineScene/ProgramPixelTestSupport.h"
#include "EngineScene/SkeletonTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Interface/UnitsViewer.h"
#include "Services/Log.h"
#include "TestSupport.h"
#include "ProcessSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

// An open box of the size standing on y = 0, one texture.
std::string BoxModel(float width, float height, float depth) {
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    const T_VertexFlags layout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);
    const float w = width / 2, d = depth / 2;
    std::vector<V> vertices;
    std::vector<std::uint16_t> indices;
    auto face = [&](V a, V b, V c, V e) {
        const auto base = static_cast<std::uint16_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, e});
        indices.insert(indices.end(), {base, std::uint16_t(base + 2), std::uint16_t(base + 1), base,
                                       std::uint16_t(base + 3), std::uint16_t(base + 2)});
    };
    face({-w, 0, d, 0, 0, 1, 0, 1}, {-w, height, d, 0, 0, 1, 0, 0}, {w, height, d, 0, 0, 1, 1, 0}, {w, 0, d, 0, 0, 1, 1, 1});
    face({w, 0, -d, 0, 0, -1, 0, 1}, {w, height, -d, 0, 0, -1, 0, 0}, {-w, height, -d, 0, 0, -1, 1, 0}, {-w, 0, -d, 0, 0, -1, 1, 1});
    face({w, 0, d, 1, 0, 0, 0, 1}, {w, height, d, 1, 0, 0, 0, 0}, {w, height, -d, 1, 0, 0, 1, 0}, {w, 0, -d, 1, 0, 0, 1, 1});
    face({-w, 0, -d, -1, 0, 0, 0, 1}, {-w, height, -d, -1, 0, 0, 0, 0}, {-w, height, d, -1, 0, 0, 1, 0}, {-w, 0, d, -1, 0, 0, 1, 1});
    face({-w, height, d, 0, 1, 0, 0, 1}, {-w, height, -d, 0, 1, 0, 0, 0}, {w, height, -d, 0, 1, 0, 1, 0}, {w, height, d, 0, 1, 0, 1, 1});
    std::vector<std::uint8_t> bytes(vertices.size() * sizeof(V));
    std::memcpy(bytes.data(), vertices.data(), bytes.size());
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), 0);
    mesh->SetVertices(layout.flags, layout, static_cast<std::uint32_t>(vertices.size()), std::move(bytes));
    mesh->SetIndices(std::move(indices));
    mesh->SetMaterialDesc(meshtest::Material({{1, "box.tga"}}, 0));
    CDynamicMeshObject object;
    object.SetName("box");
    object.AddMesh(mesh);
    object.SetMeshBox({w, height, d}, {-w, 0.0f, -d});
    CModelWriter writer(meshtest::kVersion);
    writer.AddObject(object);
    return writer.GetBytes();
}

std::string SoldierModel() {
    auto soldier = skeltest::MakeSkeleton({{"Bip01", 2}, {"Bip01 Head", 0}, {"Bip01 Prop1", 0}}, "soldier");
    EXPECT_TRUE(soldier->SetSkin(skeltest::RandomSkin(8, 3, 1, 5)));
    CModelWriter writer(411);
    writer.AddObject(*soldier);
    return writer.GetBytes();
}

TEST(UnitsViewerOrbit, TheCameraStartsOnPlusZAndTurnsWithTheClock) {
    const float box[6] = {2.0f, 3.0f, 1.0f, -2.0f, 0.0f, -1.0f};
    struct Case {
        EViewerElement element;
        bool skeleton;
        float radius, height, lift;
    };
    const float building = 0.7f * std::sqrt(16.0f + 4.0f) * 1.4f;
    const float soldier = std::sqrt(2.2f * 2.2f * 2.0f) * 0.9f * 0.7f;
    const Case cases[] = {
        {EViewerElement::Building, false, building, 1.0f, building / 3.0f},
        {EViewerElement::RawMaterial, false, 0.5f, 1.5f, 0.5f * 2.0f / 3.0f},
        {EViewerElement::Unit, true, soldier, 1.0f, soldier * 2.0f / 3.0f},
        {EViewerElement::Unit, false, std::sqrt(20.0f) * 1.6f * 0.7f, 1.5f, std::sqrt(20.0f) * 1.6f * 0.7f * 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.element));
        const T_ViewerOrbit start = ZRUnitsViewer::Orbit(c.element, c.skeleton, 15, box, 0);
        EXPECT_FLOAT_EQ(start.radius, c.radius);
        EXPECT_FLOAT_EQ(start.eye.x, 0.0f);
        EXPECT_FLOAT_EQ(start.eye.z, c.radius);
        EXPECT_FLOAT_EQ(start.eye.y, c.height + c.lift);
        EXPECT_FLOAT_EQ(start.target.y, c.height);
        // A quarter turn takes pi / 2 / (2/3) seconds: the eye is then on +x.
        const auto quarter = static_cast<std::uint32_t>(kPi / 2.0f / 0.6666667f * 1000.0f);
        const T_ViewerOrbit later = ZRUnitsViewer::Orbit(c.element, c.skeleton, 15, box, quarter);
        EXPECT_NEAR(later.eye.x, c.radius, 1e-3f);
        EXPECT_NEAR(later.eye.z, 0.0f, 1e-3f);
    }
    // Aircraft and ships are seen closer than their box.
    const float plain = ZRUnitsViewer::Orbit(EViewerElement::Unit, false, 15, box, 0).radius;
    EXPECT_FLOAT_EQ(ZRUnitsViewer::Orbit(EViewerElement::Unit, false, 28, box, 0).radius, plain * 0.65f);
    EXPECT_FLOAT_EQ(ZRUnitsViewer::Orbit(EViewerElement::Unit, false, 33, box, 0).radius, plain * 0.75f);
    // The light shines at the model from 40 degrees ahead of the eye.
    const T_ViewerOrbit o = ZRUnitsViewer::Orbit(EViewerElement::Building, false, -1, box, 0);
    const vector3<float> light = ZRUnitsViewer::LightDirection(o);
    EXPECT_NEAR(light.Length(), 1.0f, 1e-5f);
    EXPECT_LT(light.x, 0.0f);
    EXPECT_LT(light.y, 0.0f);
    EXPECT_NEAR(std::atan2(-light.x, -light.z), 0.6981317f, 1e-4f);
}

TEST(UnitsViewerShadow, TheShadowCameraCoversTheBoxAlongTheLight) {
    // Straight down over a box of half size 10 about (0, 1, 0): the camera sits on the top face's
    // centre, sees the box's 20 x 20 square whole (its diagonal) and reaches the bottom face.
    const ZRUnitsViewer::T_ShadowView view = ZRUnitsViewer::ShadowView({0.0f, -1.0f, 0.0f}, 1.0f, 10.0f);
    ASSERT_TRUE(view.valid);
    EXPECT_NEAR(view.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(view.position.y, 11.0f, 0.1f);
    EXPECT_NEAR(view.position.z, 0.0f, 1e-3f);
    EXPECT_NEAR(view.target.y, view.position.y - 1.0f, 1e-3f);
    EXPECT_NEAR(view.size, 2.0f * std::sqrt(200.0f), 0.1f);
    EXPECT_NEAR(view.zFar, 20.0f, 0.1f);
}

TEST(UnitsViewerFiles, CrewsShowTheirNationsSoldier) {
    EXPECT_EQ(ZRUnitsViewer::UnitFileNumber(212, 2, true, 12), 200);
    EXPECT_EQ(ZRUnitsViewer::UnitFileNumber(214, 2, true, 14), 200);
    EXPECT_EQ(ZRUnitsViewer::UnitFileNumber(215, 2, true, 15), 215);
    EXPECT_EQ(ZRUnitsViewer::UnitFileNumber(312, 3, false, 12), 312);
}

class UnitsViewerTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 800, 600));
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->CreateShadowMapResources(256);
        scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, scene, new CObjectFactory());
        scene->SetLightSlots(new SceneLightSlots());
        const vector3<float> eye{0.0f, 0.0f, -50.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f));
        Write("MAN/Models/Buildings/building0253.E3D", BoxModel(8.0f, 4.0f, 6.0f));
        Write("MAN/Models/Globe/RawMaterial03.E3D", BoxModel(1.0f, 1.0f, 1.0f));
        Write("RTS/Models/Units/unit0103.e3d", SoldierModel());
        Write("RTS/Models/ObjExtInf/objextinf01003.e3d", BoxModel(0.2f, 0.2f, 0.2f));
        ZRUnitsViewer::DestroyInstance();
        viewer = ZRUnitsViewer::GetInstance();
    }
    void TearDown() override {
        ZRUnitsViewer::DestroyInstance();
        delete scene->GetLightSlots();
        scene->SetLightSlots(nullptr);
        ReleaseKorvexSystem();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteFile(path, bytes);
        ClearLoosePathCache();
    }

    testsupport::ScopedTempDir dir;
    korvex::ISceneManager* scene = nullptr;
    ZRUnitsViewer* viewer = nullptr;
};

// The first render after a load clears the target to transparent black and draws nothing; the
// next one draws the model; the screen's target comes back each time and the shadow map is left
// cleared for the globe.
TEST_F(UnitsViewerTest, TheFirstFrameAfterALoadOnlyClears) {
    viewer->SetBuilding(253);
    ASSERT_GE(viewer->GetModelInstance(), 0);
    TRefPtr<CTexture> target = viewer->GetTexture();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetWidth(), ZRUnitsViewer::kSide);
    EXPECT_EQ(target->GetHeight(), ZRUnitsViewer::kSide);
    EXPECT_TRUE(viewer->IsFirstFrame());
    const std::size_t cameras = GetSceneManager()->GetCamera() ? 1 : 0;
    C_Camera* before = GetSceneManager()->GetCamera();

    Forget();
    viewer->Render(nullptr, 0);
    EXPECT_FALSE(viewer->IsFirstFrame());
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
    const std::vector<std::string> clears = Rec()->CallLines("Clear");
    ASSERT_FALSE(clears.empty());
    bool transparent = false;
    for (const std::string& line : clears) transparent |= line.find("0x00000000") != std::string::npos;
    EXPECT_TRUE(transparent);
    const std::vector<std::string> targets = Rec()->CallLines("SetRenderTarget");
    // No shadow camera: the viewer's target, then the shadow map cleared, each followed by the
    // screen's target.
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_NE(targets[0], targets[2]);
    EXPECT_EQ(targets[1], targets[3]);
    EXPECT_EQ(GetSceneManager()->GetCamera(), before);
    EXPECT_EQ(cameras, 1u);

    Forget();
    viewer->Render(nullptr, 1000);
    EXPECT_GT(Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
    EXPECT_EQ(viewer->GetDrawnFrames(), 1);
    EXPECT_EQ(GetSceneManager()->GetCamera(), before);

    // Another building loads again and starts with a clear.
    viewer->SetBuilding(253);
    EXPECT_FALSE(viewer->IsFirstFrame());
    viewer->SetRawMaterial(3);
    EXPECT_TRUE(viewer->IsFirstFrame());
    Forget();
    viewer->Render(nullptr, 2000);
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
}

// Light 1's direction, colours and ambient and the current slot come back after a render.
TEST_F(UnitsViewerTest, LightOneIsPutBackAfterARender) {
    SceneLightSlots* slots = scene->GetLightSlots();
    slots->m_currentSlot = 0;
    slots->SetLightDirection({0.0f, -1.0f, 0.0f}, 1, false);
    slots->SetLightColour({0.2f, 0.3f, 0.4f}, 1);
    slots->SetAmbient({0.1f, 0.2f, 0.3f}, 1);
    viewer->SetBuilding(253);
    viewer->Render(nullptr, 0);
    viewer->Render(nullptr, 500);
    EXPECT_EQ(slots->m_currentSlot, 0);
    const CLuzDir* light = slots->GetLight(1);
    EXPECT_FLOAT_EQ(light->GetDirection().y, -1.0f);
    EXPECT_FLOAT_EQ(light->GetDiffuse().x, 0.2f);
    EXPECT_FLOAT_EQ(light->GetDiffuse().z, 0.4f);
    EXPECT_FLOAT_EQ(light->GetSecondColour().y, 0.3f * SceneLightSlots::kSecondColourFactor);
    EXPECT_FLOAT_EQ(slots->GetAmbient(1).z, 0.3f);
}

// Drawn from a window's content pass, the viewer gives that pass its viewport back: its own
// targets reset it to the whole screen, and the window's later elements would be drawn shifted
// and stretched over the screen.
TEST_F(UnitsViewerTest, TheCallersViewportComesBackAfterARender) {
    viewer->SetBuilding(253);
    C_Video& video = C_Video::GetInstance();
    for (const std::uint32_t time : {0u, 500u}) {
        ASSERT_TRUE(video.SetViewportRect(120, 90, 500, 380));
        viewer->Render(nullptr, time);
        const VideoRect& after = video.GetViewport();
        EXPECT_EQ(after.x, 120);
        EXPECT_EQ(after.y, 90);
        EXPECT_EQ(after.width, 500);
        EXPECT_EQ(after.height, 380);
    }
    EXPECT_EQ(viewer->GetDrawnFrames(), 1);
}

// The reload test compares the kind of element with the number: a building 3 and a raw material 3
// are two loads; the same unit number for another nation keeps the first one's model.
TEST_F(UnitsViewerTest, TheReloadTestComparesKindAndNumber) {
    viewer->SetRawMaterial(3);
    const int raw = viewer->GetModelInstance();
    ASSERT_GE(raw, 0);
    viewer->SetUnit(3, 0, false, 15);
    EXPECT_EQ(viewer->GetElement(), EViewerElement::Unit);
    EXPECT_EQ(viewer->GetModelInstance(), -1) << "no unit 3 model";
    EXPECT_EQ(CResourceWrapper::GetInstancePtr()->GetObject(raw), nullptr) << "the raw material went";

    viewer->SetUnit(103, 1, true, 15);
    const int first = viewer->GetModelInstance();
    ASSERT_GE(first, 0);
    viewer->SetUnit(103, 4, true, 15);
    EXPECT_EQ(viewer->GetModelInstance(), first);
    EXPECT_EQ(viewer->GetNation(), 1);

    viewer->Release();
    EXPECT_EQ(viewer->GetElement(), EViewerElement::None);
    EXPECT_FALSE(viewer->GetTexture());
    EXPECT_TRUE(viewer->IsFirstFrame());
    EXPECT_EQ(CResourceWrapper::GetInstancePtr()->GetObject(first), nullptr);
}

// A soldier walks on the spot (code 50 at 25) with his head prop; a spy or the hero runs (51 at
// 12.5) bare-headed.
TEST_F(UnitsViewerTest, SpiesAndTheHeroRunWithoutAHeadProp) {
    struct Case {
        int type;
        int animation;
        float rate;
        bool head;
    };
    const Case cases[] = {{15, 50, 25.0f, true}, {38, 51, 12.5f, false}, {39, 51, 12.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        viewer->Release();
        viewer->SetUnit(103, 1, true, c.type);
        ASSERT_GE(viewer->GetModelInstance(), 0);
        ASSERT_TRUE(viewer->HasSkeleton());
        EXPECT_EQ(viewer->GetAnimation(), c.animation);
        EXPECT_FLOAT_EQ(viewer->GetAnimationRate(), c.rate);
        EXPECT_EQ(viewer->GetPropSlot(1) >= 0, c.head);
        for (int slot : {2, 3, 5, 6}) EXPECT_EQ(viewer->GetPropSlot(slot), -1);
        viewer->Render(nullptr, 0);
        Forget();
        viewer->Render(nullptr, 40);
        EXPECT_EQ(viewer->GetDrawnFrames(), 1);
        EXPECT_EQ(GetSceneManager()->GetCamera()->GetPosition().z, -50.0f);
    }
}

// Without a device, or without a model, a render does nothing.
TEST_F(UnitsViewerTest, NothingToShowDrawsNothing) {
    Forget();
    viewer->Render(nullptr, 0);
    EXPECT_EQ(Rec()->CountCalls("SetRenderTarget"), 0u);
    viewer->SetBuilding(299);
    EXPECT_EQ(viewer->GetModelInstance(), -1);
    viewer->Render(nullptr, 0);
    EXPECT_EQ(Rec()->CountCalls("SetRenderTarget"), 0u);
}

}  // namespace

namespace {

// On Mesa: a building box (one plain texture) turned by the viewer into its own target and read
// back. The clear around it stays transparent black, the model covers the middle, lit faces are the
// texture's colour scaled by the light, and the picture is left-right symmetric at time 0 (the eye on
// +z straight in front of the box). Skipped where no OpenGL device can be made.
class UnitsViewerPixelTest : public pixeltest::ProgramPixelTest {
protected:
    void TearDown() override {
        ZRUnitsViewer::DestroyInstance();
        if (m_resources) {
            delete GetSceneManager()->GetLightSlots();
            GetSceneManager()->SetLightSlots(nullptr);
        }
        ProgramPixelTest::TearDown();
    }
    bool Start() {
        if (!OpenGL(true, 64, 64)) return false;
        const std::filesystem::path textures = m_log.Dir() / "MAN/Textures/Buildings";
        std::filesystem::create_directories(textures);
        testsupport::WriteFile(textures / "box.tga", meshtest::TwoColumnTga(0xFFC08040u, 0xFFC08040u, 24));
        const std::filesystem::path models = m_log.Dir() / "MAN/Models/Buildings";
        std::filesystem::create_directories(models);
        testsupport::WriteFile(models / "building0260.E3D", BoxModel(8.0f, 4.0f, 6.0f));
        ClearLoosePathCache();
        auto* scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        // The colour pass draws with the depth surface bound last, the shadow map's on this back
        // end: it must be at least the target's size, as the game's is.
        InstallResources(nullptr, scene, new CObjectFactory(), 1024);
        scene->SetLightSlots(new SceneLightSlots());
        scene->GetLightSlots()->SetAmbient({0.3f, 0.3f, 0.3f}, 1);
        const vector3<float> eye{0.0f, 0.0f, -50.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f));
        return true;
    }
    // The viewer's target read back, ARGB words, top row first.
    std::vector<DWORD> ReadTarget() const {
        std::vector<DWORD> pixels;
        TRefPtr<CTexture> texture = ZRUnitsViewer::GetInstance()->GetTexture();
        IDirect3DDevice9* device = video->GetDevice();
        IDirect3DSurface9* surface = nullptr;
        IDirect3DSurface9* system = nullptr;
        if (!texture || FAILED(texture->GetD3DTexture()->GetSurfaceLevel(0, &surface))) return pixels;
        constexpr UINT kSide = ZRUnitsViewer::kSide;
        if (SUCCEEDED(device->CreateOffscreenPlainSurface(kSide, kSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr)) &&
            SUCCEEDED(device->GetRenderTargetData(surface, system))) {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(system->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                pixels.resize(std::size_t(kSide) * kSide);
                for (UINT y = 0; y < kSide; ++y)
                    std::memcpy(&pixels[std::size_t(y) * kSide], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                                kSide * 4);
                system->UnlockRect();
            }
        }
        if (system) system->Release();
        surface->Release();
        return pixels;
    }

};

TEST_F(UnitsViewerPixelTest, TheBuildingStandsLitInTheMiddleOfAClearTarget) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    ZRUnitsViewer* viewer = ZRUnitsViewer::GetInstance();
    viewer->SetBuilding(260);
    ASSERT_GE(viewer->GetModelInstance(), 0);
    viewer->Render(nullptr, 0);
    std::vector<DWORD> first = ReadTarget();
    ASSERT_EQ(first.size(), std::size_t(ZRUnitsViewer::kSide) * ZRUnitsViewer::kSide);
    for (DWORD p : first) ASSERT_EQ(p, 0u) << "the first frame only clears";

    viewer->Render(nullptr, 0);
    const std::vector<DWORD> pixels = ReadTarget();
    constexpr int kSide = ZRUnitsViewer::kSide;
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * kSide + std::size_t(x)]; };
    // Corners: the transparent clear.
    for (int x : {2, kSide - 3})
        for (int y : {2, kSide - 3}) EXPECT_EQ(at(x, y), 0u) << x << "," << y;
    // The middle: the box, opaque, its colour the texture's tinted by light (red above green above blue).
    int covered = 0, mismatched = 0;
    for (int y = 0; y < kSide; y += 4)
        for (int x = 0; x < kSide; x += 4) {
            const DWORD p = at(x, y);
            if ((p & 0xFFFFFFu) == 0) continue;
            ++covered;
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            if (!(r >= g && g >= b)) ++mismatched;
            // Mirror across the middle column: the eye is straight in front at time 0, only the
            // light (40 degrees to one side) differs, so coverage is symmetric.
            if ((at(kSide - 1 - x, y) & 0xFFFFFFu) == 0) ++mismatched;
        }
    EXPECT_GT(covered, (kSide / 4) * (kSide / 4) / 10) << "the box covers a good part of the picture";
    EXPECT_LE(mismatched, covered / 50 + 4);
    const DWORD middle = at(kSide / 2, kSide / 2);
    EXPECT_NE(middle & 0xFFFFFFu, 0u);
    EXPECT_GT((middle >> 16) & 0xFF, 0x30u);
}

}  // namespace

namespace {

// The model tool's own tank and building, generated into the test's folder and loaded through the
// viewer as the game loads them: each turns in the middle of its picture, covering a fair part of it
// but not all, and a quarter turn later its silhouette is another.
class UnitsViewerModelsTest : public UnitsViewerPixelTest {
protected:
    static constexpr int kSide = ZRUnitsViewer::kSide;
    static constexpr int kTank = 5;
    static constexpr int kTankType = 23;
    static constexpr int kBuilding = 253;

    // The tool's models of a one-row unit table and the campaign's buildings; the reason when not.
    std::string Generate() const {
        {
            std::ofstream table("units.xml", std::ios::binary);
            table << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Units>\n\t<unit_fixed_data idunit=\"" << kTank
                  << "\" idnacion=\"0\" idclase=\"1\" idtipo=\"" << kTankType << "\"/>\n</Units>\n";
        }
        const std::string recipes = (std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Models").string();
        if (testsupport::RunProgram({ZRHAB_MODELGEN, "--units", ".", recipes, "units.xml"}, "units.out", "units.err") != 0)
            return "the unit models: " + testsupport::ReadFile("units.err");
        if (testsupport::RunProgram({ZRHAB_MODELGEN, "--globe", "globe"}, "globe.out", "globe.err") != 0)
            return "the building models: " + testsupport::ReadFile("globe.err");
        std::error_code ec;
        for (const char* folder : {"MAN/Models/Buildings", "MAN/Textures/Buildings"}) {
            std::filesystem::create_directories(folder, ec);
            std::filesystem::copy(std::filesystem::path("globe") / folder, folder,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) return std::string("cannot copy ") + folder;
        }
        ClearLoosePathCache();
        return {};
    }

    // The covered pixels (not the clear) of the viewer's picture at the time, as a mask.
    std::vector<bool> Silhouette(std::uint32_t timeMs) {
        ZRUnitsViewer::GetInstance()->Render(nullptr, timeMs);
        const std::vector<DWORD> pixels = ReadTarget();
        std::vector<bool> mask(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) mask[i] = (pixels[i] & 0xFFFFFFu) != 0;
        return mask;
    }
};

TEST_F(UnitsViewerModelsTest, TheToolsTankAndBuildingTurnInTheMiddleOfThePicture) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    const std::string why = Generate();
    ASSERT_TRUE(why.empty()) << why;
    struct Case {
        const char* name;
        bool building;
    };
    for (const Case& c : {Case{"tank", false}, Case{"building", true}}) {
        SCOPED_TRACE(c.name);
        ZRUnitsViewer* viewer = ZRUnitsViewer::GetInstance();
        viewer->Release();
        if (c.building) viewer->SetBuilding(kBuilding);
        else viewer->SetUnit(kTank, 0, false, kTankType);
        ASSERT_GE(viewer->GetModelInstance(), 0);
        viewer->Render(nullptr, 0);
        const std::vector<bool> front = Silhouette(0);
        // A quarter turn: two thirds of a radian a second.
        const std::vector<bool> side = Silhouette(2356);
        ASSERT_EQ(front.size(), std::size_t(kSide) * kSide);
        std::size_t covered = 0, changed = 0;
        int x0 = kSide, x1 = -1, y0 = kSide, y1 = -1;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                changed += front[i] != side[i];
                if (!front[i]) continue;
                ++covered;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        const std::size_t all = front.size();
        EXPECT_GT(covered, all / 20) << "the model covers a fair part of the picture";
        EXPECT_LT(covered, all * 9 / 10) << "and is seen whole, from outside";
        EXPECT_LT(x0, kSide / 2);
        EXPECT_GT(x1, kSide / 2);
        EXPECT_LT(y0, kSide / 2);
        EXPECT_GT(y1, kSide / 2);
        EXPECT_GT(changed, covered / 20) << "the picture turns with the clock";
    }
}

}  // namespace
