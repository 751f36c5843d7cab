// The globe's clouds, atmosphere, moon and coasts on the recording device: loading (missing models
// skipped), placing and scaling, the cloud turn, the fades, the ring phases and the constants the
// coast pass sets, and what gets drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../EngineRender/VideoTestSupport.h"
#include "../EngineScene/MeshTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/GlobeAtmosphere.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Config/Config.h"

namespace {

namespace fs = std::filesystem;

// Tests look the object up by its instance number; a negative number stands for a model that was
// not loaded.
CDynamicObject* Object(int instance) { return CResourceWrapper::GetInstancePtr()->GetObject(instance); }

// Each test runs inside an open scene on the recording device, with models and textures written as
// loose files beforehand. The manager objects load in their constructors, so a test writes its
// files first, then constructs, updates and renders, and finally reads the recorder or the
// objects.
class GlobeAtmosphereTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        ASSERT_TRUE(Create());
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f),
                         new CObjectFactory());
        // With this switch on, no coast models are loaded, so it has to be off for the tests that
        // count them. It and the camera table are global, and TearDown resets both even when a
        // test stops early.
        C_Config::GetInstancePtr()->PRUEBAS = false;
        ResetGlobeCameraConstants();
        // The texture that the material in WriteModel names; it is written once here for every
        // model the tests make.
        WriteFile("MAN/Textures/Globe/Tex.tga", meshtest::TwoColumnTga(0xFF808080u, 0xFF404040u, 32));
        ASSERT_EQ(video->BeginScene(), D3D_OK);
    }
    void TearDown() override {
        video->EndScene();
        C_Config::GetInstancePtr()->PRUEBAS = false;
        ResetGlobeCameraConstants();
        ReleaseKorvexSystem();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // Writes below the log capture's directory and forgets cached paths, so a file added in the
    // middle of a test, after an earlier failed lookup, is found.
    void WriteFile(const std::string& relative, const std::string& bytes) const {
        const fs::path path = m_log.Dir() / relative;
        fs::create_directories(path.parent_path());
        testsupport::WriteFile(path, bytes);
        ClearLoosePathCache();
    }
    // A one-quad model named after the file.
    void WriteModel(const std::string& relative, const char* name) const {
        TRefPtr<C_Mesh> mesh = meshtest::QuadMesh(1, true);
        mesh->SetMaterialDesc(meshtest::Material({{1, "Tex.tga"}}, 0));
        CDynamicMeshObject object;
        object.SetName(name);
        object.AddMesh(mesh);
        // The larger corner comes first. The quad is flat, so both corners have z = 0.5.
        object.SetMeshBox({0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f});
        CModelWriter writer(meshtest::kVersion);
        writer.AddObject(object);
        WriteFile(relative, writer.GetBytes());
    }
    void WriteCoast(int tile) const {
        char name[64];
        // The tile number is padded to three digits: tile 5 becomes Costas_005.e3d.
        std::snprintf(name, sizeof name, "MAN/Models/Globe/Costas_%03d.e3d", tile);
        WriteModel(name, "coast");
    }
    // A running total since the recorder started, so tests take it before a step and compare the
    // difference.
    UINT Draws() const { return Rec()->DrawCalls(); }
    // Returns a reference into the recorder's current state: it shows the last value set, and a
    // later pass changes what it reads.
    const std::array<float, 4>& VertexRegister(int r) const { return Rec()->State().vertexConstants[r]; }
    const std::array<float, 4>& PixelRegister(int r) const { return Rec()->State().pixelConstants[r]; }

    testsupport::LogCapture m_log;
};

// A 1 x 4 A8R8G8B8 DDS picture.
std::string GradientDds() {
    // The magic word, a header of 31 words (124 bytes) and four texels make 144 bytes. The words
    // go out lowest byte first, as the format demands, whatever the host's byte order.
    std::string out = "DDS ";
    auto put = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(124);
    put(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);
    // Height comes before width in this header: 4 rows of 1 texel, with a pitch of 4 bytes.
    put(4), put(1), put(4), put(0), put(0);
    for (int i = 0; i < 11; ++i) put(0);
    // The pixel format block: its own size of 32, the flags for uncompressed RGB with alpha, no
    // four-character code and 32 bits per texel, followed by the red, green, blue and alpha masks.
    put(32), put(0x41), put(0), put(32);
    put(0x00FF0000), put(0x0000FF00), put(0x000000FF), put(0xFF000000);
    put(0x1000);
    for (int i = 0; i < 4; ++i) put(0);
    // White throughout; only the alpha differs from row to row.
    for (std::uint32_t c : {0x00FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu, 0x40FFFFFFu}) put(c);
    return out;
}

