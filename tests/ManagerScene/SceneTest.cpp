// The campaign scene: its build (light, globe, sky at the camera eye and 1500 times its size, the
// timed load steps), the territory under the cursor, the blocking-window frames with the stored
// frame fading in, the battle windows that never block, the light before and after a battle, and
// what the destructor takes with it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../Comun/DataFileTestSupport.h"
#include "../EngineScene/ModelTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryMap.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/MANScene.h"

using namespace modeltest;

namespace {

// The scene reads time and the open window's name through these two globals, so a test moves time
// by adding milliseconds to g_now and opens or closes a window by setting g_window. Both outlive a
// test, which is why SetUp resets them.
std::uint32_t g_now = 0;
std::uint32_t FakeClock() { return g_now; }
std::string g_window;
std::string FakeWindow() { return g_window; }

constexpr int kWidth = 800, kHeight = 600;

// Builds the engine around a scene manager and a camera but leaves the scene itself to each test:
// the first CMANScene::GetInstancePtr() call builds it, so files the build reads must be written
// before that call.
class SceneTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        // The pick rays need a screen; no device is made.
        C_Video* video = C_Video::GetInstancePtr();
        // C_Video is shared with other tests in the process, so its size is kept here and put back
        // in TearDown.
        savedWidth = video->GetWidth();
        savedHeight = video->GetHeight();
        SetScreen(kWidth, kHeight);
        g_now = 1000;
        g_window.clear();
        CMANScene::SetClockForTesting(&FakeClock);
        CMANScene::SetWindowSourceForTesting(&FakeWindow);
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f),
                         new CObjectFactory());
        // The scene manager exists only after InitKorvexSystem, so the camera can be attached no
        // earlier than this.
        scene = GetCurrentSceneManager();
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 0.8f, 0.25f, 10000.0f);
        scene->SetCamera(camera.get());
    }
    // The order matters: the campaign scene goes first, while the engine objects it uses still
    // exist, and the camera is detached before the fixture's unique_ptr destroys it. The hooks are
    // cleared last so that no later test runs on the fake clock or window.
    void TearDown() override {
        CMANScene::ReleaseInstance();
        if (scene) scene->SetCamera(nullptr);
        ReleaseKorvexSystem();
        CMANArmyManager::ReleaseInstance();
        CMANScene::SetClockForTesting(nullptr);
        CMANScene::SetWindowSourceForTesting(nullptr);
        SetScreen(savedWidth, savedHeight);
        datatest::DataFileFixture::TearDown();
    }
    static void SetScreen(int width, int height) {
        D3DDISPLAYMODE mode{};
        mode.Width = static_cast<UINT>(width);
        mode.Height = static_cast<UINT>(height);
        C_Video::GetInstancePtr()->ChangeDisplayMode(mode, 0);
    }
    // Writes a one-object sky model at the path the build loads. Call it before the first
    // CMANScene::GetInstancePtr(); without it the sky instance index stays negative.
    void WriteSky() {
        CModelWriter writer(411);
        writer.AddObject(*MeshObject("cielo", 411, 1, 3));
        Write("MAN/Models/Globe/cielo.e3d", writer.GetBytes());
    }

    int savedWidth = 0, savedHeight = 0;
    korvex::ISceneManager* scene = nullptr;
    // Members rather than locals, since the sky test compares the sky's position with the same eye
    // the camera was made from.
    vector3<float> eye{0.0f, 0.0f, -40.0f};
    vector3<float> target{0.0f, 0.0f, 0.0f};
    std::unique_ptr<C_Camera> camera;
};

