/*
 * Renders the campaign scene once through the session control and checks which flags reach it. The
 * scene has to be pushed and given a camera before RenderScene, or no frame is counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "EngineRender/VideoTestSupport.h"

namespace {

// The campaign scene draws (and counts) a frame only on a device and through a camera.
class SessionControlTest : public videotest::VideoTest {};

TEST_F(SessionControlTest, CampaignRenderKeepsItsBitsSetAndRendersTheCurrentScene) {
    ASSERT_TRUE(Create());
    auto* scene = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    PushSceneManager(scene);
    const vector3<float> eye{0, 0, -2}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 0.1f, 100.0f);
    scene->SetCamera(&camera);
    EXPECT_EQ(scene->GetFrameCount(), 0u);
    CMANSessionControl session;
    session.SetRenderFlags(0x20);
    session.RenderScene();
    // 0x20 is not among the fixed bits, so the result is 0x100070B9.
    EXPECT_EQ(session.GetRenderFlags(), 0x10007099u | 0x20u);
    EXPECT_EQ(scene->GetLastRenderFlags(), 0x10007099u | 0x20u);
    EXPECT_EQ(scene->GetFrameCount(), 1u);
    // The camera is a local of this test, so the scene drops it first.
    scene->SetCamera(nullptr);
    PopSceneManager();
}

}  // namespace
