// The device object on the OpenGL back end: a frame cleared, presented and read back.
#include <filesystem>

#include "Engine/Render/Frame.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace {

// Clears a frame to one colour, saves it as a screenshot before presenting, and checks the first
// pixel of the saved bitmap.
class OpenGLVideoTest : public videotest::GLVideoTest {
protected:
    testsupport::ScopedTempDir dir;
};

TEST_F(OpenGLVideoTest, FrameIsClearedPresentedAndSavedAsAScreenshot) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(video->PresentsToDisplay(), !Platform::IsHeadless());
    ASSERT_TRUE(BeginFrame());
    ASSERT_TRUE(video->IsSceneOpen());
    EXPECT_TRUE(video->ClearTarget(0xFF3366CC));
    EXPECT_TRUE(EndFrameScene());
    ASSERT_TRUE(video->SaveScreenshot("gl_"));
    EXPECT_TRUE(PresentFrame());
    const std::string bmp = testsupport::ReadFile("gl_shot000.bmp");
    ASSERT_GT(bmp.size(), 54u);
    // The low two bytes of the pixel offset. The unsigned casts stop a byte above 127 from
    // sign-extending into the sum.
    const std::size_t offset = static_cast<std::uint8_t>(bmp[10]) | static_cast<std::uint8_t>(bmp[11]) << 8;
    // BMP stores blue first, so 0xFF3366CC reads CC 66 33.
    EXPECT_EQ(bmp.substr(offset, 3), std::string("\xCC\x66\x33", 3));
}

}  // namespace
