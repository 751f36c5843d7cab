// Coincident consecutive nodes make a segment of zero length: its table entries share one
// distance, and a distance there answers the parameter of the entry before, never a division by
// zero.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Spline.h"

namespace {

ArcLengthSpline<3> SplineCoincidentPath(bool atStart) {
    ArcLengthSpline<3> spline;
    const vector3<float> a{0, 0, 0}, b{90, 0, 0};
    const vector3<float> along{1, 0, 0};
    // No pull on the zero segment: it stays a point.
    spline.m_nodes.emplace_back(a, along, atStart ? 0.0f : 30.0f, 30.0f);
    spline.m_nodes.emplace_back(atStart ? a : b, along, atStart ? 30.0f : 0.0f, atStart ? 0.0f : 30.0f);
    spline.m_nodes.emplace_back(b, along, 30.0f, atStart ? 30.0f : 0.0f);
    spline.RecalculateMapping();
    return spline;
}

}  // namespace

TEST(SplineCoincidentTest, ZeroLengthSegmentsAnswerTheEntryBefore) {
    const ArcLengthSpline<3> atEnd = SplineCoincidentPath(false);
    const auto& mapping = atEnd.GetMapping();
    ASSERT_GE(mapping.size(), 4u);
    const float total = atEnd.GetMaxParameter();
    EXPECT_NEAR(total, 90.0f, 1e-3f);
    EXPECT_EQ(mapping[mapping.size() - 2].distance, mapping.back().distance);
    EXPECT_EQ(atEnd.ParameterFromDistance(total), mapping[mapping.size() - 2].parameter);
    EXPECT_TRUE(std::isfinite(atEnd.ParameterFromDistance(total + 10.0f)));
    EXPECT_EQ(atEnd.GetPointAtDistance(total).x, 90.0f);

    const ArcLengthSpline<3> atStart = SplineCoincidentPath(true);
    EXPECT_EQ(atStart.GetMapping()[0].distance, atStart.GetMapping()[1].distance);
    EXPECT_EQ(atStart.ParameterFromDistance(-5.0f), 0.0f);
    EXPECT_EQ(atStart.ParameterFromDistance(0.0f), 1.0f);
    EXPECT_NEAR(atStart.DistanceToNode(1), 0.0f, 1e-6f);
}