TEST_F(SceneTest, BuildMakesTheLightTheGlobeAndTheSkyAroundTheCameraEye) {
    WriteSky();
    CMANScene* s = CMANScene::GetInstancePtr();
    ASSERT_NE(s->GetLight(), nullptr);
    EXPECT_TRUE(s->HasLight());
    // The expected light is the unit vector along (-1, -1, 1): each component has size 1 /
    // sqrt(3), about 0.577.
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(s->GetLight()->GetDirection().x, -third, 1e-6f);
    EXPECT_NEAR(s->GetLight()->GetDirection().y, -third, 1e-6f);
    EXPECT_NEAR(s->GetLight()->GetDirection().z, third, 1e-6f);
    EXPECT_NE(s->GetGlobe(), nullptr);
    EXPECT_TRUE(CMANArmyManager::IsCreated());
    EXPECT_FLOAT_EQ(s->GetSkyScaleBase(), 10.0f);
    ASSERT_GE(s->GetSkyInstance(), 0);
    CDynamicObject* sky = CResourceWrapper::GetInstancePtr()->GetObject(s->GetSkyInstance());
    ASSERT_NE(sky, nullptr);
    const T_AffineParts& parts = sky->GetNode()->m_parts;
    EXPECT_FLOAT_EQ(parts.k.x, 1500.0f);
    EXPECT_FLOAT_EQ(parts.k.y, 1500.0f);
    EXPECT_FLOAT_EQ(parts.k.z, 1500.0f);
    EXPECT_EQ(parts.t, eye);
    const std::string log = LogText();
    // Each search starts where the previous step was found, so the steps must appear in the log in
    // this order, not merely be present. The break stops one missing step from failing all those
    // after it.
    std::size_t at = 0;
    for (const char* step :
         {"INICIALIZANDO GESTOR DE UNIDADES", "  LvL2 -> Tiempo total de carga del CMANArmyManager: ", "INICIALIZANDO GLOBO",
          "  LvL2 -> Tiempo total de carga del C_Globe: ", "  LvL2 -> Tiempo total de carga del InitializeTerritories: ",
          "INICIALIZANDO CIELO", "  LvL2 -> Tiempo total de carga del Cielo: "}) {
        at = log.find(step, at);
        EXPECT_NE(at, std::string::npos) << step << "\n" << log;
        if (at == std::string::npos) break;
    }
    // The clock stood still: every timed step took 0 ms.
    EXPECT_NE(log.find("  LvL2 -> Tiempo total de carga del Cielo: 0\n"), std::string::npos) << log;

    // The sky goes with the scene, and so do the army manager and the light.
    const int skyIndex = s->GetSkyInstance();
    // The sky index had to be copied out first: s dangles after this call, while the resource
    // wrapper lives on and can still be asked about the index.
    CMANScene::ReleaseInstance();
    EXPECT_EQ(CResourceWrapper::GetInstancePtr()->GetObject(skyIndex), nullptr);
    EXPECT_FALSE(CMANArmyManager::IsCreated());
    EXPECT_TRUE(scene->GetLights().empty());
}

TEST_F(SceneTest, AMissingSkyIsSkippedAndTheSceneStillDraws) {
    CMANScene* s = CMANScene::GetInstancePtr();
    EXPECT_LT(s->GetSkyInstance(), 0);
    EXPECT_NE(LogText().find("cielo.e3d"), std::string::npos);
    s->Update(0.1f);
    s->Render(0x10007099u);
    EXPECT_EQ(s->GetRenderCount(), 1);
    EXPECT_FALSE(s->WasStoredFrameShown());
}

TEST_F(SceneTest, TerritoryUnderCursorIsMinusOneOffTheGlobe) {
    CMANScene* s = CMANScene::GetInstancePtr();
    // The ray through a corner of the view passes the globe (radius 12.68 at 40 away, 0.8 rad wide).
    CMANScene::SetMousePixels(0, 0);
    s->Update(0.0f);
    const T_Ray corner = s->GetCursorRay();
    EXPECT_NEAR(corner.direction.Length(), 1.0f, 1e-5f);
    // Seen from 40 away, the globe fills a half-angle of asin(12.68 / 40), about 0.32 rad. The
    // edge of the view is already 0.4 rad off its axis and the corner lies farther still, so the
    // ray misses.
    EXPECT_FALSE(GetGlobeModel()->IntersectRay(corner, nullptr));
    EXPECT_EQ(s->GetTerritoryUnderCursor(), -1);
    EXPECT_FALSE(s->HasCursorHit());
}

