/*
 * Checks the order in which a frame is begun, ended and presented, and the device calls this
 * produces on the recording device. BeginFrame and EndFrameScene keep a flag that refuses a second
 * begin or end, and PresentFrame refuses while the frame is open. EndFrame does both steps,
 * closing the scene and presenting.
 */
#include "Engine/Render/Frame.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

class FrameTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        // Drops the calls made while the device was created, so that Lines() starts with those of
        // the test.
        Forget();
    }
    void TearDown() override {
        // Closes a frame that a failed test left open; otherwise it just returns false.
        EndFrameScene();
        VideoTest::TearDown();
    }
};

TEST_F(FrameTest, FrameFlagSequence) {
    EXPECT_TRUE(BeginFrame());
    EXPECT_TRUE(Rec()->InScene());
    EXPECT_FALSE(BeginFrame());
    EXPECT_FALSE(PresentFrame());
    EXPECT_EQ(Rec()->Presents(), 0u);
    EXPECT_TRUE(EndFrameScene());
    EXPECT_FALSE(Rec()->InScene());
    EXPECT_FALSE(EndFrameScene());
    EXPECT_FALSE(EndFrame());
    EXPECT_TRUE(PresentFrame());
    EXPECT_EQ(Rec()->Presents(), 1u);
    EXPECT_TRUE(BeginFrame());
    EXPECT_TRUE(EndFrame());
    EXPECT_EQ(Rec()->Presents(), 2u);
}

TEST_F(FrameTest, BeginFrameClearsToOpaqueBlackWithStencilEightThenBeginsTheScene) {
    ASSERT_TRUE(BeginFrame());
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    // Flag 7 is target, depth and stencil together.
    EXPECT_EQ(lines.front(), "Clear(0,null,7,0xff000000,1,8)");
    EXPECT_EQ(lines.back(), "BeginScene()");
    EXPECT_TRUE(EndFrameScene());
}

TEST_F(FrameTest, ClearVariants) {
    video->ClearDepth(0);
    video->ClearTarget(0xFF102030);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Clear(0,null,6,0x00000000,1,0)", "Clear(0,null,1,0xff102030,1,0)"}));
}

TEST_F(FrameTest, NoDeviceMeansNoFrameWork) {
    video->ReleaseDevice();
    EXPECT_FALSE(video->Clear(0));
    EXPECT_FALSE(video->Present());
    // The frame flag works without a device, although no scene is opened.
    EXPECT_TRUE(BeginFrame());
    EXPECT_FALSE(video->IsSceneOpen());
    EXPECT_TRUE(EndFrameScene());
}

}  // namespace
