/*
 * Checks how the gamma tables, the brightness and the blend between two tables end up in the ramp
 * the device reports. The device counts to 65535 but the tables only to 65025, so values are
 * rescaled both ways. In the checks table 1 serves as black, table 2 as white and table 3 as the
 * device's own ramp.
 */
#include <cmath>
#include <cstring>

#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

class GammaTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        video->GetDeviceGammaRamp(original);
    }
    D3DGAMMARAMP original{};
};

TEST_F(GammaTest, UnitBrightnessKeepsTheDeviceRamp) {
    // Rescaled between the device's 65535 and the table's 65025, not cut to the low bits.
    D3DGAMMARAMP now{};
    video->GetDeviceGammaRamp(now);
    EXPECT_EQ(std::memcmp(&now, &original, sizeof now), 0);
    EXPECT_EQ(video->GetGammaRamp(2).green[17], 65025);
    EXPECT_EQ(video->GetGammaRamp(1).blue[200], 0);
    EXPECT_EQ(video->GetGammaRamp(3).red[255], static_cast<WORD>(std::lround(original.red[255] * 65025.0 / 65535.0)));
}

TEST_F(GammaTest, BrightnessIsClampedToTwo) {
    video->SetBrightness(3.0f);
    const D3DGAMMARAMP three = video->GetOutputGammaRamp();
    video->SetBrightness(2.0f);
    EXPECT_EQ(std::memcmp(&three, &video->GetOutputGammaRamp(), sizeof three), 0);
    video->SetBrightness(0.5f);
    // Brightness scales table 0 and leaves table 3 as the reference.
    EXPECT_NEAR(video->GetGammaRamp(0).red[128], video->GetGammaRamp(3).red[128] / 2, 1);
}

TEST_F(GammaTest, HalfWayToBlackHalvesTheRamp) {
    ASSERT_TRUE(video->SetGammaRamp(0, 1, 0.5f));
    D3DGAMMARAMP now{};
    video->GetDeviceGammaRamp(now);
    for (int i = 0; i < 256; i += 15) EXPECT_NEAR(now.green[i], original.green[i] / 2.0, 1.0) << i;
    ASSERT_TRUE(video->SetGammaRamp(0, 2, 1.0f));
    video->GetDeviceGammaRamp(now);
    // A full blend reaches table 2, whose 65025 becomes 65535 even at index 0.
    EXPECT_EQ(now.red[0], 65535);
}

}  // namespace
