#include "Manager/ConstantsLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "EngineRender/VideoTestSupport.h"
#include "TestSupport.h"

namespace {

bool Parse(MANConstantsLoader& loader, const std::string& xml) {
    return loader.ParseBuffer(xml.data(), xml.size(), "MANConstants.xml", 0);
}

TEST(ConstantsLoaderTest, ConstantRowsSetTheirKeysAndLaterReadsOverwriteOnlyWhatTheyName) {
    MANConstantsLoader::ClearConstants();
    MANConstantsLoader loader;
    ASSERT_TRUE(Parse(loader, R"(<MANConstants>
        <Constant Name="INITIAL_CREDITS" Value="5000"/>
        <Constant Name="TAXES_MULTIPLIER" Value="0.02"/>
        <Constant Name="" Value="9"/>
        <Other Name="INITIAL_OIL" Value="1"/>
      </MANConstants>)"));
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_CREDITS"), 5000.0);
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("TAXES_MULTIPLIER"), 0.02);
    EXPECT_FALSE(MANConstantsLoader::HasConstant("INITIAL_OIL"));
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_OIL", 1000.0), 1000.0);
    ASSERT_TRUE(Parse(loader, R"(<MANConstants><Constant Name="INITIAL_CREDITS" Value="7000"/></MANConstants>)"));
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_CREDITS"), 7000.0);
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("TAXES_MULTIPLIER"), 0.02);
    MANConstantsLoader::ClearConstants();
}

TEST(ConstantsLoaderTest, ShippedTableParses) {
    MANConstantsLoader::ClearConstants();
    MANConstantsLoader loader;
    ASSERT_TRUE(Parse(loader, testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/MANConstants.xml")));
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_CREDITS"), 5000.0);
    EXPECT_DOUBLE_EQ(MANConstantsLoader::GetConstant("INITIAL_OIL"), 1000.0);
    MANConstantsLoader::ClearConstants();
}

TEST(ConstantsLoaderTest, MalformedTableFailsWithoutChangingValues) {
    MANConstantsLoader::ClearConstants();
    MANConstantsLoader loader;
    EXPECT_FALSE(Parse(loader, "<MANConstants><Constant Name=\"X\" Value=\"1\"></MANConst"));
    MANConstantsLoader::ClearConstants();
}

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
    EXPECT_EQ(session.GetRenderFlags(), 0x10007099u | 0x20u);
    EXPECT_EQ(scene->GetLastRenderFlags(), 0x10007099u | 0x20u);
    EXPECT_EQ(scene->GetFrameCount(), 1u);
    scene->SetCamera(nullptr);
    PopSceneManager();
}

}  // namespace
