#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Comun/Spline.h"
#include "Comun/Vector.h"
#include "LogCapture.h"

namespace {

using SplineV2 = vector2<float>;
using SplineV3 = vector3<float>;

// The same straight curve in space and in the plane: from the origin along x, `length` long, its
// directions on the chord and its tensions a third of it.
template <int N>
SplineVector<N> SplineTestPoint(float x, float y) {
    if constexpr (N == 3)
        return {x, y, 0.0f};
    else
        return {x, y};
}

template <int N>
void SplineTestStraight(Spline<N>& spline, float length) {
    const float third = length / 3.0f;
    spline.m_nodes.clear();
    spline.m_nodes.emplace_back(SplineTestPoint<N>(0, 0), SplineTestPoint<N>(1, 0), third, third);
    spline.m_nodes.emplace_back(SplineTestPoint<N>(length, 0), SplineTestPoint<N>(1, 0), third, third);
}

template <int N>
float SplineTestDistance(const SplineVector<N>& a, const SplineVector<N>& b) {
    return (a - b).Length();
}

template <int N>
void SplineTestExpectNear(const SplineVector<N>& actual, const SplineVector<N>& expected, float tolerance) {
    EXPECT_LE(SplineTestDistance<N>(actual, expected), tolerance);
}

// Quarter arcs of a circle of radius r in the xz plane (N = 3) or the plane (N = 2), with the
// control distance of the usual cubic approximation of a quarter circle.
template <int N>
void SplineTestCircle(Spline<N>& spline, float r, int quarters) {
    const float pull = r * 0.5522847f;
    spline.m_nodes.clear();
    for (int i = 0; i <= quarters; ++i) {
        const float a = static_cast<float>(i) * 1.5707964f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        spline.m_nodes.emplace_back(SplineTestPoint<N>(r * c, r * s), SplineTestPoint<N>(-s, c), pull, pull);
    }
}

template <int N>
void SplineTestStraightCase() {
    SCOPED_TRACE(N);
    ArcLengthSpline<N> spline;
    SplineTestStraight(spline, 120.0f);
    // Exact at the nodes, the midpoint at the half parameter.
    EXPECT_EQ(spline.Spline<N>::GetPoint(0.0f), SplineTestPoint<N>(0, 0));
    EXPECT_EQ(spline.Spline<N>::GetPoint(1.0f), SplineTestPoint<N>(120, 0));
    SplineTestExpectNear<N>(spline.Spline<N>::GetPoint(0.5f), SplineTestPoint<N>(60, 0), 1e-4f);

    spline.RecalculateMapping();
    // trunc(120 / 60) + 3 samples, then the closing entry.
    ASSERT_EQ(spline.GetMapping().size(), 6u);
    EXPECT_NEAR(spline.GetMaxParameter(), 120.0f, 1e-4f);
    EXPECT_EQ(spline.GetMinParameter(), 0.0f);
    EXPECT_EQ(spline.ParameterFromDistance(spline.GetMaxParameter()), 1.0f);
    EXPECT_NEAR(spline.ParameterFromDistance(60.0f), 0.5f, 1e-5f);
    // Walking by distance on an evenly weighted straight curve covers the distance exactly.
    for (float s : {0.0f, 7.5f, 33.0f, 60.0f, 101.25f, 120.0f})
        SplineTestExpectNear<N>(spline.GetPoint(s), SplineTestPoint<N>(s, 0), 2e-4f);
    ASSERT_EQ(spline.GetNodeDistances().size(), 2u);
    EXPECT_EQ(spline.DistanceToNode(0), 0.0f);
    EXPECT_EQ(spline.DistanceToNode(1), spline.GetMaxParameter());
}

template <int N>
void SplineTestCircleCase() {
    SCOPED_TRACE(N);
    const float r = 1000.0f;
    ArcLengthSpline<N> spline;
    SplineTestCircle(spline, r, 4);
    spline.RecalculateMapping();
    const float length = 2.0f * 3.1415927f * r;
    EXPECT_NEAR(spline.GetMaxParameter(), length, length * 1e-3f);
    // Each quarter node lies a quarter of the way round.
    for (unsigned k = 0; k <= 4; ++k) EXPECT_NEAR(spline.DistanceToNode(k), length * 0.25f * k, length * 1e-3f);
    // Points along the curve stay on the circle and the one a distance on is that far round.
    for (float s = 0.0f; s < length; s += 250.0f) {
        const SplineVector<N> p = spline.GetPointAtDistance(s);
        EXPECT_NEAR(p.Length(), r, r * 1e-3f);
        const float a = s / r;
        SplineTestExpectNear<N>(p, SplineTestPoint<N>(r * std::cos(a), r * std::sin(a)), r * 3e-3f);
    }
}

template <int N>
void SplineTestMonotoneCase() {
    SCOPED_TRACE(N);
    ArcLengthSpline<N> spline;
    // Uneven segments and tensions, turning both ways.
    spline.m_nodes.emplace_back(SplineTestPoint<N>(0, 0), SplineTestPoint<N>(1, 0), 30.0f, 30.0f);
    spline.m_nodes.emplace_back(SplineTestPoint<N>(200, 80), SplineTestPoint<N>(1, 1), 90.0f, 20.0f);
    spline.m_nodes.emplace_back(SplineTestPoint<N>(400, -300), SplineTestPoint<N>(0.5f, -1), 60.0f, 150.0f);
    spline.m_nodes.emplace_back(SplineTestPoint<N>(900, -310), SplineTestPoint<N>(1, 0.2f), 200.0f, 200.0f);
    spline.RecalculateMapping();
    const std::vector<SplineMappingEntry>& table = spline.GetMapping();
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GE(table[i].distance, table[i - 1].distance);
        EXPECT_GT(table[i].parameter, table[i - 1].parameter);
    }
    const float total = spline.GetMaxParameter();
    float previous = spline.ParameterFromDistance(0.0f);
    EXPECT_EQ(previous, 0.0f);
    for (float s = 1.0f; s <= total; s += 1.0f) {
        const float t = spline.ParameterFromDistance(s);
        EXPECT_GT(t, previous) << "at " << s;
        previous = t;
    }
    EXPECT_EQ(spline.ParameterFromDistance(total), 3.0f);
    // Each entry's distance is the arc length up to its parameter, a little short of it since
    // chords stand for the arc between samples.
    std::size_t entry = 0;
    float arc = 0.0f;
    SplineVector<N> last = spline.Spline<N>::GetPoint(0.0f);
    for (int i = 1; i <= 3 * 4000 && entry < table.size(); ++i) {
        const float t = static_cast<float>(i) / 4000.0f;
        const SplineVector<N> p = spline.Spline<N>::GetPoint(t);
        arc += SplineTestDistance<N>(p, last);
        last = p;
        for (; entry < table.size() && table[entry].parameter <= t; ++entry) {
            EXPECT_LE(table[entry].distance, arc + 0.01f) << "entry " << entry;
            EXPECT_GE(table[entry].distance, arc * 0.99f - 2.0f) << "entry " << entry;
        }
    }
    EXPECT_EQ(entry, table.size());
    // The node distances are the table's entries at the node parameters.
    for (unsigned k = 0; k < 4; ++k) {
        SplineTestExpectNear<N>(spline.GetPoint(spline.DistanceToNode(k)), spline.m_nodes[k].position, 1e-2f);
    }
}

