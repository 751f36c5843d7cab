// The shell's campaign session drives the campaign scene: the campaign frame's render goes through
// the scene (and through the scene manager alone while there is none), the scene update takes the
// mouse, and the globe pickers' input reads the scene's ray, hit and territory.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Scene/MANScene.h"
#include "Manager/SessionControl.h"
#include "Shell/CampaignSession.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"
#include "TestSupport.h"

namespace {

class CampaignGlobeSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A campaign battle fought earlier in this process (the campaign battle run) comes back
        // to a globe scene its fixture cannot release before its world: these tests start, as a
        // fresh process does, without one.
        CMANScene::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        InstallCampaignServices();
        C_Video* video = C_Video::GetInstancePtr();
        savedWidth = video->GetWidth();
        savedHeight = video->GetHeight();
        SetScreen(800, 600);
        PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f));
        const vector3<float> eye{0.0f, 0.0f, -40.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 0.8f, 0.25f, 10000.0f);
        GetCurrentSceneManager()->SetCamera(camera.get());
    }
    void TearDown() override {
        CMANScene::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        GetCurrentSceneManager()->SetCamera(nullptr);
        PopSceneManager();
        SetScreen(savedWidth, savedHeight);
        GetMouseState().x = GetMouseState().y = 0;
        CampaignServices::Reset();
    }
    static void SetScreen(int width, int height) {
        D3DDISPLAYMODE mode{};
        mode.Width = static_cast<UINT>(width);
        mode.Height = static_cast<UINT>(height);
        C_Video::GetInstancePtr()->ChangeDisplayMode(mode, 0);
    }

    testsupport::ScopedTempDir dir;
    std::unique_ptr<C_Camera> camera;
    int savedWidth = 0, savedHeight = 0;
};

TEST_F(CampaignGlobeSessionTest, TheCampaignFrameRendersThroughTheSceneOnceThereIsOne) {
    ICampaignSession& session = CampaignServices::Session();
    EXPECT_FALSE(session.RenderScene(0x10007099u)) << "no scene: the scene manager alone";
    session.CreateScene();
    ASSERT_TRUE(CMANScene::IsCreated());
    CMANSessionControl::GetInstancePtr()->Render();
    EXPECT_EQ(CMANScene::GetInstancePtr()->GetRenderCount(), 1);
    EXPECT_TRUE(session.RenderScene(0x10007099u));
    EXPECT_EQ(CMANScene::GetInstancePtr()->GetRenderCount(), 2);
    session.ReleaseScene();
    EXPECT_FALSE(CMANScene::IsCreated());
    EXPECT_FALSE(CMANArmyManager::IsCreated()) << "the army manager goes with the scene";
}

TEST_F(CampaignGlobeSessionTest, TheSceneUpdateAimsTheRayThroughTheMouseAndThePickersReadIt) {
    ICampaignSession& session = CampaignServices::Session();
    IMANGlobeInput& input = CampaignServices::GlobeInput();
    T_Ray ray{};
    EXPECT_FALSE(input.GetMouseRay(ray)) << "no scene, no ray";
    EXPECT_EQ(input.GetTerritoryUnderCursor(), -1);
    session.CreateScene();
    // The middle of the view looks straight at the globe's centre.
    GetMouseState().x = 400;
    GetMouseState().y = 300;
    session.SceneUpdate(0.02f, 20);
    ASSERT_TRUE(input.GetMouseRay(ray));
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ray.direction.y, 0.0f, 1e-3f);
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-3f);
    EXPECT_EQ(ray.origin, (vector3<float>{0.0f, 0.0f, -40.0f}));
    EXPECT_EQ(input.GetCameraPosition(), (vector3<float>{0.0f, 0.0f, -40.0f}));
    // The owner colours' strength follows the globe camera's distance.
    EXPECT_FLOAT_EQ(input.GetRenderCameraValue(), CGameCamera::GetInstancePtr()->GetGlobeDistance());
    EXPECT_EQ(input.GetTerritoryUnderCursor(), CMANScene::GetInstancePtr()->GetTerritoryUnderCursor());
    vector3<float> point{};
    EXPECT_EQ(input.GetCursorGlobePoint(point), CMANScene::GetInstancePtr()->HasCursorHit());
    // A corner of the view passes the globe.
    GetMouseState().x = 0;
    GetMouseState().y = 0;
    session.SceneUpdate(0.02f, 20);
    ASSERT_TRUE(input.GetMouseRay(ray));
    EXPECT_LT(ray.direction.z, 0.95f);
    EXPECT_EQ(input.GetTerritoryUnderCursor(), -1);
    EXPECT_FALSE(input.GetCursorGlobePoint(point));
}

}  // namespace
