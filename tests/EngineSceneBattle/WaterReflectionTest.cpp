// The water pictures on the recording device: which draws each picture makes, in which order,
// into which target, through which camera and clip plane, with the lowest detail forced; what the
// render flags leave out; the mirrored camera; and the water surface passes through the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "TestSupport.h"

namespace {

// Not zero on purpose of the checks: mirroring the eye at 50 gives 2 x 10 - 50 = -30, whereas a
// plain change of sign would give -50 and be caught.
constexpr float kWater = 10.0f;

// Logs every call with the target, camera and switches it was made under.
class RecordedDraw final : public IWaterSceneDraw {
public:
    RecordedDraw(korvex::ISceneManager& scene, IDirect3DDevice9* device) : m_scene(scene), m_device(device) {}

    // One logged call with the state in force when it was made. The target is kept only as an
    // address to compare; the recorder holds no reference to it.
    struct Call {
        std::string what;
        IDirect3DSurface9* target;
        float eyeY;
        bool clip;
        float plane[4];
        bool lowest;
    };
    std::vector<Call> calls;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.what);
        return names;
    }

    void ActivateWaterLight() override { Log("light"); }
    void DrawRefractionTerrain() override { Log("refraction terrain"); }
    void DrawBelowWaterPieces(bool plain) override { Log(plain ? "below plain" : "below alpha"); }
    void DrawReflectionSky() override { Log("sky"); }
    void DrawReflectionTerrain(bool exterior, bool grass) override {
        // The suffixes are added in a fixed order, so both switches on give "reflection terrain
        // exterior grass" and both off give "reflection terrain".
        Log(std::string("reflection terrain") + (exterior ? " exterior" : "") + (grass ? " grass" : ""));
    }
    void DrawNearReflectionPieces() override { Log("near plain"); }
    void DrawReflectionTrees() override { Log("trees"); }
    void DrawReflectionMorphPieces() override { Log("morph"); }
    void DrawReflectionAtmosphere() override { Log("atmosphere"); }

private:
    void Log(std::string what) {
        // The detail switch is read at the moment of the call, because the render functions turn
        // it off again before they return. The camera fields keep these zero values when the scene
        // has no camera.
        Call c{std::move(what), nullptr, 0.0f, false, {0, 0, 0, 0}, SceneRenderEntry::GetForceLowestDetail()};
        m_device->GetRenderTarget(0, &c.target);
        // GetRenderTarget adds a reference, which is given back at once so that logging does not
        // change the surface's lifetime.
        if (c.target) c.target->Release();
        if (C_Camera* camera = m_scene.GetCamera()) {
            c.eyeY = camera->GetPosition().y;
            c.clip = camera->IsClipPlaneOn();
            const plane3<float>& p = camera->GetClipPlane();
            c.plane[0] = p.a, c.plane[1] = p.b, c.plane[2] = p.c, c.plane[3] = p.d;
        }
        calls.push_back(c);
    }
    korvex::ISceneManager& m_scene;
    IDirect3DDevice9* m_device;
};

// Sets up a scene on the recording device with the shipped programs and one camera at height 50.
// Several switches touched here are static or global (loose files, the path cache, the last
// applied pass, the texture device), so whatever SetUp changes, TearDown has to put back for the
// next test.
class WaterReflectionTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        // Follows the copy, so that the programs just written are found even if their paths were
        // looked up before.
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
        ASSERT_TRUE(Create(true, 800, 600));
        // The textures take their device from this static setting, so it is set before the manager
        // restores its device resources, the water targets among them.
        CTexture::SetDevice(video->GetDevice());
        m_resources = new CResourceManager();
        ASSERT_TRUE(m_resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        ASSERT_TRUE(InitSceneSystem(m_resources, m_scene, nullptr));
        const vector3<float> eye{3.0f, 50.0f, -100.0f}, target{1.0f, 4.0f, 2.0f}, up{0.0f, 1.0f, 0.0f};
        // The eye height of 50 is what the picture tests expect for the refraction and, mirrored,
        // as -30 for the reflection.
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 5000.0f));
    }
    void TearDown() override {
        // The water passes give up their device objects first, while the scene system and the
        // device still exist. The device itself goes later, in the base TearDown.
        m_water.ReleaseDeviceObjects();
        ReleaseSceneSystem();
        // Runs after every test, although only the last one installs the factory, so a field made
        // elsewhere cannot pick it up.
        CWaterReflection::UninstallWaterFactory();
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // Returns the address of the texture's top level for comparison only. The reference from
    // GetSurfaceLevel is released here, so callers must not release it again; a missing texture
    // gives null.
    IDirect3DSurface9* Surface(CTexture* texture) {
        IDirect3DSurface9* surface = nullptr;
        if (texture && texture->GetD3DTexture()) texture->GetD3DTexture()->GetSurfaceLevel(0, &surface);
        if (surface) surface->Release();
        return surface;
    }
    IDirect3DSurface9* CurrentTarget() {
        IDirect3DSurface9* surface = nullptr;
        video->GetDevice()->GetRenderTarget(0, &surface);
        if (surface) surface->Release();
        return surface;
    }

    testsupport::LogCapture m_log;
    CResourceManager* m_resources = nullptr;
    korvex::ISceneManager* m_scene = nullptr;
    CWaterReflection m_water;
};