template <int N>
void SplineTestClampCase() {
    SCOPED_TRACE(N);
    ArcLengthSpline<N> spline;
    SplineTestStraight(spline, 300.0f);
    spline.m_nodes.emplace_back(SplineTestPoint<N>(300, 300), SplineTestPoint<N>(0, 1), 100.0f, 100.0f);
    spline.RecalculateMapping();
    const float total = spline.GetMaxParameter();
    const SplineVector<N> start = spline.m_nodes.front().position;
    const SplineVector<N> end = spline.m_nodes.back().position;
    for (float s : {-1e6f, -250.0f, -0.001f, 0.0f}) EXPECT_EQ(spline.GetPointAtDistanceClamped(s), start) << s;
    for (float s : {total, total + 0.001f, total + 40.0f, 1e9f}) EXPECT_EQ(spline.GetPointAtDistanceClamped(s), end) << s;
    SplineTestExpectNear<N>(spline.GetPointAtDistanceClamped(total * 0.5f), spline.GetPointAtDistance(total * 0.5f),
                            0.0f);
    // The unclamped form goes on along the end directions, one parameter unit a metre.
    const SplineVector<N> before = spline.GetPointAtDistance(-25.0f);
    EXPECT_LT(before.x, 0.0f);
    EXPECT_GT(before.x, -1.0f);
    EXPECT_EQ(before.y, 0.0f);
    const SplineVector<N> beyond = spline.GetPointAtDistance(total + 40.0f);
    EXPECT_NEAR(beyond.x, 300.0f, 1e-3f);
    EXPECT_GT(beyond.y, 300.0f);
    EXPECT_LT(beyond.y, 301.0f);
    // Without a table the clamped form has only the first node to give.
    ArcLengthSpline<N> single;
    single.m_nodes.emplace_back(SplineTestPoint<N>(5, 6), SplineTestPoint<N>(1, 0), 1.0f, 1.0f);
    single.RecalculateMapping();
    EXPECT_EQ(single.GetPointAtDistanceClamped(-3.0f), SplineTestPoint<N>(5, 6));
    EXPECT_EQ(single.GetPointAtDistanceClamped(30.0f), SplineTestPoint<N>(5, 6));
    EXPECT_EQ(ArcLengthSpline<N>().GetPointAtDistanceClamped(1.0f), SplineTestPoint<N>(0, 0));
}