// Reads four floats from want, so the pointer must have that many left; the caller that steps
// through A to D reads 16 in total.
void ExpectVector(const std::array<float, 4>& got, const float* want, const char* what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << what << " component " << k;
}

// The eye sits the given distance behind the target along -z: a distance of 2.5 puts it at z =
// -15. A null tile list filters nothing out, and a list that is passed must outlive the frame,
// which holds just the pointer.
T_GlobeFrameView Frame(float distance, std::uint32_t clockMs = 0, const std::uint8_t* visible = nullptr) {
    T_GlobeFrameView frame;
    frame.eye = {0.0f, 0.0f, -12.5f - distance};
    frame.target = {0.0f, 0.0f, -12.5f};
    frame.cameraDistance = distance;
    frame.clockMs = clockMs;
    frame.visibleTiles = visible;
    return frame;
}

// The expected fade is 1 up to 1.8333 and falls in a straight line to 0 at 11. At 10 it is (11 -
// 10) / 9.1667 = 0.1091, just enough to draw; at 10.1 it is 0.0982 and the pass stops.
TEST_F(GlobeAtmosphereTest, CoastFadeIsFullNearAndDrawnOnlyAboveATenth) {
    const struct {
        float distance, fade;
        bool drawn;
    } cases[] = {{0.0f, 1.0f, true},      {1.0f, 1.0f, true},        {1.8333f, 1.0f, true},
                 {6.4167f, 0.5f, true},   {10.0f, 0.1091f, true},
                 {10.1f, 0.0982f, false}, {11.0f, 0.0f, false},      {30.0f, 0.0f, false}};
    // One tile means one instance, so a drawn pass adds exactly one draw call.
    WriteCoast(5);
    CMANGlobeCoasts coasts;
    ASSERT_EQ(coasts.GetInstances().size(), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(CMANGlobeCoasts::FadeAt(c.distance), c.fade, 1e-3f);
        const T_GlobeFrameView frame = Frame(c.distance);
        coasts.Update(frame);
        EXPECT_NEAR(coasts.GetFade(), c.fade, 1e-3f);
        EXPECT_NEAR(Object(coasts.GetInstances()[0])->GetOpacity(), c.fade, 1e-3f);
        const UINT before = Draws();
        coasts.Render(frame);
        EXPECT_EQ(Draws() - before, c.drawn ? 1u : 0u);
        // Drawn: the pass turns the depth test on again; not drawn: the globe's reset does.
        EXPECT_EQ(video->IsZEnabled(), c.drawn);
        // A pass that stops early leaves the depth test off. Turning it on again means the next
        // case's "off" comes from its own pass and not from the previous one.
        video->SetZEnable(true);
    }
}

