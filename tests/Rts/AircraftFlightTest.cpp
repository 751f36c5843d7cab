/*
 * Steps aircraft units through flight in frames of 20 ms and checks the speed, fuel, part angles,
 * route and phase they reach. Most tests call a single step directly, such as the speed, door or
 * attack step, so the rest of the flight does not disturb the result; the crash test runs the
 * whole control step instead. Tests that need a given course lay a straight route by hand. The
 * time context is shared state outside the fixture, which sets it to battle for each of its tests
 * and puts the old one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AirCombatTestSupport.h"
#include "Services/GameTimer.h"

namespace {

using aircombattest::AirCombatFixture;

class AircraftFlightTest : public AirCombatFixture {
protected:
    void SetUp() override {
        AirCombatFixture::SetUp();
        previousContext = GetTimeContext();
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    void TearDown() override {
        SetTimeContext(previousContext);
        AirCombatFixture::TearDown();
    }
    // A straight route from the point along the direction.
    static void AircraftFlightStraight(C_RTSAirUnit* plane, vector3<float> from, vector3<float> direction) {
        ArcLengthSpline<3>& path = plane->GetPath();
        // Changing the nodes does not update the route's distance table, so the mapping is
        // recalculated once both nodes are in.
        path.m_nodes.clear();
        path.m_nodes.emplace_back(from, direction, 100.0f, 100.0f);
        // Dividing by the length puts the end 10000 units away whatever the direction's length; a
        // zero direction would divide by zero. The nodes keep the direction as passed.
        path.m_nodes.emplace_back(from + direction * (10000.0f / direction.Length()), direction, 100.0f, 100.0f);
        path.RecalculateMapping();
    }
    int previousContext = TIME_CONTEXT_BATTLE;
};

TEST(AircraftSpeed, ClimbsSlowAndDivesSpeedUp) {
    struct Case {
        float slope, share;
    };
    // The level and climbing values lie on 1 - 0.8 x slope: 0.5 gives 0.6 and 1.0 gives 0.2. A
    // dive weighs more: a slope of -0.2 already adds 0.8.
    for (const Case c : {Case{0.5f, 0.6f}, Case{-0.2f, 1.8f}, Case{0.0f, 1.0f}, Case{1.0f, 0.2f}})
        EXPECT_NEAR(C_RTSAirUnit::SpeedTarget(c.slope, 100.0f), 100.0f * c.share, 1e-4f) << c.slope;
}

TEST_F(AircraftFlightTest, TheSpeedTendsToSixtyPercentClimbingAndOneEightyDiving) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    const float vmax = plane->GetMaxSpeed();
    ASSERT_NEAR(vmax, 100.0f, 0.01f);
    struct Case {
        vector3<float> direction;
        float share;
    };
    // Both directions have unit length (0.25 + 0.75 and 0.04 + 0.96), so their y is the slope
    // itself.
    for (const Case c : {Case{{0.0f, 0.5f, std::sqrt(0.75f)}, 0.6f}, Case{{0.0f, -0.2f, std::sqrt(0.96f)}, 1.8f}}) {
        AircraftFlightStraight(plane, {30.0f, 300.0f, 30.0f}, c.direction);
        plane->SetCurrentSpeed(vmax);
        // 3000 steps are 60 seconds, time for the speed to settle from the maximum to within one
        // percent of it.
        for (int i = 0; i < 3000; ++i) plane->UpdateSpeed(20);
        EXPECT_NEAR(plane->GetCurrentSpeed(), c.share * vmax, 0.01f * vmax);
    }
}

TEST_F(AircraftFlightTest, AParkedAircraftRefuelsOnlyOnTheBattleClock) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
    plane->AddFuel(-0.1f);
    SetTimeContext(TIME_CONTEXT_MENUS);
    // 50 steps are a full second, over three times what the missing 0.1 needs, so unchanged fuel
    // shows that the menu context stops refuelling.
    for (int i = 0; i < 50; ++i) plane->ControlAI(20);
    EXPECT_NEAR(plane->GetFuel(), 99.9f, 1e-4f);
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_PARKED);
    SetTimeContext(TIME_CONTEXT_BATTLE);
    int frames = 0;
    // The cap ends the loop if the aircraft never leaves the parked phase. Refuelling takes 0.1 /
    // 0.33 = 0.303 seconds, or 15.15 frames, hence at most 16.
    while (plane->GetFlightPhase() == C_RTSAirUnit::ACTION_PARKED && frames < 100) {
        plane->ControlAI(20);
        ++frames;
    }
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ROUTE);
    EXPECT_EQ(plane->GetFuel(), 100.0f);
    EXPECT_LE(frames, 16);  // 0.1 at 0.33 a second
    EXPECT_NE(std::find(sounds.voices.begin(), sounds.voices.end(), 733), sounds.voices.end());
}

TEST_F(AircraftFlightTest, TheBayAndTheDoorSwingInTwoSeconds) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftLevelModel, 0);
    ASSERT_NE(plane, nullptr);
    AircraftPlaceAt(plane, {30.0f, 300.0f, 30.0f});
    // Each request reports whether it was accepted: closing a closed bay and opening one already
    // on its way are both refused.
    EXPECT_FALSE(plane->CloseBombBay());
    ASSERT_TRUE(plane->OpenBombBay());
    EXPECT_FALSE(plane->OpenBombBay());
    int frames = 0;
    while (!plane->IsBayOpen() && frames < 200) {
        plane->AnimateBombBay(20);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_NEAR(plane->GetPartAngles(aircraftparts::kRightBayDoor).z, 1.5707963f, 1e-5f);
    // The left door mirrors the right one, and angles are kept as positive turns: minus a quarter
    // turn reads as 2 pi - pi / 2, about 4.712.
    EXPECT_NEAR(plane->GetPartAngles(aircraftparts::kLeftBayDoor).z, 2.0f * 3.14159265f - 1.5707963f, 1e-4f);
    ASSERT_TRUE(plane->CloseBombBay());
    // The bay stops counting as open as soon as closing is accepted, before the doors have moved.
    EXPECT_FALSE(plane->IsBayOpen());
    // Twice the frames a swing needs, so a door that ran on past its closed angle would show.
    for (int i = 0; i < 200; ++i) plane->AnimateBombBay(20);
    EXPECT_NEAR(plane->GetPartAngles(aircraftparts::kRightBayDoor).z, 0.0f, 1e-5f);
    EXPECT_TRUE(plane->OpenBombBay());

    EXPECT_FALSE(plane->CloseDoor());
    ASSERT_TRUE(plane->OpenDoor());
    frames = 0;
    while (!plane->IsDoorOpen() && frames < 200) {
        plane->AnimateDoor(20);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_NEAR(plane->GetPartAngles(aircraftparts::kDoor).x, 4.712389f, 1e-4f);
    ASSERT_TRUE(plane->CloseDoor());
    for (int i = 0; i < 200; ++i) plane->AnimateDoor(20);
    const float closed = plane->GetPartAngles(aircraftparts::kDoor).x;
    // Closed may come out a rounding to either side of zero, and just below zero reads as almost a
    // full turn.
    EXPECT_TRUE(closed < 1e-4f || closed > 2.0f * 3.14159265f - 1e-4f) << closed;
    EXPECT_TRUE(plane->OpenDoor());
}

TEST_F(AircraftFlightTest, ShotDownOnceItFallsAndCrashesOnTheGround) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    ASSERT_TRUE(plane->IsInMap());
    world.camera = plane->GetPositionVector();
    plane->UpdateEffects(20);
    const int engine = plane->GetEngineSound();
    EXPECT_GT(engine, 0);
    EXPECT_TRUE(plane->ShootDown());
    // A second hit is refused, so the fall is not started again.
    EXPECT_FALSE(plane->ShootDown());
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_FALLING);
    EXPECT_EQ(plane->GetPhaseDistance(), 1000000.0f);
    ASSERT_EQ(plane->GetPath().m_nodes.size(), 2u);
    // The falling route ends well below the ground, so the aircraft meets height 0 before the
    // route runs out.
    EXPECT_LT(plane->GetPath().m_nodes[1].position.y, -79.0f);
    EXPECT_EQ(plane->GetEngineSound(), -1);
    EXPECT_GT(plane->GetFallSound(), 0);
    int frames = 0;
    while (!plane->IsDestroyed() && frames < 5000) {
        // The battle clock moves first, then the aircraft takes its step for that frame.
        AircraftAdvance(20);
        plane->Control(20);
        ++frames;
    }
    ASSERT_TRUE(plane->IsDestroyed());
    EXPECT_EQ(plane->GetFallSound(), -1);
    EXPECT_NEAR(plane->GetPositionVector().y, 0.0f, 1e-3f);
    EXPECT_FALSE(plane->IsShown());
}

TEST_F(AircraftFlightTest, AParallelGoalLeavingChangesNothing) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    const std::size_t nodes = plane->GetPath().m_nodes.size();
    const float distance = plane->GetPhaseDistance();
    // Both goals popped here are of the same type, so the parallel flag alone accounts for the
    // different outcome.
    AI::Goal parallel(AI::Goal::GOTO_POS);
    parallel.parallel = true;
    plane->OnPopGoal(parallel);
    EXPECT_EQ(plane->GetPath().m_nodes.size(), nodes);
    EXPECT_EQ(plane->GetPhaseDistance(), distance);
    // A plain goal restarts the route here and keeps the phase.
    const int phase = plane->GetFlightPhase();
    plane->OnPopGoal(AI::Goal(AI::Goal::GOTO_POS));
    EXPECT_EQ(plane->GetPath().m_nodes.size(), 1u);
    EXPECT_EQ(plane->GetFlightPhase(), phase);
    EXPECT_EQ(plane->GetPathDistance(), 0.0f);
}

TEST_F(AircraftFlightTest, AFighterPassingWithinSixtyMetresBreaksAway) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftFighterModel, 0);
    ASSERT_NE(plane, nullptr);
    plane->TakeOff();
    // Soldiers stand on the ground: the route runs along it.
    AircraftFlightStraight(plane, {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
    // The enemy stands 85 - 30 = 55 from the route's start, inside the 60 limit; moved to 95
    // below, it is 65 away and the attack goes on.
    C_RTSBaseUnit* enemy = NewTarget({30.0f, 0.0f, 85.0f});
    ASSERT_TRUE(plane->GetMEC().AssignTarget(enemy, 0));
    plane->SetFlightPhase(C_RTSAirUnit::ACTION_ATTACK, 0.0f);
    plane->Attack();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_BREAK_TURN);
    EXPECT_GE(plane->GetPhaseDistance(), plane->GetPath().GetMaxParameter() * 0.5f);

    // The route and the phase are set afresh because the first attack left the aircraft in its
    // break turn. The enemy stays assigned and is just moved.
    AircraftFlightStraight(plane, {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
    enemy->SetPosition({30.0f, 0.0f, 95.0f});
    plane->SetFlightPhase(C_RTSAirUnit::ACTION_ATTACK, 0.0f);
    plane->Attack();
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ATTACK);
}

TEST_F(AircraftFlightTest, ATransportParksOutOfItsArmy) {
    C_RTSAirUnit* plane = NewAircraft(aircombattest::kAircraftTransportModel, 0);
    ASSERT_NE(plane, nullptr);
    RTSArmy* army = plane->GetArmy();
    ASSERT_NE(army, nullptr);
    plane->TakeOff();
    plane->Park();
    EXPECT_FALSE(plane->IsInMap());
    EXPECT_EQ(plane->GetState(), UNIT_STATE_SPECIAL);
    // Parking after a flight leaves the route phase, not the parked one, so being off the map has
    // to be read from the map flag.
    EXPECT_EQ(plane->GetFlightPhase(), C_RTSAirUnit::ACTION_ROUTE);
    EXPECT_EQ(plane->GetAIModel()->GetEvents().back().type, AI::Event::LANDED);
    // The army lists its units by id, and parking takes this one out.
    const std::vector<int>& units = army->GetUnits();
    EXPECT_EQ(std::find(units.begin(), units.end(), plane->GetId()), units.end());
}

}  // namespace
