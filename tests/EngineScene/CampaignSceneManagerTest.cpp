// The campaign scene: registration by mode, removal order, entries gone with the device objects
// and rebuilt with them; on OpenGL a sky and a loaded model registered with the scene are drawn lit
// by the scene's light slot 1 (its ambient and its sun), and the scene's constant writes leave
// other registers alone; on the recording device the shadow map is cleared as a render target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "../TestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/LookupTextures.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/MorphObject.h"
#include "MeshTestSupport.h"
#include "ProgramPixelTestSupport.h"

using namespace meshtest;

namespace {

namespace fs = std::filesystem;

TEST(CampaignSceneManagerTest, ModesDecideTheListsAndRemovalMovesTheLastInPlace) {
    korvex::CMANSceneManager scene(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    EXPECT_TRUE(scene.IsCampaignScene());
    EXPECT_FLOAT_EQ(scene.GetFarCull(), 1000.0f);
    CDynamicObject a, b, c, pick, special;
    EXPECT_TRUE(scene.AddObject(&a, 0, 0));
    EXPECT_TRUE(scene.AddObject(&b, 1, 0));
    EXPECT_TRUE(scene.AddObject(&c, 1, 5));
    EXPECT_TRUE(scene.AddObject(&pick, 2, 0));
    EXPECT_TRUE(scene.AddObject(&special, 3, 0));
    ASSERT_EQ(scene.GetEntryCount(), 3u);
    // The shared render entries, sorted the campaign's way; the scene made its light slots.
    for (std::size_t i = 0; i < scene.GetEntryCount(); ++i) {
        EXPECT_EQ(scene.GetEntry(i)->GetFlavour(), SceneRenderEntry::Flavour::Campaign);
        EXPECT_EQ(scene.GetEntry(i)->GetRecordCount(), 1);
    }
    EXPECT_NE(scene.GetLightSlots(), nullptr);
    EXPECT_EQ(scene.GetSpecialObjects(), std::vector<CDynamicObject*>{&special});
    EXPECT_EQ(scene.GetPickObjects().size(), 5u);

    EXPECT_TRUE(scene.RemoveObject(&a, 1));
    ASSERT_EQ(scene.GetEntryCount(), 2u);
    EXPECT_EQ(scene.GetEntryObject(0), &c) << "the former third entry comes first";
    EXPECT_EQ(scene.GetEntryObject(1), &b);
    EXPECT_TRUE(scene.RemoveObject(&a, 1)) << "not registered: nothing changes";
    EXPECT_EQ(scene.GetEntryCount(), 2u);
    EXPECT_TRUE(scene.RemoveObject(&special, 3));
    EXPECT_TRUE(scene.GetSpecialObjects().empty());
    EXPECT_EQ(scene.GetPickObjects().size(), 3u);

    // The entries go with the device objects; the registrations stay and come back as entries.
    scene.ReleaseDeviceObjects();
    EXPECT_EQ(scene.GetEntryCount(), 0u);
    EXPECT_TRUE(scene.GetVisibleA().empty());
    EXPECT_EQ(scene.GetLightSlots(), nullptr);
    EXPECT_EQ(scene.GetPickObjects().size(), 3u);
    EXPECT_TRUE(scene.RemoveObject(&b, 1));
    CDynamicObject d;
    scene.AddObject(&d, 0, 0);
    EXPECT_EQ(scene.GetEntryCount(), 0u);
    scene.RestoreDeviceObjects();
    ASSERT_EQ(scene.GetEntryCount(), 2u);
    EXPECT_EQ(scene.GetEntryObject(0), &c);
    EXPECT_EQ(scene.GetEntryObject(1), &d);
    EXPECT_TRUE(scene.IsShadowMapClearRequested());
    EXPECT_NE(scene.GetLightSlots(), nullptr);
}

struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const T_VertexFlags kLitFlags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 1);

// A square facing -z, side 2 x half, at depth z, textured with the file.
std::unique_ptr<CDynamicMeshObject> Square(const char* name, float half, float z, const char* texture) {
    const LitVertex corners[4] = {{-half, -half, z, 0, 0, -1, 0, 1},
                                  {-half, half, z, 0, 0, -1, 0, 0},
                                  {half, half, z, 0, 0, -1, 1, 0},
                                  {half, -half, z, 0, 0, -1, 1, 1}};
    std::vector<std::uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, 2, 0);
    mesh->SetVertices(kLitFlags.flags, kLitFlags, 4, std::move(bytes));
    mesh->SetIndices({0, 1, 2, 0, 2, 3});
    mesh->SetMaterialDesc(Material({{1, texture}}, 0));
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName(name);
    object->AddMesh(mesh);
    object->SetMeshBox({half, half, z}, {-half, -half, z});
    return object;
}