// Repeats the scene's work by another route, from ray to hit point to longitude and latitude to
// territory lookup, and expects the same answer.
TEST_F(SceneTest, TerritoryUnderCursorOverTheGlobeIsTheLookupsAnswer) {
    CMANScene* s = CMANScene::GetInstancePtr();
    CMANScene::SetMousePixels(kWidth / 2, kHeight / 2);
    s->Update(0.0f);
    vector3<float> hit{};
    ASSERT_TRUE(GetGlobeModel()->IntersectRay(s->GetCursorRay(), &hit));
    ASSERT_TRUE(s->HasCursorHit());
    EXPECT_NEAR((*s->GetCursorHitPoint() - hit).Length(), 0.0f, 1e-3f);
    const T_GeoLocation at = GeoLocationOfPoint(hit);
    const int expected = CMANGlobeTexturesManager::GetInstancePtr()->GetTerritoryAtAngles(at.longitude, at.latitude);
    // A negative lookup over the globe is reported as 0, which keeps -1 for a cursor that misses
    // the globe altogether.
    EXPECT_EQ(s->GetTerritoryUnderCursor(), expected < 0 ? 0 : expected);
    EXPECT_GE(s->GetTerritoryUnderCursor(), 0);
}

TEST_F(SceneTest, ABlockingWindowShowsTheStoredFrameFadingInAtItsRate) {
    CMANScene* s = CMANScene::GetInstancePtr();
    C_Globe* globe = s->GetGlobe();
    ASSERT_NE(globe, nullptr);
    // No window: the counter stays 0 and the fade where it was.
    s->Render(0);
    EXPECT_EQ(globe->GetWindowFrameCounter(), 0);
    EXPECT_FALSE(s->WasStoredFrameShown());

    g_window = "Diplomacy";
    // On the first blocked frame the counter starts and the fade drops to 0, but the globe is
    // still drawn.
    s->Render(0);
    EXPECT_GE(globe->GetWindowFrameCounter(), 1);
    EXPECT_FLOAT_EQ(s->GetFadeAmount(), 0.0f);
    EXPECT_FALSE(s->WasStoredFrameShown());
    EXPECT_EQ(s->GetLastWindow(), "Diplomacy");

    // From the fifteenth frame on: the stored frame, the fade from 0.00001 by 5.124 per second.
    globe->SetWindowFrameCounter(CMANScene::kStoredFrameCounter);
    // These 500 ms pass before the first stored frame and must not count: the fade still starts at
    // 0.00001.
    g_now += 500;
    s->Render(0);
    EXPECT_TRUE(s->WasStoredFrameShown());
    EXPECT_FLOAT_EQ(s->GetFadeAmount(), 0.00001f);
    g_now += 100;
    s->Render(0);
    // 100 ms at 5.124 per second adds 0.5124.
    EXPECT_NEAR(s->GetFadeAmount(), 0.00001f + 0.5124f, 1e-5f);
    // The counter stops at the threshold instead of growing with each further frame.
    EXPECT_EQ(globe->GetWindowFrameCounter(), CMANScene::kStoredFrameCounter);
    g_now += 100;
    s->Render(0);
    // Another 100 ms would bring the fade to about 1.025, so it is held at 1.
    EXPECT_FLOAT_EQ(s->GetFadeAmount(), 1.0f);
    EXPECT_FLOAT_EQ(scene->GetBloomParamB(), 0.0f);
    // The captured frame stays put while it is shown.
    EXPECT_TRUE(scene->IsBloomFrozen());

    // Closing resets the counter; reopening restarts the fade from 0.
    g_window.clear();
    s->Render(0);
    EXPECT_EQ(globe->GetWindowFrameCounter(), 0);
    EXPECT_FALSE(s->WasStoredFrameShown());
    EXPECT_FALSE(scene->IsBloomFrozen());
    // Closing the window leaves the fade at its last value; it is the next opening that sets it to
    // 0.
    EXPECT_FLOAT_EQ(s->GetFadeAmount(), 1.0f);
    g_window = "MenuPrincipal";
    s->Render(0);
    EXPECT_FLOAT_EQ(s->GetFadeAmount(), 0.0f);
}

TEST_F(SceneTest, TheGlobeIsDrawnForFourteenFramesBehindABlockingWindow) {
    CMANScene* s = CMANScene::GetInstancePtr();
    C_Globe* globe = s->GetGlobe();
    ASSERT_NE(globe, nullptr);
    g_window = "Diplomacy";
    int globeFrames = 0;
    // Twenty frames run well past the threshold: frames 1 to 14 draw the globe and 15 to 20 show
    // the stored frame.
    for (int frame = 1; frame <= 20; ++frame) {
        s->Render(0);
        if (!s->WasStoredFrameShown()) ++globeFrames;
    }
    EXPECT_EQ(globeFrames, 14);
    EXPECT_EQ(globe->GetWindowFrameCounter(), CMANScene::kStoredFrameCounter);
}

