/*
 * Checks which minimum and maximum distances the globe camera's shared constants accept, and how
 * the decoration fade follows from them. A refused pair has to leave the former values in force.
 * The constants outlive a test, so they are reset after each one.
 */
#include <gtest/gtest.h>

#include "Manager/Scene/GlobeCameraConstants.h"
#include "Manager/Scene/GlobeFrameView.h"

namespace {

class GlobeCameraConstantsTest : public ::testing::Test {
protected:
    // Puts the shared constants back, because GlobeDecorationFade and the later tests count on 2.5
    // and 35.
    void TearDown() override { ResetGlobeCameraConstants(); }
};

// For 11.7 and 35 the third of the maximum decides: 35/3 - 11.7 = -0.033, so the pair is refused
// although 0.4 * 35 = 14 is large enough.
TEST_F(GlobeCameraConstantsTest, DistancesThatLeaveNoFadeRangeAreRefused) {
    struct Case {
        float min, max;
        bool taken;
    };
    // MAX - MIN, MAX/3 - MIN and 0.4*MAX - MIN must all be positive.
    const Case cases[] = {{2.5f, 35.0f, true}, {5.0f, 5.0f, false}, {12.0f, 35.0f, false},
                          {11.7f, 35.0f, false}, {1.0f, 3.5f, true}, {-1.0f, 0.0f, true}};
    for (const Case& c : cases) {
        ResetGlobeCameraConstants();
        T_GlobeCameraConstants values;
        values.minDistance = c.min;
        values.maxDistance = c.max;
        EXPECT_EQ(SetGlobeCameraConstants(values), c.taken) << c.min << ".." << c.max;
        EXPECT_FLOAT_EQ(GetGlobeCameraConstants().minDistance, c.taken ? c.min : 2.5f);
        EXPECT_FLOAT_EQ(GetGlobeCameraConstants().maxDistance, c.taken ? c.max : 35.0f);
    }
}

// Between the two ends the fade is 1.2 - distance/span, so 6.4167, which is 0.7 of the span, gives
// 0.5.
TEST_F(GlobeCameraConstantsTest, DecorationFadeRunsFromOneNearToZeroAtEleven) {
    // span = 35/3 - 2.5 = 9.1667: 1 up to 0.2*span, 0 from 1.2*span.
    EXPECT_FLOAT_EQ(GlobeDecorationFade(1.0f), 1.0f);
    EXPECT_NEAR(GlobeDecorationFade(1.8333f), 1.0f, 1e-4);
    EXPECT_NEAR(GlobeDecorationFade(6.4167f), 0.5f, 1e-4);
    EXPECT_NEAR(GlobeDecorationFade(11.0f), 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(GlobeDecorationFade(30.0f), 0.0f);
}

}  // namespace