// The programs see the device's first light (the scene's light slot once it is active), and the
// eye and shadow matrices of the test.
class SunEnvironment final : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override { return FillShaderLightFromDevice(light); }
    bool GetCameraPosition(float position[3]) const override {
        position[0] = position[1] = 0;
        position[2] = -2;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return &identity; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return &shadowTexture; }

    D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    D3DMATRIX shadowTexture = identity;
};

constexpr UINT kSide = 64;
constexpr DWORD kModelColour = 0xE02020, kSkyColour = 0x2020E0;

class CampaignScenePixelTest : public pixeltest::ProgramPixelTest {
protected:
    CampaignScenePixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        ProgramPixelTest::SetUp();
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "model.tga", TwoColumnTga(kModelColour, kModelColour, 24));
        testsupport::WriteFile(m_log.Dir() / "Tex" / "sky.tga", TwoColumnTga(kSkyColour, kSkyColour, 24));
        const struct {
            const char* file;
            const char* name;
            float half;
            const char* texture;
        } models[] = {{"model.e3d", "Model", 0.5f, "model.tga"}, {"sky.e3d", "Sky", 1.0f, "sky.tga"}};
        for (const auto& m : models) {
            CModelWriter writer(kVersion);
            writer.AddObject(*Square(m.name, m.half, 0.5f, m.texture));
            ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / m.file));
        }
        ClearLoosePathCache();
        SetShaderEnvironment(&m_environment);
    }
    void TearDown() override {
        m_scene.reset();
        m_objects.clear();
        SetShaderEnvironment(nullptr);
        ProgramPixelTest::TearDown();
    }

    std::vector<DWORD> Frame(unsigned int flags) {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        m_scene->Render(flags);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    SunEnvironment m_environment;
    std::unique_ptr<korvex::CMANSceneManager> m_scene;
    std::vector<std::unique_ptr<CDynamicObject>> m_objects;
};

// Light slot 1 of the scene: a sun along +z (onto the squares, which face -z) and an ambient.
constexpr float kAmbient = 0.3f, kSunIntensity = 0.5f;
const vector3<float> kSunColour{0.9f, 0.8f, 0.7f};
void LightSlotOne(korvex::CMANSceneManager& scene) {
    SceneLightSlots* slots = scene.GetLightSlots();
    ASSERT_NE(slots, nullptr);
    slots->SetLightDirection({0, 0, 1}, 1, false);
    slots->SetLightColour(kSunColour, 1);
    slots->SetLightIntensity(kSunIntensity, 1);
    slots->SetAmbient({kAmbient, kAmbient, kAmbient}, 1);
}
// A texel lit by the slot: times the ambient plus (unless shadowed) the sun.
void ExpectLit(DWORD got, DWORD texel, bool sunlit, const char* what) {
    const float sun[3] = {kSunColour.x, kSunColour.y, kSunColour.z};
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const float light = kAmbient + (sunlit ? sun[i] * kSunIntensity : 0.0f);
        const float want = std::min(1.0f, float((texel >> shift) & 0xFF) / 255.0f * light);
        EXPECT_NEAR(int((got >> shift) & 0xFF), int(want * 255.0f + 0.5f), 3)
            << what << " channel " << i << " got " << std::hex << got;
    }
}