TEST_F(GlobeAtmosphereTest, CloudOpacityRisesWithTheDistanceAndFollowsTheCameraTable) {
    // Opacity is the distance over a span of 32.5, clamped to 0..1: 2.5 / 32.5 = 0.0769, while 35
    // and -3 hit the two ends.
    const struct {
        float distance, opacity;
    } cases[] = {{0.0f, 0.0f}, {2.5f, 0.0769f}, {16.25f, 0.5f}, {32.5f, 1.0f}, {35.0f, 1.0f}, {-3.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(CMANGlobeClouds::OpacityAt(c.distance), c.opacity, 1e-3f) << c.distance;
    // Other distances from the table change both fades.
    T_GlobeCameraConstants values;
    // The span is now 45 - 5 = 40, so 20 gives 0.5, where the default table would give 0.615. The
    // coast fade at 2 likewise becomes a full 1 instead of about 0.982.
    values.minDistance = 5.0f;
    values.maxDistance = 45.0f;
    ASSERT_TRUE(SetGlobeCameraConstants(values));
    EXPECT_NEAR(CMANGlobeClouds::OpacityAt(20.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(CMANGlobeCoasts::FadeAt(2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(CMANGlobeCoasts::FadeAt(12.0f), 0.0f, 1e-6f);

    WriteModel("MAN/Models/Globe/Clouds.E3D", "clouds");
    WriteModel("MAN/Models/Globe/atmosphere.E3D", "atmosphere");
    // The opacities expected below belong to the default table, so it must be back before the
    // first render.
    ResetGlobeCameraConstants();
    CMANGlobeClouds clouds;
    ASSERT_NE(Object(clouds.GetCloudsInstance()), nullptr);
    const UINT before = Draws();
    clouds.Render(Frame(2.5f));
    EXPECT_NEAR(Object(clouds.GetCloudsInstance())->GetOpacity(), 0.0769f, 1e-3f);
    EXPECT_EQ(Draws() - before, 1u);
    clouds.RenderAtmosphere();
    EXPECT_EQ(Draws() - before, 2u);
    clouds.Render(Frame(33.0f));
    EXPECT_FLOAT_EQ(Object(clouds.GetCloudsInstance())->GetOpacity(), 1.0f);
    // Without a camera (no distance) the opacity stays as it was.
    clouds.Render(Frame(16.25f));
    clouds.Render(Frame(0.0f));
    EXPECT_NEAR(Object(clouds.GetCloudsInstance())->GetOpacity(), 0.5f, 1e-6f);
    // Four cloud renders and one atmosphere render: the frame without a distance keeps the old
    // opacity but still draws.
    EXPECT_EQ(Draws() - before, 5u);
}

TEST_F(GlobeAtmosphereTest, CloudsTurnAboutTheVerticalAndTheShellsScaleApart) {
    WriteModel("MAN/Models/Globe/Clouds.E3D", "clouds");
    WriteModel("MAN/Models/Globe/atmosphere.E3D", "atmosphere");
    CMANGlobeClouds clouds;
    CDynamicObject* shell = Object(clouds.GetCloudsInstance());
    CDynamicObject* rim = Object(clouds.GetAtmosphereInstance());
    ASSERT_TRUE(shell && rim);
    // The rim is held 1.08 times larger than the clouds, 0.13716 here, so the two shells do not
    // coincide; the position below is shared unchanged.
    clouds.SetScale({0.127f, 0.127f, 0.127f});
    clouds.SetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_NEAR(shell->GetAffineParts().k.x, 0.127f, 1e-6f);
    EXPECT_NEAR(rim->GetAffineParts().k.y, 0.127f * 1.08f, 1e-6f);
    EXPECT_FLOAT_EQ(rim->GetAffineParts().t.z, 3.0f);
    EXPECT_FLOAT_EQ(shell->GetAffineParts().t.y, 2.0f);

    // Steps add up: the angle about y after the given seconds is their sum / 150.
    const struct {
        float seconds;
        float totalAngle;
    } steps[] = {{0.0f, 0.0f}, {15.0f, 0.1f}, {135.0f, 1.0f}, {300.0f, 3.0f}, {471.2389f, 6.1415927f}};
    for (const auto& s : steps) {
        // The seconds accumulate across the cases, so their order matters: 0 + 15 + 135 = 150
        // gives an angle of 1, another 300 gives 3, and 471.2389 more adds pi.
        clouds.Advance(s.seconds);
        const _TQUATERNION q = shell->GetAffineParts().q;
        SCOPED_TRACE(s.totalAngle);
        EXPECT_NEAR(q.x, 0.0f, 1e-5f);
        EXPECT_NEAR(q.z, 0.0f, 1e-5f);
        // A quaternion and its negative are the same rotation, so magnitudes are compared.
        EXPECT_NEAR(std::fabs(q.y), std::fabs(std::sin(s.totalAngle / 2.0f)), 1e-4f);
        EXPECT_NEAR(std::fabs(q.w), std::fabs(std::cos(s.totalAngle / 2.0f)), 1e-4f);
    }
    _TQUATERNION facing;
    // A turn about x cannot come from the cloud turn, which is about y, so finding it on the rim
    // shows that the given rotation was taken over.
    facing.FromAxisAngle({1.0f, 0.0f, 0.0f}, 0.3f);
    clouds.SetAtmosphereRotation(facing);
    EXPECT_FLOAT_EQ(rim->GetAffineParts().q.x, facing.x);
    EXPECT_FLOAT_EQ(rim->GetAffineParts().q.w, facing.w);
}

// The layers blend by their pictures' alpha without writing depth, in place of the lit materials
// of their load mode, also after a battle read their masters again.
TEST_F(GlobeAtmosphereTest, CloudLayersBlendAgainAfterTheirMastersAreReadAgain) {
    WriteModel("MAN/Models/Globe/Clouds.E3D", "clouds");
    WriteModel("MAN/Models/Globe/atmosphere.E3D", "atmosphere");
    CMANGlobeClouds clouds;
    // Looks up object, mesh and materials afresh on each call, since those seen before the release
    // may no longer be the ones in use after it.
    auto expectLayers = [&](const char* when) {
        for (int instance : {clouds.GetCloudsInstance(), clouds.GetAtmosphereInstance()}) {
            SCOPED_TRACE(std::string(when) + ", instance " + std::to_string(instance));
            auto* layer = dynamic_cast<CDynamicMeshObject*>(Object(instance));
            ASSERT_NE(layer, nullptr);
            ASSERT_EQ(layer->GetMeshCount(), 1u);
            C_Mesh* mesh = layer->GetMesh(0);
            // Both lit slots must hold the replacement material; checking one alone would miss a
            // layer that draws through the other.
            for (int slot : {MESH_SLOT_LIT, MESH_SLOT_LIT_PLAIN}) {
                const TRefPtr<CShader> material = mesh->GetShaderSlot(slot);
                ASSERT_TRUE(material);
                EXPECT_EQ(material->GetDesc().count, 1) << "slot " << slot;
                EXPECT_EQ(material->GetDesc().stages[0].colorOp, 5) << "slot " << slot;
                EXPECT_EQ(material->GetDesc().noDepthWrite, 1) << "slot " << slot;
            }
            // The other slots keep the materials of the layers' mode.
            EXPECT_TRUE(mesh->GetShaderSlot(MESH_SLOT_FOG_COLOR));
        }
    };
    expectLayers("loaded");
    CResourceWrapper::GetInstancePtr()->ReleaseResources();
    CResourceWrapper::GetInstancePtr()->ReLoad();
    // Each layer is drawn once between the reload and the check, so the test holds whether the
    // materials are put back while reloading or at the next draw.
    clouds.RenderAtmosphere();
    clouds.Render(Frame(10.0f));
    expectLayers("read again");
}

TEST_F(GlobeAtmosphereTest, MoonStaysAtItsPlaceAndIsDrawnTwice) {
    WriteModel("MAN/Models/Globe/Moon.E3D", "moon");
    CMANGlobeMoon moon;
    CDynamicObject* model = Object(moon.GetInstance());
    ASSERT_NE(model, nullptr);
    // The direction has unit length, so the moon stands 320 from the origin, at about (29.6,
    // 118.3, 295.8). Two different requests must both leave it there.
    const vector3<float> want{0.09245004f * 320.0f, 0.36980015f * 320.0f, 0.92450035f * 320.0f};
    for (const vector3<float>& asked : {vector3<float>{0, 0, 0}, vector3<float>{100, -50, 7}}) {
        moon.SetPosition(asked);
        EXPECT_FLOAT_EQ(model->GetAffineParts().t.x, want.x);
        EXPECT_FLOAT_EQ(model->GetAffineParts().t.y, want.y);
        EXPECT_FLOAT_EQ(model->GetAffineParts().t.z, want.z);
    }
    // A scale other than 1 is set on purpose: the 1 found after Render can then only come from
    // Render itself, so a scale set here does not last beyond a draw.
    moon.SetScale({0.75f, 0.75f, 0.75f});
    EXPECT_FLOAT_EQ(model->GetAffineParts().k.x, 0.75f);
    const UINT before = Draws();
    moon.Render();
    EXPECT_EQ(Draws() - before, 2u);
    // The second draw leaves it scaled 1 at its place.
    EXPECT_FLOAT_EQ(model->GetAffineParts().k.x, 1.0f);
    EXPECT_FLOAT_EQ(model->GetAffineParts().t.y, want.y);
}

TEST_F(GlobeAtmosphereTest, RingPhasesAndAlphasFollowTheClock) {
    CMANGlobeCoasts coasts;
    // w = ((floor(t * 6) mod 65536) / 65535) * 2.
    EXPECT_FLOAT_EQ(CMANGlobeCoasts::RampAt(0), 0.0f);
    // 5461 x 6 = 32766, about half the ramp. One full ramp takes a little under 11 seconds of
    // clock time.
    EXPECT_NEAR(CMANGlobeCoasts::RampAt(5461), 32766.0f / 65535.0f * 2.0f, 1e-6f);
    EXPECT_NEAR(CMANGlobeCoasts::RampAt(10922), 65532.0f / 65535.0f * 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(CMANGlobeCoasts::RampAt(10923), 2.0f / 65535.0f * 2.0f);  // 65538 wraps to 2
    const struct {
        std::uint32_t clockMs;
        float phase[4];
        float alpha[4];
        bool shown[4];
    } cases[] = {
        // w = 0: rings at 0.5, 1.0, 1.5, 2.0.
        {0, {0.5f, 1.0f, 1.5f, 2.0f}, {1.0f, 0.1f, 0.1f, 1.0f}, {true, true, false, false}},
        // w = 0.4 (t * 6 = 13107): 0.9, 1.4, 1.9, 0.4 after the wrap.
        {2184, {0.4f + 0.5f, 0.4f + 1.0f, 0.4f + 1.5f, 0.4f}, {0.55f, 0.55f, 0.55f, 1.0f}, {true, false, false, true}},
    };
    // One coast object runs through both frames in order, because a hidden ring keeps its earlier
    // constants and the checks after the loop depend on that history.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockMs);
        coasts.Update(Frame(5.0f, c.clockMs));
        const float w = CMANGlobeCoasts::RampAt(c.clockMs);
        const float* k = coasts.GetConstants();
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            // The table is rounded to w = 0.4, but 2184 x 6 = 13104 gives 0.39991; the small
            // difference is added so that the phase can be checked closely. Ring 3 goes from 2.4
            // to 0.4, while a phase of exactly 2 is not wrapped.
            const float x = c.phase[r] + (w - (c.clockMs == 0 ? 0.0f : 0.4f));
            EXPECT_NEAR(coasts.GetPhase(r), x, 1e-4f);
            EXPECT_EQ(coasts.IsRingShown(r), c.shown[r]);
            EXPECT_FLOAT_EQ(coasts.GetOffset(r), 0.5f);
            // A = (scale 0, offset 0, scale 1, offset 1), B = (alpha 0, 1, alpha 1, 1); C, D likewise.
            const float* place = k + (r < 2 ? 0 : 8);
            const float* alphas = k + (r < 2 ? 4 : 12);
            // Rings 0 and 1 use the first eight floats, rings 2 and 3 the last eight. Ring 3 has
            // at = 2, so its scale is k[10] and its alpha k[14].
            const int at = (r & 1) * 2;
            EXPECT_FLOAT_EQ(alphas[at + 1], 1.0f);
            // Constants are compared just for rings with a phase up to 1; the alphas listed for
            // hidden rings are not used.
            if (c.shown[r]) {
                EXPECT_FLOAT_EQ(place[at + 1], 0.5f);
                EXPECT_NEAR(alphas[at], c.alpha[r], 1e-3f);
                // The scale shrinks as the phase grows: 0.646 at a phase of 0.5 and 0.5 at 1.
                EXPECT_NEAR(place[at], (2.0f - std::sqrt(x)) / 2.0f, 1e-5f);
            }
        }
    }
    // The hidden half keeps what the ring had: ring 2 of the second frame (1.9) still holds its
    // values from the first frame, where it was hidden too and started from the initial (0, 1).
    EXPECT_FLOAT_EQ(coasts.GetConstants()[8], 0.0f);
    EXPECT_FLOAT_EQ(coasts.GetConstants()[12], 1.0f);
    // Ring 1 of the first frame sat at x = 1: alpha 1 - 0.2 * 4.5 = 0.1, scale 0.5; in the second
    // frame it is hidden and keeps them.
    EXPECT_NEAR(coasts.GetConstants()[4 + 2], 0.1f, 1e-5f);
    EXPECT_NEAR(coasts.GetConstants()[2], 0.5f, 1e-5f);
}

TEST_F(GlobeAtmosphereTest, TestSwitchLoadsNoCoastsButThePassStillSetsItsConstants) {
    // Two coast files are present, so the empty lists below are the switch's doing and not that of
    // missing files.
    WriteCoast(0);
    WriteCoast(230);
    WriteFile("MAN/Textures/Globe/GradienteCosta2.dds", std::string());
    C_Config::GetInstancePtr()->PRUEBAS = true;
    CMANGlobeCoasts coasts;
    EXPECT_TRUE(coasts.GetInstances().empty());
    EXPECT_TRUE(coasts.GetTiles().empty());
    EXPECT_FALSE(coasts.HasGradient()) << "an empty picture is refused";
    coasts.SetScale({0.127f, 0.127f, 0.127f});
    // Far enough for the pass to stop before drawing: the depth test stays off for the globe's reset.
    coasts.Update(Frame(30.0f, 2184));
    const UINT before = Draws();
    coasts.Render(Frame(30.0f, 2184));
    EXPECT_EQ(Draws(), before);
    const float* k = coasts.GetConstants();
    // The vertex program gets A alone, in register 14; the pixel program gets A to D in registers
    // 5 to 8.
    ExpectVector(VertexRegister(14), k, "vertex A");
    for (int r = 0; r < 4; ++r) ExpectVector(PixelRegister(5 + r), k + 4 * r, "pixel A..D");
    // Ring 0 is at phase 0.4 + 0.5 = 0.9, so its scale is (2 - 0.9487) / 2 = 0.5257. The tolerance
    // covers the clock's 0.39991.
    EXPECT_NEAR(PixelRegister(5)[0], (2.0f - std::sqrt(0.9f)) / 2.0f, 1e-3f);
    EXPECT_FALSE(video->IsZEnabled());
}

TEST_F(GlobeAtmosphereTest, MissingModelsAreSkippedAndOnlyVisibleTilesAreDrawn) {
    // Nothing at all: every operation is a no-op.
    {
        CMANGlobeClouds clouds;
        CMANGlobeMoon moon;
        // A model that cannot be loaded leaves a negative instance number, and the calls below
        // must accept that state without touching an object.
        EXPECT_LT(clouds.GetCloudsInstance(), 0);
        EXPECT_LT(moon.GetInstance(), 0);
        clouds.SetScale({1, 1, 1});
        clouds.SetPosition({1, 1, 1});
        clouds.Advance(1.0f);
        clouds.SetAtmosphereRotation(_TQUATERNION{});
        clouds.RenderAtmosphere();
        clouds.Render(Frame(3.0f));
        moon.SetScale({1, 1, 1});
        moon.SetPosition({1, 1, 1});
        const UINT before = Draws();
        moon.Render();
        EXPECT_EQ(Draws(), before);
    }
    EXPECT_GE(m_log.Count("Error Loading File: MAN\\Models\\Globe\\Clouds.E3D"), 1u);

    // Coasts of tiles 3, 7 and 200; a damaged file for tile 8 is not listed.
    for (int tile : {3, 7, 200}) WriteCoast(tile);
    WriteFile("MAN/Models/Globe/Costas_008.e3d", "not a model");
    WriteFile("MAN/Textures/Globe/GradienteCosta2.dds", GradientDds());
    CMANGlobeCoasts coasts;
    // The tiles are listed in ascending order and line up with the instances: index 0 is tile 3,
    // index 1 tile 7 and index 2 tile 200.
    EXPECT_EQ(coasts.GetTiles(), (std::vector<int>{3, 7, 200}));
    ASSERT_EQ(coasts.GetInstances().size(), 3u);
    coasts.SetScale({0.127f, 0.127f, 0.127f});
    for (int instance : coasts.GetInstances()) EXPECT_FLOAT_EQ(Object(instance)->GetAffineParts().k.z, 0.127f);

    // One flag per tile, numbered 0 to 230 and indexed by tile number, not by position in the list
    // of loaded coasts.
    std::uint8_t visible[231] = {};
    visible[7] = 1;
    visible[200] = 1;
    // A marker value the fade would not give at this distance: a coast that Update skips still
    // shows 0.25, while the visible ones go to 1.
    for (int instance : coasts.GetInstances()) Object(instance)->SetAlpha(0.25f);
    coasts.Update(Frame(1.0f, 0, visible));
    EXPECT_FLOAT_EQ(Object(coasts.GetInstances()[0])->GetOpacity(), 0.25f) << "tile 3 is out of view";
    EXPECT_FLOAT_EQ(Object(coasts.GetInstances()[1])->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(Object(coasts.GetInstances()[2])->GetOpacity(), 1.0f);
    const UINT before = Draws();
    coasts.Render(Frame(1.0f, 0, visible));
    // Three coasts are loaded but two are in view, so two draws are expected.
    EXPECT_EQ(Draws() - before, 2u);
    EXPECT_TRUE(video->IsZEnabled());
    // The gradient sits on stage 5 with wrapped addressing.
    ASSERT_TRUE(coasts.HasGradient());
    // The recorder keeps the state after the pass, so the texture and addressing can be read once
    // Render has returned.
    EXPECT_NE(Rec()->State().textures[5], nullptr);
    EXPECT_EQ(Rec()->State().samplerStates[5][D3DSAMP_ADDRESSU], DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Rec()->State().samplerStates[5][D3DSAMP_ADDRESSV], DWORD(D3DTADDRESS_WRAP));
}

}  // namespace
