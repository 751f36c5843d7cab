/*
 * Flies aircraft through take-off, landing, attack runs and point flights, and compares the laid
 * path, the flight phase and its distances with figures worked out by hand. The fixture supplies
 * the base, the manager and the aircraft. TakeOff comes first in these flights, because landing,
 * runs and camera hand-over are checked on a plane that already has a route. A manoeuvre replaces
 * the path, so the tests read its end node and phase distance straight afterwards. The last two
 * tests install a recording camera through a global pointer and take it back before the recorder
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AircraftTestSupport.h"
#include "Rts/BattleKeyServices.h"

using aircrafttest::AircraftFixture;

namespace {

// Compares axis by axis, so a failure names the axis that is off. The default of 5 cm absorbs
// float rounding in positions; checks of unit directions pass a much smaller tolerance.
void ManoeuvreExpectNear(const vector3<float>& v, const vector3<float>& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

// Only looks through the events the AI model holds and removes none, so a test may ask again.
bool ManoeuvreHasEvent(const C_RTSAirUnit& plane, int type) {
    const auto& events = plane.GetAIModel()->GetEvents();
    return std::any_of(events.begin(), events.end(), [type](const AI::Event& e) { return e.type == type; });
}

}  // namespace

TEST_F(AircraftFixture, TakeOffRisesFromTheBaseOnce) {
    home->SetPosition({10.0f, 0.0f, 32.0f});
    struct Row {
        int model;
        float lift;
    };
    for (const Row row : {Row{aircrafttest::kFighterModel, 200}, Row{aircrafttest::kTacticalBomberModel, 300},
                          Row{aircrafttest::kLevelBomberModel, 100}, Row{aircrafttest::kAirTransportModel, 100}}) {
        SCOPED_TRACE(row.model);
        C_RTSAirUnit* plane = AircraftAdd(row.model);
        ASSERT_NE(plane, nullptr);
        // Read before TakeOff, because both height checks are measured from this point.
        const vector3<float> base = plane->GetBasePoint();
        plane->TakeOff();
        SCOPED_TRACE("position");
        // The aircraft appears one lift above its base and its route starts at two. A fighter with
        // lift 200 is placed 200 m up, and its first node lies at 400 m.
        ManoeuvreExpectNear(plane->GetPositionVector(), base + vector3<float>{0, row.lift, 0});
        SCOPED_TRACE("route");
        ManoeuvreExpectNear(plane->GetPath().m_nodes.front().position, base + vector3<float>{0, 2 * row.lift, 0});
        EXPECT_TRUE(plane->IsInMap());
        EXPECT_EQ(plane->GetState(), UNIT_STATE_IDLE);
        // Shown, at opacity 0: the fade brings it in.
        EXPECT_FALSE(plane->IsAirborne());
        EXPECT_EQ(plane->GetOpacity(), 0.0f);
        EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ROUTE);
        // On a plain route the phase lasts to the very end of the path, so the two numbers must be
        // equal, not just close.
        EXPECT_EQ(plane->GetPhaseDistance(), plane->GetPath().GetMaxParameter());
        EXPECT_EQ(plane->GetPathDistance(), 0.0f);
        EXPECT_NEAR(plane->GetCurrentSpeed(), 100.0f * 0.7f, 1e-3f);
        EXPECT_TRUE(ManoeuvreHasEvent(*plane, AI::Event::TAKEN_OFF));
        // The route ends at 200 m near the map centre, in the aircraft's squadron place.
        EXPECT_NEAR(plane->GetPath().m_nodes.back().position.y, 200.0f, 0.05f);

        // A copy, not a reference: a second TakeOff that laid a new path would otherwise be
        // compared with itself.
        const std::vector<SplineNode<3>> nodes = plane->GetPath().m_nodes;
        const vector3<float> where = plane->GetPositionVector();
        // Taking off again must change nothing. The nodes and the position are compared exactly,
        // since nothing should be computed anew.
        plane->TakeOff();
        ASSERT_EQ(plane->GetPath().m_nodes.size(), nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) EXPECT_EQ(plane->GetPath().m_nodes[k].position, nodes[k].position);
        EXPECT_EQ(plane->GetPositionVector(), where);
    }
}

TEST_F(AircraftFixture, TheModelFacesAlongTheRoute) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    // The path's direction is normalised first, because a row of a pure rotation matrix has length
    // 1.
    vector3<float> forward = plane->GetPathDirection(0.0f);
    forward.SafeNormalize();
    T_AffineParts parts;
    parts.q = plane->GetModelRotation();
    // The rows of this matrix are the model's axes in world space, so their y parts tell the
    // attitude: m12 for the wings, m22 for the up axis and m32 for the nose.
    const T_Matrix44 m = ComposeAffineMatrix(parts);
    // The nose (+z) of the model: the third row of its matrix.
    ManoeuvreExpectNear({m.m31, m.m32, m.m33}, forward, 1e-4f);
    // Its up (+y) stays above the horizon and its wings (+x) level.
    EXPECT_GT(m.m22, 0.0f);
    EXPECT_NEAR(m.m12, 0.0f, 1e-4f);
}

TEST_F(AircraftFixture, LeavingHeadsHomeUnlessParked) {
    home->SetPosition({10.0f, 0.0f, 32.0f});
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    // Land on a parked aircraft must be ignored, so the node count is kept to show that no new
    // path was laid.
    const std::size_t parkedNodes = plane->GetPath().m_nodes.size();
    plane->Land();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
    EXPECT_EQ(plane->GetPath().m_nodes.size(), parkedNodes);
    plane->TakeOff();
    plane->Land();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_LEAVING);
    // The leaving phase ends 500 m before the path does: on a path 3000 m long it would end at
    // 2500.
    EXPECT_NEAR(plane->GetPhaseDistance(), plane->GetPath().GetMaxParameter() - 500.0f, 1e-3f);
    EXPECT_NEAR(plane->GetPath().m_nodes.back().position.y, 300.0f, 0.05f);
    EXPECT_EQ(plane->GetPathDistance(), 0.0f);
}

TEST_F(AircraftFixture, LevelRunsLieOneHundredMetresUpAlongTheirHeading) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kLevelBomberModel);
    C_RTSAirUnit* transport = AircraftAdd(aircrafttest::kAirTransportModel);
    ASSERT_TRUE(bomber && transport);
    for (C_RTSAirUnit* plane : {bomber, transport}) {
        plane->TakeOff();
        // Target and heading are both set before LayAttackRun, which lays the run from them.
        plane->SetTargetPoint({3000.0f, 0.0f, 2000.0f});
        plane->SetDirBombing(0.0f);
        plane->LayAttackRun();
        EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_RUN_IN);
        EXPECT_EQ(plane->GetApproachAngle(), C_RTSAirUnit::kNoAngle);
        // Heading 0 runs along +x: the run ends 250 m past the target.
        const std::vector<SplineNode<3>>& nodes = plane->GetPath().m_nodes;
        ManoeuvreExpectNear(nodes.back().position, {3250.0f, 100.0f, 2000.0f});
        ManoeuvreExpectNear(nodes.back().direction, {1, 0, 0}, 1e-5f);
        // The phase lasts up to the last node but one, where the final straight begins. With 12
        // nodes that is node 10, and the stretch from node 10 to node 11 is the run over the
        // target.
        EXPECT_NEAR(plane->GetPhaseDistance(), plane->GetPath().DistanceToNode(static_cast<unsigned>(nodes.size() - 2)), 1e-3f);
        // The run's start: 600 m before the target for bombs, 300 m for paratroopers.
        const vector3<float> start = plane->GetPathPosition(plane->GetPhaseDistance());
        // (the connection's last node, at most one arc step before it)
        EXPECT_NEAR(start.x, plane == bomber ? 2400.0f : 2700.0f, 25.0f);
        // The upper limit is tight while the check above allows 25 m: the run may begin a little
        // early, by up to one arc step, but not late. With the target at x = 3000 that gives 3000
        // - 600 = 2400 and 3000 - 300 = 2700.
        EXPECT_LE(start.x, plane == bomber ? 2400.5f : 2700.5f);
        EXPECT_NEAR(start.y, 100.0f, 0.5f);
    }
}

TEST_F(AircraftFixture, TacticalBomberTooCloseDivesAQuarterToTheLeft) {
    C_RTSAirUnit* bomber = AircraftAdd(aircrafttest::kTacticalBomberModel);
    ASSERT_NE(bomber, nullptr);
    // The turn radius is set before TakeOff, so the take-off route and the attack are laid with
    // the same value.
    bomber->GetRecord()->radiorot = 400.0f;
    bomber->TakeOff();
    const vector3<float> p = bomber->GetPathPosition(0.0f);
    // Only 100 m ahead on the ground, while the route of a tactical bomber starts two lifts of 300
    // m up. That is far too steep for a straight dive.
    const vector3<float> target{p.x + 100.0f, 0.0f, p.z};
    bomber->SetTargetPoint(target);
    bomber->LayAttackRun();
    EXPECT_EQ(bomber->GetFlightPhase(), C_RTSAirUnit::ACTION_ATTACK);
    // v = (100, -600, 0) turned a quarter: (0, 0, 100); the pull-out ends 500 m on, 350 m up.
    ManoeuvreExpectNear(bomber->GetPath().m_nodes.back().position, target + vector3<float>{0, 350, 500});
    // The dive phase ends 100 m above the target, before the pull-out to 350 m.
    ManoeuvreExpectNear(bomber->GetPathPosition(bomber->GetPhaseDistance()), target + vector3<float>{0, 100, 0});
}

TEST_F(AircraftFixture, FlyingToAPointEndsThePhaseAtTheRoutesEnd) {
    C_RTSAirUnit* plane = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    // A height of 350 differs from the 200 m at which a take-off route ends, so the last check
    // shows that the point's own height is used.
    plane->SetTargetPoint({-2000.0f, 350.0f, 3000.0f});
    plane->FlyToTarget();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ROUTE);
    EXPECT_EQ(plane->GetPhaseDistance(), plane->GetPath().GetMaxParameter());
    EXPECT_NEAR(plane->GetPath().m_nodes.back().position.y, 350.0f, 0.05f);
}

namespace {

// The camera as the battle sees it: following one unit in mode 3, told where to go next.
class FollowedAircraftCameraKeys : public IBattleKeyServices {
public:
    int GetCameraMode() const override { return mode; }
    const void* GetFollowedUnit() const override { return followed; }
    // Keeps the unit only as an address to compare, and reports success so that the caller takes
    // the camera as handed over.
    bool FollowWithCamera(CRTSBaseObject* unit) override {
        followed = unit;
        ++follows;
        return true;
    }
    // Changes the mode and forgets the unit, so a test can tell a return to the earlier mode from
    // a hand-over to another aircraft.
    void RestorePreviousCameraMode() override {
        mode = 0;
        followed = nullptr;
        ++restores;
    }
    int mode = 3;
    const void* followed = nullptr;
    // Tests set the followed unit directly, so these counters hold only the calls made by the
    // aircraft code.
    int follows = 0, restores = 0;
};

}  // namespace

// A followed aircraft destroyed while no other aircraft flies gives the camera back its earlier
// mode (a parked one is no camera target); an aircraft the camera does not follow changes nothing.
TEST_F(AircraftFixture, TheCameraLeavesAFollowedAircraftForTheNextOneOrItsEarlierMode) {
    FollowedAircraftCameraKeys keys;
    SetBattleKeyServices(&keys);
    C_RTSAirUnit* flying = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* other = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* parked = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_TRUE(flying && other && parked);
    flying->TakeOff();
    other->TakeOff();
    // Stops as soon as both are in the map. The limit of 400 steps keeps a failing take-off from
    // hanging the test, and the assertion after it reports the failure.
    for (int frame = 0; frame < 400 && !(flying->IsInMap() && other->IsInMap()); ++frame) manager->Control(50);
    ASSERT_TRUE(flying->IsInMap() && other->IsInMap());
    // The third aircraft has to stay parked: it is the one the camera must not choose later.
    ASSERT_FALSE(parked->IsInMap());

    // The order matters. The unfollowed aircraft goes first, which leaves only the parked one when
    // the followed aircraft is destroyed.
    keys.followed = flying;
    other->Destroy(false);
    EXPECT_EQ(keys.follows + keys.restores, 0) << "the camera follows another aircraft";
    EXPECT_EQ(keys.followed, flying);

    flying->Destroy(false);
    EXPECT_EQ(keys.follows, 0);
    EXPECT_EQ(keys.restores, 1);
    EXPECT_EQ(keys.mode, 0);
    // The recorder is a local variable, so the global pointer is taken back before it disappears.
    SetBattleKeyServices(nullptr);
}

TEST_F(AircraftFixture, AFollowedAircraftFlyingOffHandsTheCameraToTheNextInTheAir) {
    FollowedAircraftCameraKeys keys;
    SetBattleKeyServices(&keys);
    C_RTSAirUnit* first = AircraftAdd(aircrafttest::kFighterModel);
    C_RTSAirUnit* second = AircraftAdd(aircrafttest::kFighterModel);
    ASSERT_TRUE(first && second);
    first->TakeOff();
    second->TakeOff();
    for (int frame = 0; frame < 400 && !(first->IsInMap() && second->IsInMap()); ++frame) manager->Control(50);
    ASSERT_TRUE(first->IsInMap() && second->IsInMap());
    keys.followed = first;
    first->Land();
    // Runs until the leaving phase is over, for at most 4000 steps of 50. The second aircraft
    // flies on meanwhile and is the only one left to follow.
    for (int frame = 0; frame < 4000 && first->GetFlightPhase() == C_RTSAirUnit::ACTION_LEAVING; ++frame)
        manager->Control(50);
    // Exactly one hand-over: a second call, or a restore beside it, would mean that the camera was
    // moved twice for one departure.
    EXPECT_EQ(keys.follows, 1);
    EXPECT_EQ(keys.followed, second);
    EXPECT_EQ(keys.restores, 0);
    SetBattleKeyServices(nullptr);
}