// Renders both pictures with no flags set and checks the full sequence, then the state of each
// call, then what is left behind on the device and in the scene.
TEST_F(WaterReflectionTest, EachPictureDrawsIntoItsTargetThroughItsClippedCameraAtTheLowestDetail) {
    RecordedDraw draw(*m_scene, video->GetDevice());
    // Remembered before any rendering, to show at the end that the same surface is bound again.
    IDirect3DSurface9* screen = CurrentTarget();
    IDirect3DSurface9* under = Surface(m_resources->GetSubWaterTarget().Get());
    IDirect3DSurface9* mirror = Surface(m_resources->GetWaterTarget().Get());
    ASSERT_TRUE(screen && under && mirror);
    // Drops the calls made by SetUp, so the counts of clears and target changes below belong to
    // the two pictures alone.
    Rec()->ClearCalls();
    video->BeginScene();
    EXPECT_TRUE(m_water.RenderRefraction(*m_scene, draw, kWater, 0));
    EXPECT_TRUE(m_water.RenderReflection(*m_scene, draw, kWater, 0));
    video->EndScene();
    // The first five entries belong to the refraction and the rest to the reflection; the index
    // test in the loop below depends on that split.
    const std::vector<std::string> want = {"refraction terrain", "light", "below plain", "light", "below alpha",
                                           "sky", "reflection terrain exterior grass", "light", "near plain",
                                           "trees", "light", "morph", "atmosphere"};
    EXPECT_EQ(draw.Names(), want);
    // The clip plane lies 1/512 above the water, at 10.001953125. With Direct3D's rule that ax +
    // by + cz + d >= 0 is kept, the refraction's -y + offset keeps a point at 8 and cuts one at
    // 12, and the reflection's y - offset does the reverse.
    const float offset = kWater + 1.0f / 512.0f;
    for (const RecordedDraw::Call& c : draw.calls) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.lowest);
        // The loop variable refers into the vector, so the address difference is the index of the
        // call. Taking a copy in the loop would break this.
        const bool refraction = (&c - draw.calls.data()) < 5;
        EXPECT_EQ(c.target, refraction ? under : mirror);
        // The refraction looks from the camera itself; the reflection from its mirror image at
        // 2 x 10 - 50.
        EXPECT_FLOAT_EQ(c.eyeY, refraction ? 50.0f : -30.0f);
        if (refraction) {
            ASSERT_TRUE(c.clip);
            EXPECT_FLOAT_EQ(c.plane[1], -1.0f);
            EXPECT_FLOAT_EQ(c.plane[3], offset);
        } else if (c.what == "sky") {
            // The sky is drawn before the plane is set.
            EXPECT_FALSE(c.clip);
        } else {
            ASSERT_TRUE(c.clip);
            EXPECT_FLOAT_EQ(c.plane[1], 1.0f);
            EXPECT_FLOAT_EQ(c.plane[3], -offset);
        }
    }
    // Two target changes and two restores, the pictures cleared first; afterwards the screen and
    // the scene's own camera are back and the detail switch is off.
    const std::vector<std::string> clears = Rec()->CallLines("Clear");
    // An assertion and not an expectation, because the lines below index both entries.
    ASSERT_EQ(clears.size(), 2u);
    // Colour, depth and stencil: the refraction to 0, the reflection to opaque black; depth 1.
    EXPECT_EQ(clears[0], "Clear(0,null,7,0x00000000,1,8)");
    EXPECT_EQ(clears[1], "Clear(0,null,7,0xff000000,1,8)");
    EXPECT_EQ(Rec()->CountCalls("SetRenderTarget"), 4u);
    EXPECT_EQ(CurrentTarget(), screen);
    EXPECT_FALSE(SceneRenderEntry::GetForceLowestDetail());
    ASSERT_NE(m_scene->GetCamera(), nullptr);
    EXPECT_FLOAT_EQ(m_scene->GetCamera()->GetPosition().y, 50.0f);
    EXPECT_FALSE(m_scene->GetCamera()->IsClipPlaneOn());
}