TEST_F(SceneTest, BattleWindowsNeverBlockTheGlobe) {
    CMANScene* s = CMANScene::GetInstancePtr();
    C_Globe* globe = s->GetGlobe();
    ASSERT_NE(globe, nullptr);
    for (int i = 0; i < CMANScene::kBattleWindowCount; ++i) {
        g_window = CMANScene::GetBattleWindowName(i);
        EXPECT_TRUE(CMANScene::IsBattleWindowName(g_window));
        // Starting from the threshold proves that a battle window resets the counter, rather than
        // just failing to raise it.
        globe->SetWindowFrameCounter(CMANScene::kStoredFrameCounter);
        s->Render(0);
        EXPECT_EQ(globe->GetWindowFrameCounter(), 0) << g_window;
        EXPECT_FALSE(s->WasStoredFrameShown()) << g_window;
    }
    // Valid indices run from 0 to kBattleWindowCount - 1; the one past the end gives null.
    EXPECT_EQ(CMANScene::GetBattleWindowName(CMANScene::kBattleWindowCount), nullptr);
    // The whole name, case and all.
    for (const char* name : {"battlestatistics", "BattleStatistics ", "AttackResolutionNaval", "BattleStatisticsX", ""}) {
        EXPECT_FALSE(CMANScene::IsBattleWindowName(name)) << name;
    }
    g_window = "AttackResolutionNaval";
    s->Render(0);
    // The loop left the counter at 0, so a value of 1 or more shows that this near match does
    // block.
    EXPECT_GE(globe->GetWindowFrameCounter(), 1);
}

TEST_F(SceneTest, TheLightGoesForABattleAndComesBack) {
    CMANScene* s = CMANScene::GetInstancePtr();
    s->SetLightDirection({0.0f, -2.0f, 0.0f});
    // The light normalizes what it is given: (0, -2, 0) becomes (0, -1, 0).
    EXPECT_EQ(s->GetLight()->GetDirection(), (vector3<float>{0.0f, -1.0f, 0.0f}));
    // A zero direction is refused by the light; the old one stays.
    s->SetLightDirection({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(s->GetLight()->GetDirection(), (vector3<float>{0.0f, -1.0f, 0.0f}));
    s->ReleaseForBattle();
    EXPECT_FALSE(s->HasLight());
    EXPECT_FALSE(s->IsGlobeLoaded());
    // A frame drawn between the release and the reload must cope with having no light and no
    // loaded globe.
    s->Render(0);
    s->ReLoad();
    EXPECT_TRUE(s->HasLight());
    EXPECT_TRUE(s->IsGlobeLoaded());
    // The first build is not counted, only the reload.
    EXPECT_EQ(s->GetReloadCount(), 1);
}

TEST_F(SceneTest, TerritoriesOutsideOneToSixHundredAreNull) {
    CMANScene* s = CMANScene::GetInstancePtr();
    // 0 and 601 sit just outside the two ends of the range.
    for (int number : {-1, 0, 601, 100000}) EXPECT_EQ(s->GetTerritPtr(number), nullptr) << number;
}

TEST_F(SceneTest, TheGlobeCameraAimsTheSceneLightFromItsFrame) {
    CMANScene* s = CMANScene::GetInstancePtr();
    CMANGameCamera globeCamera;
    globeCamera.Reset();
    // Control is what passes the new direction to the scene's light, so the scene has to exist
    // before this call.
    globeCamera.Control(0.01f);
    C_Camera* view = CMANGameCamera::SceneCamera();
    ASSERT_NE(view, nullptr);
    // The light follows the camera's own axes: right, plus 1.2 of the view direction, less 0.4 of
    // up. With perpendicular unit axes the sum is about 1.61 long, hence the Normalize before
    // comparing.
    vector3<float> want = view->GetRight() + view->GetDirection() * 1.2f - view->GetUpAxis() * 0.4f;
    want.Normalize();
    EXPECT_NEAR((s->GetLight()->GetDirection() - want).Length(), 0.0f, 1e-5f);
    // Detached while globeCamera is still in scope, so the scene manager holds no camera once this
    // local is gone and TearDown begins.
    scene->SetCamera(nullptr);
}

}  // namespace