TEST_F(CampaignScenePixelTest, SkyAndRegisteredModelAreDrawnAndOtherConstantsKept) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    const float fog[3] = {0.5f, 0.5f, 0.5f};
    CResourceManager* resources = InstallResources(fog);
    std::memcpy(&m_environment.shadowTexture, &resources->GetShadowTextureMatrix(), sizeof(D3DMATRIX));
    float* videoFog = video->GetFog();
    videoFog[0] = 1e6f;
    videoFog[1] = 2e6f;

    ASSERT_TRUE(resources->LoadSkybox("Models\\sky.e3d", "Tex\\"));
    ASSERT_TRUE(SetupModelShaders(resources->GetSkybox(), 0, -1, nullptr));
    IModelReader::ResultList* results = resources->LoadModelFile("Models\\model.e3d", "Tex\\");
    ASSERT_TRUE(results && results->size() == 1u);
    m_objects.emplace_back((*results)[0]);
    results->clear();
    ASSERT_TRUE(SetupModelShaders(m_objects[0].get(), 0, -1, nullptr));

    const vector3<float> eye{0, 0, -2}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 0.1f, 60000.0f);
    m_scene = std::make_unique<korvex::CMANSceneManager>(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    m_scene->SetCamera(&camera);
    ASSERT_TRUE(m_scene->AddObject(m_objects[0].get(), 1, 0));
    LightSlotOne(*m_scene);
    // The five post-process programs are loaded with the device objects.
    for (int i = 0; i < korvex::CMANSceneManager::kPostProcessCount; ++i)
        EXPECT_NE(m_scene->GetPostProcessProgram(i), nullptr) << i;
    EXPECT_TRUE(m_scene->GetBloomProgram());

    const float mark[4] = {1, 2, 3, 4};
    video->SetPixelShaderConstantF(200, mark, 1);
    std::vector<DWORD> pixels = Frame(0x4000);
    ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
    EXPECT_TRUE(m_scene->WasSkyDrawn());
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 1);
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * kSide + std::size_t(x)]; };
    // The sky, scaled far out, lies beyond the depth range of the test's light space: the shadow
    // programs leave it the ambient alone.
    for (auto [x, y] : {std::pair{2, 2}, {61, 2}, {2, 61}, {61, 61}}) ExpectLit(at(x, y), kSkyColour, false, "sky");
    ExpectLit(at(32, 32), kModelColour, true, "model");
    // Slot 1 is current and active: its sun is the device's one light, its ambient the shader
    // colour vector. The colour saved as the frame began was slot 0's (current until then).
    ASSERT_EQ(video->GetLights().size(), 1u);
    EXPECT_EQ(CLuzBase::FromVideoLight(video->GetLights().front()), m_scene->GetLightSlots()->GetLight(1));
    EXPECT_EQ(std::vector<float>(video->GetShaderColor(), video->GetShaderColor() + 4),
              (std::vector<float>{kAmbient, kAmbient, kAmbient, 1.0f}));
    EXPECT_EQ(std::vector<float>(m_scene->GetSavedLightColour(), m_scene->GetSavedLightColour() + 3),
              (std::vector<float>{1.0f, 1.0f, 1.0f}));
    float kept[4] = {};
    ASSERT_EQ(video->GetDevice()->GetPixelShaderConstantF(200, kept, 1), D3D_OK);
    EXPECT_EQ(std::vector<float>(kept, kept + 4), std::vector<float>(mark, mark + 4));
    EXPECT_FALSE(m_scene->IsShadowMapClearRequested());

    // No sky without 0x4000 or with 0x2000; no entries with 0x400.
    for (unsigned int flags : {0u, 0x6000u}) {
        pixels = Frame(flags);
        EXPECT_FALSE(m_scene->WasSkyDrawn());
        EXPECT_EQ(at(2, 2), 0u) << flags;
        ExpectLit(at(32, 32), kModelColour, true, "model without the sky");
    }
    EXPECT_EQ(std::vector<float>(m_scene->GetSavedLightColour(), m_scene->GetSavedLightColour() + 3),
              (std::vector<float>{kSunColour.x, kSunColour.y, kSunColour.z}))
        << "slot 1 has been current since the first frame";
    pixels = Frame(0x4400);
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 0);
    ExpectLit(at(32, 32), kSkyColour, false, "only the sky");

    // Device objects released: the frame draws no entry, the light slots are gone and no device
    // light is left on; restored: new slots (lit again here) and the model is back.
    m_scene->ReleaseDeviceObjects();
    EXPECT_EQ(m_scene->GetLightSlots(), nullptr);
    EXPECT_TRUE(video->GetLights().empty());
    EXPECT_EQ(m_scene->GetPostProcessProgram(0), nullptr);
    EXPECT_FALSE(m_scene->GetBloomProgram());
    pixels = Frame(0x4000);
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 0);
    m_scene->RestoreDeviceObjects();
    LightSlotOne(*m_scene);
    pixels = Frame(0x4000);
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 1);
    ExpectLit(at(32, 32), kModelColour, true, "model after the restore");

    // A caster right at the light written into the shadow map stays there frame after frame (the
    // model is lit by the ambient alone) until a clear is asked for again.
    {
        TRefPtr<CTexture> target = resources->GetMainRenderTarget();
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(target->GetD3DTexture()->GetSurfaceLevel(0, &surface), D3D_OK);
        EXPECT_EQ(video->GetDevice()->ColorFill(surface, nullptr, lookup::ShadowDepthCodeRow(2048)[0]), D3D_OK);
        surface->Release();
    }
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        pixels = Frame(0x4000);
        ExpectLit(at(32, 32), kModelColour, false, "shadowed model");
    }
    m_scene->RequestShadowMapClear();
    pixels = Frame(0x4000);
    ExpectLit(at(32, 32), kModelColour, true, "model after the clear");

    // Beyond the far-cull distance the model is culled.
    const vector3<float> far{0, 0, -1200};
    camera.SetPosition(&far);
    pixels = Frame(0x4000);
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 0);
}

}  // namespace

