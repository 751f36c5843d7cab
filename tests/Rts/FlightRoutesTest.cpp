/*
 * Checks how an aircraft's route is joined from arcs and straights: the connection between two
 * poses, the climb before a leg, the half-turn shapes and the lift above the ground. Small helpers
 * build poses and measure slopes, and the expected nodes come from circle geometry. An independent
 * shortest-path length serves as a lower bound for random pairs of poses. Routes come back as
 * plain splines, so a test that needs a length copies the nodes into an arc-length spline and
 * recalculates its mapping first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "AircraftTestSupport.h"
#include "Comun/Geometry.h"
#include "Services/Log.h"
#include "bench/FlightDubins.h"

using aircrafttest::AircraftFixture;

namespace {

// Single precision, to match the route code's floats; the reference lengths below use a longer
// literal because they are doubles.
constexpr float kRoutePi = 3.14159265f;

// Heading counts from +z towards +x: 0 gives (0, 0, 1) and pi / 2 gives (1, 0, 0). The direction
// is level and of length 1, and the one tension serves both sides of the node.
SplineNode<3> RoutePose(float x, float y, float z, float heading, float tension = 0.0f) {
    return SplineNode<3>({x, y, z}, {std::sin(heading), 0.0f, std::cos(heading)}, tension, tension);
}

// Slope of the straight line from a to b (rise over 3D distance).
float RouteSlope(const vector3<float>& a, const vector3<float>& b) { return (b.y - a.y) / (b - a).Length(); }

void RouteExpectNear(const vector3<float>& v, const vector3<float>& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

}  // namespace

// Checks the reference itself before other tests rely on it. The arguments are x, z and heading of
// the start, the same for the end, then the radius. For the U-turn the straight part is 3000 - 2 *
// 300 = 2400 and the two quarters add pi * 300, about 942.5.
TEST(FlightDubinsTest, KnownLengths) {
    EXPECT_NEAR(flightdubins::DubinsLength(0, 0, 0, 0, 1000, 0, 300), 1000.0, 1e-6);
    // A U-turn to the right 3000 m across: two quarter circles and 2400 m straight.
    EXPECT_NEAR(flightdubins::DubinsLength(0, 0, 0, 3000, 0, kRoutePi, 300), 2400.0 + 300.0 * 3.14159265358979, 1e-3);
    // Turning on the spot to the reverse heading 600 m to the side is a half circle.
    EXPECT_NEAR(flightdubins::DubinsLength(0, 0, 0, 600, 0, kRoutePi, 300), 300.0 * 3.14159265358979, 1e-3);
}

TEST_F(AircraftFixture, StartArcRunsRoundTheRightCircleInHeadingSteps) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_NE(bomber, nullptr);
    // The record gets the same radius as the two arguments of the call, so all sources of the
    // radius agree.
    bomber->GetRecord()->radiorot = 300.0f;
    Spline<3> route;
    // The last argument of -1 leaves the choice of connection to the method, which returns the
    // index it took or a negative number if none fits.
    const int chosen = bomber->PuntosRutaAvion(RoutePose(0, 500, 0, 0), RoutePose(3000, 500, 0, kRoutePi), 300, 300, route, -1);
    ASSERT_GE(chosen, 0);
    ASSERT_GT(route.m_nodes.size(), 20u);
    // The right circle of a pose at the origin heading +z is centred at (300, 0); turning right the
    // heading on it grows from 3 pi / 2 by 0.1 a node.
    for (int k = 0; k < 16; ++k) {
        // A quarter turn is 1.571 rad, so steps of 0.1 give nodes 0 to 15, 30 m apart on this
        // circle. Node 0 has sin = -1 and cos = 0, which puts it at the start pose (0, 0).
        const float theta = 1.5f * kRoutePi + 0.1f * static_cast<float>(k);
        const SplineNode<3>& node = route.m_nodes[static_cast<std::size_t>(k)];
        EXPECT_NEAR(node.position.x, 300.0f + 300.0f * std::sin(theta), 0.01f) << k;
        EXPECT_NEAR(node.position.z, 300.0f * std::cos(theta), 0.01f) << k;
        EXPECT_NEAR(node.position.y, 500.0f, 0.01f) << k;
        EXPECT_NEAR(node.direction.x, std::sin(theta + kRoutePi / 2), 1e-4f) << k;
        EXPECT_NEAR(node.direction.z, std::cos(theta + kRoutePi / 2), 1e-4f) << k;
    }
    // The next node already lies on the second circle, centred at (2700, 0). The straight from x =
    // 300 to 2700 has no nodes in between.
    EXPECT_NEAR(route.m_nodes[16].position.x, 2700.0f + 300.0f * std::sin(0.0f), 0.01f);
    ArcLengthSpline<3> measured;
    measured.m_nodes = route.m_nodes;
    measured.RecalculateMapping();
    // About 3342.5 m. The 40 m allow for the arc steps and for the last node, which stops short of
    // the end pose, as the next check shows.
    EXPECT_NEAR(measured.GetMaxParameter(), 2400.0f + 300.0f * kRoutePi, 40.0f);
    EXPECT_NE(route.m_nodes.back().position, (vector3<float>{3000, 500, 0}));
}

TEST_F(AircraftFixture, HeightsFollowTheProfileAndTheSameChoiceRepeats) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_NE(bomber, nullptr);
    const SplineNode<3> start = RoutePose(0, 500, 0, 0), end = RoutePose(1200, 1500, 10000, 0.3f);
    Spline<3> route;
    const int chosen = bomber->PuntosRutaAvion(start, end, 200, 200, route, -1);
    ASSERT_GE(chosen, 0);
    ASSERT_GT(route.m_nodes.size(), 2u);
    EXPECT_NEAR(route.m_nodes.front().position.y, 500.0f, 0.01f);
    EXPECT_NEAR(route.m_nodes.back().position.y, 1500.0f, 0.01f);
    for (std::size_t k = 1; k < route.m_nodes.size(); ++k) {
        // The climb from 500 to 1500 m may pause but not dip; the centimetre is for rounding only.
        EXPECT_GE(route.m_nodes[k].position.y, route.m_nodes[k - 1].position.y - 0.01f) << k;
        EXPECT_NEAR(route.m_nodes[k].direction.Length(), 1.0f, 1e-4f);
    }
    Spline<3> again;
    // Passing the earlier choice back in must give the same connection, node for node. The
    // comparison is exact because the same input runs through the same steps.
    EXPECT_EQ(bomber->PuntosRutaAvion(start, end, 200, 200, again, chosen), chosen);
    ASSERT_EQ(again.m_nodes.size(), route.m_nodes.size());
    for (std::size_t k = 0; k < route.m_nodes.size(); ++k) EXPECT_EQ(again.m_nodes[k].position, route.m_nodes[k].position);
}

TEST_F(AircraftFixture, EndAheadOnTheSameHeadingIsAStraightLine) {
    C_RTSAirUnit* fighter = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(fighter, nullptr);
    Spline<3> route;
    ASSERT_GE(fighter->PuntosRutaAvion(RoutePose(0, 500, 0, 0), RoutePose(0, 800, 4000, 0), 300, 300, route, -1), 0);
    // With the end straight ahead both arcs have no length, so only the two end points remain and
    // the climb of 300 m is spread over the one segment.
    ASSERT_EQ(route.m_nodes.size(), 2u);
    RouteExpectNear(route.m_nodes[0].position, {0, 500, 0});
    RouteExpectNear(route.m_nodes[1].position, {0, 800, 4000});
}

TEST_F(AircraftFixture, BombersClimbInHalfTurnsUntilTheSlopeIsGentle) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    C_RTSAirUnit* fighter = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_TRUE(bomber && fighter);
    fighter->GetRecord()->radiorot = 200.0f;
    Spline<3> leg;
    // The leg starts 2000 m above the aircraft and only 1000 m ahead: a slope of 2000 / 2236,
    // about 0.89.
    leg.m_nodes.push_back(RoutePose(0, 2500, 1000, 0, 200));
    for (C_RTSAirUnit* plane : {bomber, fighter}) {
        ArcLengthSpline<3> route;
        route.m_nodes.push_back(RoutePose(0, 500, 0, 0, 200));
        // JoinPath extends the route from its last node, so the route must already hold the
        // aircraft's own pose.
        plane->JoinPath(route, leg);
        // Half-turn k ends 250 k higher, alternately 340 m to the right and back.
        int turns = 0;
        // Counts the nodes that fit the climbing pattern and stops at the first that does not. The
        // size test comes first so that the index stays in range.
        while (turns + 1 < static_cast<int>(route.m_nodes.size()) &&
               std::fabs(route.m_nodes[static_cast<std::size_t>(turns + 1)].position.y - (500.0f + 250.0f * static_cast<float>(turns + 1))) < 0.01f)
            ++turns;
        if (plane == fighter) {
            EXPECT_EQ(turns, 0);
            continue;
        }
        // After seven half-turns the bomber is at 2250 m and 340 m to the side: 250 / 1085 is
        // about 0.23, still above 0.2. The eighth brings it to 2500 m, level with the leg, and the
        // slope is 0.
        EXPECT_EQ(turns, 8);
        const vector3<float> target = leg.m_nodes[0].position;
        for (int k = 0; k < turns; ++k) EXPECT_GT(RouteSlope(route.m_nodes[static_cast<std::size_t>(k)].position, target), 0.2f);
        EXPECT_LE(RouteSlope(route.m_nodes[static_cast<std::size_t>(turns)].position, target), 0.2f);
        EXPECT_NEAR(route.m_nodes[1].position.x, 340.0f, 0.01f);
        EXPECT_NEAR(route.m_nodes[2].position.x, 0.0f, 0.01f);
    }
}

TEST_F(AircraftFixture, AWideTurnRadiusStopsClimbingAfterSixteenHalfTurns) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_NE(bomber, nullptr);
    bomber->GetRecord()->radiorot = 2600.0f;
    Spline<3> leg;
    leg.m_nodes.push_back(RoutePose(0, 2500, 1000, 0, 2600));
    ArcLengthSpline<3> route;
    route.m_nodes.push_back(RoutePose(0, 500, 0, 0, 2600));
    // The log is shared by the whole program, so the test compares with the count before the call
    // instead of expecting a fixed number.
    const int logged = C_Log::GetInstancePtr()->GetNormalCount();
    bomber->JoinPath(route, leg);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetNormalCount(), logged + 1);
    // Node 16 lies at 500 + 4000 = 4500 m, above the leg's 2500 m: here the limit of sixteen ends
    // the climb.
    EXPECT_NEAR(route.m_nodes[16].position.y, 500.0f + 16 * 250.0f, 0.01f);
    // The route goes on after the last half-turn, so reaching the limit does not leave it
    // unconnected to the leg.
    EXPECT_GT(route.m_nodes.size(), 17u);
}

TEST_F(AircraftFixture, HalfTurnShapes) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_NE(bomber, nullptr);
    Spline<3> shape;
    // The tension of 7 is a marker. The shape must not pass it on but set 0 on the way in and 200
    // on the way out.
    const SplineNode<3> pose = RoutePose(0, 100, 0, 0, 7);
    bomber->TurnRightPath(pose, shape);
    ASSERT_EQ(shape.m_nodes.size(), 2u);
    EXPECT_EQ(shape.m_nodes[1].position, (vector3<float>{400, 100, 0}));
    EXPECT_EQ(shape.m_nodes[1].direction, (vector3<float>{0, 0, -1}));
    EXPECT_EQ(shape.m_nodes[0].tensionIn, 0.0f);
    EXPECT_EQ(shape.m_nodes[0].tensionOut, 200.0f);
    // The same spline is used for all three shapes, so each call has to replace the nodes of the
    // one before.
    bomber->TurnLeftPath(pose, shape);
    EXPECT_EQ(shape.m_nodes[1].position, (vector3<float>{-400, 100, 0}));
    bomber->ClimbingTurnPath(pose, shape);
    // A climbing half-turn is narrower, 340 m instead of 400, and ends 250 m higher: 100 + 250 =
    // 350.
    EXPECT_EQ(shape.m_nodes[1].position, (vector3<float>{340, 350, 0}));
    // The direction is (0, 0.2, 1) brought to length 1: the root of 1 + 0.04 is about 1.02, so y
    // is about 0.196. At the far end z is reversed, about -0.981.
    EXPECT_NEAR(shape.m_nodes[0].direction.y, 0.2f / std::sqrt(1.04f), 1e-6f);
    EXPECT_NEAR(shape.m_nodes[1].direction.z, -1.0f / std::sqrt(1.04f), 1e-6f);
}

TEST_F(AircraftFixture, PathsAreLiftedClearOfTheGround) {
    C_RTSAirUnit* fighter = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_TRUE(fighter && bomber);
    // Both paths start at height 5, so the fighter's is raised to 10 and the level bomber's to
    // 100.
    for (auto [plane, lift] : {std::pair{fighter, 5.0f}, std::pair{bomber, 95.0f}}) {
        ArcLengthSpline<3> path;
        path.m_nodes.push_back(RoutePose(0, 5, 0, kRoutePi / 2, 100));
        path.m_nodes.push_back(RoutePose(600, 5, 0, kRoutePi / 2, 100));
        path.RecalculateMapping();
        EXPECT_NEAR(plane->RaiseAboveTerrain(path), lift, 1e-3f);
        // The whole path moves by one amount, which keeps its shape and slopes.
        for (const SplineNode<3>& node : path.m_nodes) EXPECT_NEAR(node.position.y, 5.0f + lift, 1e-3f);
        // A second call finds the clearance already met and adds nothing, so repeated calls do not
        // push the path ever higher.
        EXPECT_NEAR(plane->RaiseAboveTerrain(path), 0.0f, 1e-3f);
    }
    // A path without nodes must give 0 and not be measured.
    ArcLengthSpline<3> empty;
    EXPECT_EQ(fighter->RaiseAboveTerrain(empty), 0.0f);
}

// The laid routes are never shorter than the shortest path a radius allows (less 1 % for the arcs'
// node spacing); fighters lay coarse arcs, bombers fine ones.
TEST_F(AircraftFixture, RoutesAreAtLeastTheShortestTurningPath) {
    C_RTSAirUnit* fighter = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    ASSERT_TRUE(fighter && bomber);
    // A fixed seed repeats the same poses from run to run, so the index printed with a failure
    // leads back to its case.
    std::mt19937 random(44104);
    std::uniform_real_distribution<float> place(-5000.0f, 5000.0f), height(200.0f, 900.0f), heading(0.0f, 2 * kRoutePi);
    int none = 0;
    for (int i = 0; i < 1000; ++i) {
        C_RTSAirUnit* plane = i % 2 ? fighter : bomber;
        // Each aircraft's own radius goes into both the route and the reference; with different
        // radii the bound would mean nothing.
        const float radius = plane->GetTurnRadius();
        const SplineNode<3> start = RoutePose(place(random), height(random), place(random), heading(random));
        const SplineNode<3> end = RoutePose(place(random), height(random), place(random), heading(random));
        Spline<3> route;
        if (plane->PuntosRutaAvion(start, end, radius, radius, route, -1) < 0) {
            ++none;
            continue;
        }
        ArcLengthSpline<3> measured;
        measured.m_nodes = route.m_nodes;
        measured.RecalculateMapping();
        // The nodes may stop short of the end pose, so the remaining gap is added as a straight
        // line before comparing.
        const double length = measured.GetMaxParameter() + (end.position - route.m_nodes.back().position).Length();
        // The reference is measured on the ground plane and leaves out the change of height, which
        // can only make the real route longer.
        const double shortest = flightdubins::DubinsLength(start.position.x, start.position.z, VectorAngleY(start.direction),
                                                           end.position.x, end.position.z, VectorAngleY(end.direction), radius);
        EXPECT_GE(length, shortest * 0.99) << i;
        EXPECT_NEAR(route.m_nodes.front().position.y, start.position.y, 0.01f);
    }
    // With a real turning radius each of the 1000 pairs must have a connection; the counter keeps
    // skipped cases from passing unseen.
    EXPECT_EQ(none, 0);
}

// Without a turning radius no connection qualifies: the route keeps the aircraft's own point and
// runs straight on to the leg instead of losing it.
TEST_F(AircraftFixture, NoConnectionKeepsTheRoutesEndAndGoesStraightOn) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    plane->GetRecord()->radiorot = 0.0f;
    Spline<3> leg;
    leg.m_nodes.push_back(RoutePose(900, 300, 900, 1.0f));
    ArcLengthSpline<3> route;
    route.m_nodes.push_back(RoutePose(0, 300, 0, 0));
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    plane->JoinPath(route, leg);
    // This case counts as an error in the log, unlike the climbing limit, which adds a normal
    // line.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 1);
    EXPECT_EQ(plane->GetRouteChoice(), -1);
    // Exactly two nodes: the aircraft's own point and the start of the leg, with no arc between
    // them.
    ASSERT_EQ(route.m_nodes.size(), 2u);
    RouteExpectNear(route.m_nodes[0].position, {0, 300, 0});
    RouteExpectNear(route.m_nodes[1].position, {900, 300, 900});
}