template <int N>
void SplineTestEditCase() {
    SCOPED_TRACE(N);
    ArcLengthSpline<N> spline;
    SplineTestStraight(spline, 120.0f);
    spline.RecalculateMapping();
    EXPECT_NEAR(spline.GetMaxParameter(), 120.0f, 1e-3f);

    // Appending a node lengthens the curve once the table is rebuilt.
    spline.m_nodes.emplace_back(SplineTestPoint<N>(240, 0), SplineTestPoint<N>(1, 0), 40.0f, 40.0f);
    EXPECT_NEAR(spline.GetMaxParameter(), 120.0f, 1e-3f);
    spline.RecalculateMapping();
    EXPECT_NEAR(spline.GetMaxParameter(), 240.0f, 1e-3f);
    EXPECT_NEAR(spline.DistanceToNode(1), 120.0f, 1e-3f);

    // Moving a node and rebuilding answers for the new list.
    spline.m_nodes[2].position = SplineTestPoint<N>(360, 0);
    spline.m_nodes[1].tensionOut = 80.0f;
    spline.m_nodes[2].tensionIn = 80.0f;
    spline.RecalculateMapping();
    EXPECT_NEAR(spline.GetMaxParameter(), 360.0f, 1e-3f);
    SplineTestExpectNear<N>(spline.GetPoint(300.0f), SplineTestPoint<N>(300, 0), 1e-2f);

    // Handing a locally built list over by swapping, as route builders do.
    ArcLengthSpline<N> local;
    SplineTestStraight(local, 60.0f);
    spline.m_nodes.swap(local.m_nodes);
    spline.RecalculateMapping();
    EXPECT_NEAR(spline.GetMaxParameter(), 60.0f, 1e-3f);
    EXPECT_EQ(spline.GetNodeDistances().size(), 2u);

    // Truncating below two nodes empties both tables.
    spline.m_nodes.resize(1);
    spline.RecalculateMapping();
    EXPECT_TRUE(spline.GetMapping().empty());
    EXPECT_TRUE(spline.GetNodeDistances().empty());
    EXPECT_EQ(spline.GetMaxParameter(), 0.0f);
    // A copy is a value of its own.
    ArcLengthSpline<N> copy = spline;
    copy.m_nodes.clear();
    EXPECT_EQ(spline.m_nodes.size(), 1u);
}

// Nodes on the x axis pointing along it, each segment evenly weighted.
void SplineTestAlongX(Spline<3>& spline, const std::vector<float>& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const float chord = i + 1 < xs.size() ? xs[i + 1] - xs[i] : xs[i] - xs[i - 1];
        const float before = i > 0 ? xs[i] - xs[i - 1] : chord;
        spline.m_nodes.emplace_back(SplineV3{xs[i], 0, 0}, SplineV3{1, 0, 0}, chord / 3.0f, before / 3.0f);
    }
}

}  // namespace

TEST(SplineTest, StraightCurveLengthIsExactInSpaceAndPlane) {
    SplineTestStraightCase<3>();
    SplineTestStraightCase<2>();
}

TEST(SplineTest, CircleLengthMatchesItsCircumference) {
    SplineTestCircleCase<3>();
    SplineTestCircleCase<2>();
}

TEST(SplineTest, DistanceToParameterIsMonotone) {
    SplineTestMonotoneCase<3>();
    SplineTestMonotoneCase<2>();
}

TEST(SplineTest, ClampedPointStopsAtTheEnds) {
    SplineTestClampCase<3>();
    SplineTestClampCase<2>();
}