namespace {

// Culling into the two lists: a morph object only into list B, an object with a morph piece into
// both, a plain one only into list A; an invisible one and one at the far-cull distance nowhere.
TEST_F(CampaignScenePixelTest, CullingSortsMorphsIntoListBAndPlainObjectsIntoListA) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    auto* resources = new CResourceManager();
    InitKorvexSystem(resources, nullptr, nullptr);
    m_resources = resources;
    const vector3<float> eye{0, 0, -2}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 0.1f, 60000.0f);
    m_scene = std::make_unique<korvex::CMANSceneManager>(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    m_scene->SetCamera(&camera);

    CDynamicObject plain, hidden, withMorph;
    CMorphObject morph;
    auto piece = std::make_unique<CMorphObject>();
    withMorph.AddChild(std::move(piece));
    hidden.SetVisible(false);
    CDynamicObject far;
    // Its distance from the camera's near plane (0.1 in front of the eye at -2): 1000.1.
    far.SetPosition(vector3<float>{0, 0, 998.2f});
    for (CDynamicObject* o : {&plain, &hidden, &withMorph, static_cast<CDynamicObject*>(&morph), &far})
        ASSERT_TRUE(m_scene->AddObject(o, 0, 0));
    ASSERT_EQ(m_scene->GetEntryCount(), 5u);
    EXPECT_TRUE(m_scene->GetEntry(2)->HasMorphPieces(0));

    Frame(0);
    auto objects = [](const std::vector<SceneRenderEntry*>& list) {
        std::vector<CDynamicObject*> out;
        for (SceneRenderEntry* e : list) out.push_back(e->GetObject());
        return out;
    };
    EXPECT_EQ(objects(m_scene->GetVisibleA()), (std::vector<CDynamicObject*>{&plain, &withMorph}));
    EXPECT_EQ(objects(m_scene->GetVisibleB()), (std::vector<CDynamicObject*>{&withMorph, &morph}));
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 4);
    EXPECT_EQ(m_scene->GetTranslucentDrawCount(), 4);

    // At 999.9, just inside the far-cull distance, it is drawn.
    far.SetPosition(vector3<float>{0, 0, 998.0f});
    Frame(0);
    EXPECT_EQ(objects(m_scene->GetVisibleA()).back(), &far);
    // Flags with 0x400 cull but draw no entry.
    Frame(0x400);
    EXPECT_EQ(m_scene->GetOpaqueDrawCount(), 0);
    EXPECT_EQ(m_scene->GetTranslucentDrawCount(), 0);
    EXPECT_FALSE(m_scene->GetVisibleA().empty());
}

}  // namespace

namespace {

// On the recording device: the first frame makes the shadow-map target current with the map's
// own depth surface, clears colour and depth (and stencil) to 0x00FFFF00 and puts the back buffer
// and its depth back, all before anything is drawn; later frames leave the map alone until a clear
// is asked for again. Nothing is filled.
class CampaignSceneRecordingTest : public videotest::VideoTest {
protected:
    void TearDown() override {
        m_scene.reset();
        if (m_resources) ReleaseKorvexSystem();
        VideoTest::TearDown();
    }

