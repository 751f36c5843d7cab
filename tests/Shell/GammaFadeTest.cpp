// The gamma fades between modes: every ramp step goes to the device and is shown on the last
// presented frame through it (a window only shows a ramp when something is presented).
#include <gtest/gtest.h>

#include <string>

#include "EngineRender/VideoTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "Shell/ModeTransition.h"

namespace {

// A clock that moves 10 ms at every read: a 250 ms fade takes a known number of steps.
DWORD g_clock = 0;
DWORD SteppingClock() { return g_clock += 10; }

class GammaFadeTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        g_clock = 50000;
        Platform::SetTimeSourceForTesting(&SteppingClock);
    }
    void TearDown() override {
        Platform::SetTimeSourceForTesting(nullptr);
        VideoTest::TearDown();
    }
};

TEST_F(GammaFadeTest, EveryStepOfAFadeIsShownThroughTheDevice) {
    ASSERT_TRUE(Create(true, 64, 48));
    video->BuildGammaRamps();
    ASSERT_TRUE(video->BeginScene() == D3D_OK);
    ASSERT_TRUE(video->EndScene() == D3D_OK);
    ASSERT_TRUE(video->Present());
    Forget();

    const int ramps = FadeGamma(0, 2, 250);
    EXPECT_EQ(ramps, 26);  // 10 ms a step up to 250 ms, then once more exactly on the target
    EXPECT_EQ(Rec()->CountCalls("SetGammaRamp"), std::size_t(ramps));
    EXPECT_EQ(Rec()->CountCalls("PresentGammaChange"), std::size_t(ramps));
    EXPECT_EQ(Rec()->CountCalls("Present"), 0u);
    // Each step is set before it is shown.
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "PresentGammaChange()");
    EXPECT_EQ(lines.front().rfind("SetGammaRamp(", 0), 0u) << lines.front();
    // It ends on the white ramp.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(video->GetOutputGammaRamp().red[i], 65535) << i;

    // Inside a scene nothing is shown again: the frame being drawn is not whole.
    ASSERT_TRUE(video->BeginScene() == D3D_OK);
    Forget();
    video->PresentGammaChange();
    EXPECT_EQ(Rec()->CountCalls("PresentGammaChange"), 0u);
    EXPECT_TRUE(video->EndScene() == D3D_OK);
}

}  // namespace