TEST(SplineTest, EditedNodesAnswerAfterRecalculating) {
    SplineTestEditCase<3>();
    SplineTestEditCase<2>();
}

// Past either end the curve runs straight along the end direction.
TEST(SplineTest, ParametersOutsideTheNodesExtrapolate) {
    Spline<3> spline;
    const SplineV3 first{10, 0, 0};
    const SplineV3 last{40, 5, 20};
    spline.m_nodes.emplace_back(first, SplineV3{3, 0, 4}, 5.0f, 5.0f);
    spline.m_nodes.emplace_back(SplineV3{20, 2, 10}, SplineV3{0, 1, 0}, 5.0f, 5.0f);
    spline.m_nodes.emplace_back(last, SplineV3{0, 0, 2}, 5.0f, 5.0f);
    EXPECT_EQ(spline.GetPoint(2.0f), last);
    EXPECT_EQ(spline.GetPoint(4.0f), (SplineV3{40, 5, 22}));
    SplineTestExpectNear<3>(spline.GetPoint(-3.0f), SplineV3{10 - 1.8f, 0, -2.4f}, 1e-5f);
    EXPECT_EQ(spline.GetTangent(-1.0f), (SplineV3{0.6f, 0, 0.8f}));
    EXPECT_EQ(spline.GetTangent(2.5f), (SplineV3{0, 0, 1}));
    EXPECT_EQ(spline.GetSecondDerivative(-0.5f), SplineV3{});
    EXPECT_EQ(spline.GetThirdDerivative(2.5f), SplineV3{});
    EXPECT_EQ(Spline<3>().GetPoint(1.0f), SplineV3{});
}

TEST(SplineTest, MaxParameterCountsSegments) {
    Spline<2> spline;
    EXPECT_EQ(spline.GetMaxParameter(), 0.0f);
    spline.m_nodes.emplace_back(SplineV2{0, 0}, SplineV2{1, 0}, 1.0f, 1.0f);
    EXPECT_EQ(spline.GetMaxParameter(), 0.0f);
    for (int i = 1; i < 5; ++i) spline.m_nodes.emplace_back(SplineV2{float(i), 0}, SplineV2{1, 0}, 1.0f, 1.0f);
    EXPECT_EQ(spline.GetMaxParameter(), 4.0f);
}

// The derivatives are those of the Bezier segment: compared with central differences.
TEST(SplineTest, DerivativesMatchDifferences) {
    Spline<3> spline;
    spline.m_nodes.emplace_back(SplineV3{0, 0, 0}, SplineV3{1, 1, 0}, 4.0f, 3.0f);
    spline.m_nodes.emplace_back(SplineV3{10, -3, 2}, SplineV3{0, 0, 1}, 6.0f, 2.0f);
    spline.m_nodes.emplace_back(SplineV3{12, 5, 9}, SplineV3{-1, 0, 0}, 1.0f, 5.0f);
    const float h = 1e-2f;
    for (float t : {0.1f, 0.5f, 0.9f, 1.3f, 1.8f}) {
        SCOPED_TRACE(t);
        const SplineV3 numeric = (spline.GetPoint(t + h) - spline.GetPoint(t - h)) / (2.0f * h);
        SplineTestExpectNear<3>(spline.GetTangent(t), numeric, 2e-2f);
        const SplineV3 numeric2 = (spline.GetTangent(t + h) - spline.GetTangent(t - h)) / (2.0f * h);
        SplineTestExpectNear<3>(spline.GetSecondDerivative(t), numeric2, 2e-2f);
        const SplineV3 numeric3 = (spline.GetSecondDerivative(t + h) - spline.GetSecondDerivative(t - h)) / (2.0f * h);
        SplineTestExpectNear<3>(spline.GetThirdDerivative(t), numeric3, 5e-2f);
    }
    // The curve leaves a node along 3 x tension x direction.
    SplineTestExpectNear<3>(spline.GetTangent(0.0f), SplineV3{1, 1, 0} * (12.0f / std::sqrt(2.0f)), 1e-4f);
    SplineTestExpectNear<3>(spline.GetTangent(1.0f), SplineV3{0, 0, 18}, 1e-4f);
    SplineTestExpectNear<3>(spline.GetTangent(2.0f), SplineV3{-15, 0, 0}, 1e-4f);
}