    // The frame's calls.
    std::vector<std::string> Frame() {
        Forget();
        EXPECT_TRUE(BeginFrame());
        m_scene->Render(0x4000);
        EXPECT_TRUE(EndFrameScene());
        return Lines();
    }

    CResourceManager* m_resources = nullptr;
    std::unique_ptr<korvex::CMANSceneManager> m_scene;
};

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return lines.size();
}

std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::size_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST_F(CampaignSceneRecordingTest, ShadowMapIsClearedAsARenderTargetOnce) {
    ASSERT_TRUE(Create(true, 256, 256));
    constexpr int kMapSide = 512;
    auto* resources = new CResourceManager();
    resources->CreateShadowMapResources(kMapSide);
    InitKorvexSystem(resources, nullptr, nullptr);
    m_resources = resources;
    const vector3<float> eye{0, 0, -2}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 0.1f, 60000.0f);
    m_scene = std::make_unique<korvex::CMANSceneManager>(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    m_scene->SetCamera(&camera);

    TRefPtr<CTexture> map = resources->GetMainRenderTarget();
    ASSERT_TRUE(map);
    IDirect3DSurface9* depth = resources->GetShadowDepthSurface();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(resources->GetShadowDepthSurface(), depth) << "made once and kept";
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(depth->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, UINT(kMapSide));
    EXPECT_EQ(desc.Height, UINT(kMapSide));
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(map->GetD3DTexture()->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* backDepth = nullptr;
    ASSERT_EQ(video->GetDevice()->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(video->GetDevice()->GetDepthStencilSurface(&backDepth), D3D_OK);
    Platform::RecordingDevice* rec = Rec();
    const auto id = [&](IDirect3DSurface9* surface) { return "#" + std::to_string(rec->IdOf(surface)); };
    const std::string mapId = id(level), depthId = id(depth), backId = id(backBuffer), backDepthId = id(backDepth);
    level->Release();
    backBuffer->Release();
    backDepth->Release();

    std::vector<std::string> lines = Frame();
    const std::size_t setMap = IndexOf(lines, "SetRenderTarget(0," + mapId + ")");
    ASSERT_LT(setMap, lines.size()) << "the map is made the render target";
    const std::size_t setDepth = IndexOf(lines, "SetDepthStencilSurface(" + depthId + ")", setMap);
    const std::size_t clear = IndexOf(lines, "Clear(0,null,7,0x00ffff00,1,8)", setDepth);
    const std::size_t back = IndexOf(lines, "SetRenderTarget(0," + backId + ")", clear);
    const std::size_t backDepthSet = IndexOf(lines, "SetDepthStencilSurface(" + backDepthId + ")", back);
    EXPECT_LT(setDepth, lines.size()) << "with the map's own depth";
    EXPECT_LT(clear, lines.size()) << "colour, depth and stencil cleared to the far code";
    EXPECT_LT(back, lines.size()) << "the back buffer made current again";
    EXPECT_LT(backDepthSet, lines.size()) << "with its own depth";
    EXPECT_EQ(CountStarting(lines, "ColorFill("), 0u);
    EXPECT_EQ(CountStarting(lines, "Clear(0,null,7,0x00ffff00"), 1u);
    for (std::size_t i = 0; i < setMap; ++i) EXPECT_NE(lines[i].rfind("Draw", 0), 0u) << "drawn before the clear: " << lines[i];
    EXPECT_FALSE(m_scene->IsShadowMapClearRequested());

    lines = Frame();
    EXPECT_EQ(IndexOf(lines, "SetRenderTarget(0," + mapId + ")"), lines.size()) << "the next frame leaves the map alone";
    EXPECT_EQ(CountStarting(lines, "Clear(0,null,7,0x00ffff00"), 0u);

    m_scene->RequestShadowMapClear();
    lines = Frame();
    EXPECT_LT(IndexOf(lines, "Clear(0,null,7,0x00ffff00,1,8)", IndexOf(lines, "SetRenderTarget(0," + mapId + ")")),
              lines.size());

    // After the device objects are made again the map is cleared once more.
    m_scene->ReleaseDeviceObjects();
    m_scene->RestoreDeviceObjects();
    lines = Frame();
    EXPECT_EQ(CountStarting(lines, "Clear(0,null,7,0x00ffff00"), 1u);
}

}  // namespace