// Runs the same two renders under different flag bits and compares only the names of the draws.
// The light is activated even where flag 10 drops the pieces that would follow it, which is why
// "light" appears twice in a row there.
TEST_F(WaterReflectionTest, RenderFlagsLeaveOutTheirSteps) {
    const struct {
        std::uint32_t flags;
        std::vector<std::string> want;
    } cases[] = {
        // Flag 1: the reflection holds the sky only.
        {1u << 1,
         {"refraction terrain", "light", "below plain", "light", "below alpha", "sky"}},
        // Flag 2: the refraction holds the terrain only.
        {1u << 2,
         {"refraction terrain", "sky", "reflection terrain exterior grass", "light", "near plain", "trees", "light", "morph",
          "atmosphere"}},
        // Flag 10: no plain or morph pieces; the alpha-tested ones stay.
        {1u << 10,
         {"refraction terrain", "light", "light", "below alpha", "sky", "reflection terrain exterior grass", "light",
          "trees", "light", "atmosphere"}},
        // Flags 5 and 7: no grass, exterior off.
        {(1u << 5) | (1u << 7),
         {"refraction terrain", "light", "below plain", "light", "below alpha", "sky", "reflection terrain", "light",
          "near plain", "trees", "light", "morph", "atmosphere"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh recorder for each case, while the scene and the water passes are shared, so each
        // case also starts from what the previous one left behind.
        RecordedDraw draw(*m_scene, video->GetDevice());
        video->BeginScene();
        EXPECT_TRUE(m_water.RenderRefraction(*m_scene, draw, kWater, c.flags));
        EXPECT_TRUE(m_water.RenderReflection(*m_scene, draw, kWater, c.flags));
        video->EndScene();
        EXPECT_EQ(draw.Names(), c.want);
    }
}

// SetUp created the targets, so they are released first. Both renders must then return false
// before they touch the device, the detail switch or the camera stack.
TEST_F(WaterReflectionTest, WithoutTheTargetsNeitherPictureDrawsAnything) {
    m_resources->ReleaseWaterTargets();
    RecordedDraw draw(*m_scene, video->GetDevice());
    Rec()->ClearCalls();
    EXPECT_FALSE(m_water.RenderRefraction(*m_scene, draw, kWater, 0));
    EXPECT_FALSE(m_water.RenderReflection(*m_scene, draw, kWater, 0));
    EXPECT_TRUE(draw.calls.empty());
    EXPECT_EQ(Rec()->CountCalls("SetRenderTarget"), 0u);
    EXPECT_EQ(Rec()->CountCalls("Clear"), 0u);
    EXPECT_FALSE(SceneRenderEntry::GetForceLowestDetail());
    // The scene's camera stack is as it was.
    ASSERT_NE(m_scene->GetCamera(), nullptr);
    EXPECT_FLOAT_EQ(m_scene->GetCamera()->GetPosition().y, 50.0f);
}

// Heights are mirrored as 2 x water - y and all else is kept. In the first case the eye goes from
// 50 to 2 x 10 - 50 = -30 and the target from 4 to 16; in the last case both lie in the plane at 5
// and stay there. The up vector is not turned over.
TEST_F(WaterReflectionTest, TheReflectionCameraIsTheCurrentOneMirroredInTheWaterPlane) {
    const struct {
        float eyeY, targetY, water, wantEyeY, wantTargetY;
    } cases[] = {{50, 4, 10, -30, 16}, {20, 0, 0, -20, 0}, {5, 5, 5, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eyeY);
        const vector3<float> eye{3, c.eyeY, -7}, target{1, c.targetY, 2}, up{0, 1, 0};
        C_Camera current(&eye, &target, &up, 1.1f, 2.0f, 3000.0f);
        // Sets the vertical angle apart from the horizontal one, so the mirrored camera has to
        // carry over both and cannot derive one from the other.
        current.SetFovYOnly(0.7f);
        C_Camera* mirrored = CWaterReflection::CreateReflectionCamera(&current, c.water);
        ASSERT_NE(mirrored, nullptr);
        EXPECT_FLOAT_EQ(mirrored->GetPosition().x, 3.0f);
        EXPECT_FLOAT_EQ(mirrored->GetPosition().y, c.wantEyeY);
        EXPECT_FLOAT_EQ(mirrored->GetPosition().z, -7.0f);
        EXPECT_FLOAT_EQ(mirrored->GetTarget().y, c.wantTargetY);
        EXPECT_FLOAT_EQ(mirrored->GetUp().y, 1.0f);
        EXPECT_FLOAT_EQ(mirrored->GetFovX(), current.GetFovX());
        EXPECT_FLOAT_EQ(mirrored->GetFovY(), 0.7f);
        EXPECT_FLOAT_EQ(mirrored->GetNearPlane(), 2.0f);
        EXPECT_FLOAT_EQ(mirrored->GetFarPlane(), 3000.0f);
        // The caller owns the camera that CreateReflectionCamera returns.
        delete mirrored;
    }
    EXPECT_EQ(CWaterReflection::CreateReflectionCamera(nullptr, 10.0f), nullptr);
}

// Covers a null field as well as a field that was never loaded and so has no water. Not even the
// light may be activated.
TEST_F(WaterReflectionTest, AFieldWithoutWaterDrawsNeitherPicturesNorSurface) {
    RecordedDraw draw(*m_scene, video->GetDevice());
    m_water.DrawWater(*m_scene, draw, nullptr, 0);
    CFieldROAM dry;
    m_water.DrawWater(*m_scene, draw, &dry, 0);
    m_water.DrawWaterSurface(draw, &dry, 0);
    m_water.DrawWaterDepth(draw, &dry, 0);
    EXPECT_TRUE(draw.calls.empty());
    EXPECT_EQ(CWaterReflection::GetWaterEffect(&dry), nullptr);
}

TEST_F(WaterReflectionTest, TheFieldsWaterIsAnEffectThatFollowsItsLevelAndIsDrawnOnItsRectangle) {
    // Must come before the load, because the field asks the factory for its water while loading.
    CWaterReflection::InstallWaterFactory();
    CFieldROAM field;
    ASSERT_TRUE(field.LoadFlat("flat", 513, 513, 1.0f, 1.0f, 1.0f, 0.25f));
    CWaterEffect* effect = CWaterReflection::GetWaterEffect(&field);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetGrid()->GetPrimitiveCount(), 8);  // n = 2
    // Water height 0.25 x Y scale 1 x 50.
    EXPECT_FLOAT_EQ(effect->GetLevel(), 12.5f);
    // The new level is 0.5 x 1 x 50 = 25. The effect already made has to follow it, including the
    // first constant of its under-water vertex program.
    field.SetWaterHeight(0.5f);
    EXPECT_FLOAT_EQ(effect->GetLevel(), 25.0f);
    EXPECT_FLOAT_EQ(effect->GetUnderVertexShader()->GetConstants()[0], 25.0f);

    vector3<float> origin, size;
    CWaterReflection::SurfaceRectangle(field, 0, origin, size);
    EXPECT_FLOAT_EQ(origin.x, -16.0f);  // a 513 map starts 256 far samples in
    EXPECT_FLOAT_EQ(origin.y, 25.0f);
    EXPECT_FLOAT_EQ(origin.z, -16.0f);
    EXPECT_FLOAT_EQ(size.x, 256.0f);
    EXPECT_FLOAT_EQ(size.y, 1.0f);
    // With this flag the rectangle starts at 0 and its size is counted in patches, 16 instead of
    // 256.
    CWaterReflection::SurfaceRectangle(field, CWaterReflection::kFlagWholeTerrain, origin, size);
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    EXPECT_FLOAT_EQ(size.x, 16.0f);  // patches across a 513 map
    EXPECT_FLOAT_EQ(size.z, 16.0f);

    // The surface pass draws the grid and its highlight; the depth pass the grid with colour
    // writes off, then on again.
    RecordedDraw draw(*m_scene, video->GetDevice());
    video->BeginScene();
    Rec()->ClearCalls();
    m_water.DrawWaterSurface(draw, &field, 0);
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 2u);
    Rec()->ClearCalls();
    m_water.DrawWaterDepth(draw, &field, 0);
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 1u);
    const std::vector<std::string> lines = Rec()->CallLines();
    // Keeps only the colour write state and the draws, in the order they happened. Cutting at 24
    // characters leaves the state lines whole and drops most of the draw's arguments.
    std::vector<std::string> order;
    for (const std::string& line : lines)
        if (line.rfind("SetRenderState(168,", 0) == 0 || line.rfind("DrawIndexedPrimitive", 0) == 0) order.push_back(line.substr(0, 24));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "SetRenderState(168,0)");
    EXPECT_EQ(order[1].substr(0, 20), "DrawIndexedPrimitive");
    EXPECT_EQ(order[2], "SetRenderState(168,15)");
    video->EndScene();
    // One recorder served both passes, so two entries mean that each pass activated the light
    // once.
    EXPECT_EQ(std::vector<std::string>({"light", "light"}), draw.Names());
}

}  // namespace