TEST(SplineTest, NodesNormaliseTheirDirection) {
    SplineNode<3> node(SplineV3{1, 2, 3}, SplineV3{3, 0, 4}, 2.0f, 5.0f);
    EXPECT_EQ(node.position, (SplineV3{1, 2, 3}));
    EXPECT_NEAR(node.direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(node.direction.z, 0.8f, 1e-6f);
    EXPECT_EQ(node.tensionOut, 2.0f);
    EXPECT_EQ(node.tensionIn, 5.0f);
    node.SetDirection(SplineV3{0, 0.0000005f, 0});
    EXPECT_EQ(node.direction, (SplineV3{0, 0, 1}));
    SplineNode<2> flat(SplineV2{0, 0}, SplineV2{0, 0}, 1.0f, 1.0f);
    EXPECT_EQ(flat.direction, (SplineV2{1, 0}));
    flat.SetDirection(SplineV2{0, -7});
    EXPECT_EQ(flat.direction, (SplineV2{0, -1}));
}

TEST(SplineTest, NormalizeTakesTheFallbackForTinyVectors) {
    SplineV3 v{3, 0, 4};
    EXPECT_TRUE(Normalize(v, SplineV3{0, 0, 1}));
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.z, 0.8f, 1e-6f);
    SplineV3 tiny{0, 0.0000005f, 0};
    EXPECT_FALSE(Normalize(tiny, SplineV3{0, 0, 2}));
    EXPECT_EQ(tiny, (SplineV3{0, 0, 2}));
    SplineV3 edge{0, 1e-6f, 0};
    EXPECT_FALSE(Normalize(edge, SplineV3{1, 0, 0}));
}

// One node: the distance is the parameter, a straight line along the direction.
TEST(SplineTest, SingleNodeWalksAlongItsDirection) {
    ArcLengthSpline<3> spline;
    spline.m_nodes.emplace_back(SplineV3{5, 10, 5}, SplineV3{0, 0, 1}, 1.0f, 1.0f);
    spline.RecalculateMapping();
    EXPECT_EQ(spline.GetPoint(50.0f), (SplineV3{5, 10, 55}));
    EXPECT_EQ(spline.ParameterFromDistance(12.5f), 12.5f);
    EXPECT_EQ(spline.GetMaxParameter(), 0.0f);
}

TEST(SplineTest, SuspiciousSegmentIsLoggedAndCapped) {
    testsupport::LogCapture capture;
    ArcLengthSpline<3> spline;
    SplineTestAlongX(spline, {0.0f, 30.0f, 100030.0f});
    spline.RecalculateMapping();
    // 3 samples for the short segment, 1000 for the long one, and the closing entry.
    EXPECT_EQ(spline.GetMapping().size(), 3u + 1000u + 1u);
    EXPECT_NEAR(spline.GetMaxParameter(), 100030.0f, 1.0f);
    const std::string text = capture.Text();
    // The total so far stops at the short segment's last sample, two thirds along it.
    EXPECT_EQ(capture.Count("Nodo sospechoso de Spline :20\n"), 1u) << text;
    EXPECT_NE(text.find("ArcLengthSpline<3>::RecalculateMapping"), std::string::npos) << text;

    // A broken node does not reach the sample count as a number.
    ArcLengthSpline<2> broken;
    broken.m_nodes.emplace_back(SplineV2{0, 0}, SplineV2{1, 0}, 1.0f, 1.0f);
    broken.m_nodes.emplace_back(SplineV2{std::nanf(""), 0}, SplineV2{1, 0}, 1.0f, 1.0f);
    broken.RecalculateMapping();
    EXPECT_EQ(broken.GetMapping().size(), 1001u);
    EXPECT_EQ(capture.Count("ArcLengthSpline<2>::RecalculateMapping"), 1u);
}

TEST(SplineTest, NodeOutOfRangeGivesTheLastOne) {
    testsupport::LogCapture capture;
    ArcLengthSpline<3> spline;
    SplineTestAlongX(spline, {0.0f, 30.0f, 60.0f});
    spline.RecalculateMapping();
    EXPECT_EQ(capture.Count("out of bounds"), 0u);
    EXPECT_EQ(spline.DistanceToNode(7), spline.DistanceToNode(2));
    EXPECT_EQ(spline.DistanceToNode(static_cast<unsigned>(-1)), spline.GetMaxParameter());
    EXPECT_EQ(capture.Count("DistanceToNode asked for a node out of bounds, we try to save the situation with the "
                            "highest one."),
              2u);
    EXPECT_EQ(ArcLengthSpline<3>().DistanceToNode(0), 0.0f);
}
