// The soldier's walk into a building and out again, on a scripted clock, and his deaths at a window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Rts/AnimationNames.h"
#include "Rts/BuildingWalk.h"
#include "Rts/Mapa.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "MapaTestObjects.h"

namespace {

// A soldier as the walk sees him: every effect is a plain field.
class BuildingWalkTestSoldier : public IRTSBuildingWalker {
public:
    // Nothing here does any work: each setter stores its argument in the field that the matching
    // getter reads, so the walk finds on the next frame what it wrote on the last, and a test can
    // change the field in between.
    int GetWalkerId() const override { return id; }
    const CRTSBaseObject* GetWalkerObject() const override { return nullptr; }
    int GetWalkerNation() const override { return nation; }
    bool IsWalkerArmed() const override { return true; }
    bool IsWalkerMortar() const override { return false; }
    bool IsWalkerMachinegunner() const override { return machinegunner; }
    bool IsWalkerCamouflaged() const override { return camouflaged; }
    vector3<float> GetWalkerPosition() const override { return position; }
    // With snap he is put on flat ground at y = 0, whatever height was passed. Without it y is
    // kept, which is what lets him stand at a window 6 m up.
    void PlaceWalker(const vector3<float>& p, bool snap) override {
        position = p;
        if (snap) position.y = 0.0f;
    }
    void LeaveGrid() override { onGrid = false; }
    void EnterGrid() override { onGrid = true; }
    float GetWalkerHeading() const override { return heading; }
    void SetWalkerHeading(float h) override { heading = h; }
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float o) override { opacity = o; }
    bool IsWalkerVisible() const override { return visible; }
    void SetWalkerVisible(bool v) override { visible = v; }
    void PlayAnimation(int a, int, float r) override {
        animation = a;
        rate = r;
        animations.push_back(a);
    }
    bool IsAnimationEnded() const override { return animationEnded; }
    // The comparison is strict: with frame at 52 he has passed 51.9 but not 52.
    bool HasAnimationPassedFrame(float f) const override { return static_cast<float>(frame) > f; }
    void SetAnimationRate(float r) override { rate = r; }
    void SetUnitState(int s) override { unitState = s; }
    void PostWalkEvent(E_BuildingWalkEvent e, CRTSBaseObject*, const vector3<float>&) override { events.push_back(e); }
    void DestroyWalker() override { destroyed = true; }
    // The velocity is kept for the test to check, and the flight time handed back is the fixed
    // flightMs, so the pace the walk derives from it is known beforehand.
    std::uint32_t ThrowBody(const vector3<float>& v) override {
        thrownVelocity = v;
        return flightMs;
    }
    // The low bound comes back whatever the range, so a time drawn through here is the same on
    // every run.
    std::uint32_t WalkRandom(std::uint32_t lo, std::uint32_t) override { return lo; }
    // Draws are used up from the front, in the order the walk asks for them. Once the list is
    // empty the answer is 0, so a test lists as many as it cares about.
    float WalkRandomUnit() override {
        const float v = draws.empty() ? 0.0f : draws.front();
        if (!draws.empty()) draws.erase(draws.begin());
        return v;
    }

    int id = 7;
    int nation = 1;
    bool machinegunner = false;
    bool camouflaged = false;
    // Straight south of the door at x = 10.5, in map cell (10, 4), so the way in runs along z
    // alone and the next cell is (10, 5).
    vector3<float> position{10.5f, 0.0f, 4.5f};
    float heading = 0.0f;
    float opacity = 1.0f;
    bool visible = true;
    bool onGrid = true;
    int animation = -1;
    float rate = 25.0f;
    std::vector<int> animations;
    // True from the start, so the walk finds an animation ended as soon as it asks. A test that
    // needs one still running sets this to false.
    bool animationEnded = true;
    int frame = 0;
    int unitState = 0;
    std::vector<E_BuildingWalkEvent> events;
    bool destroyed = false;
    vector3<float> thrownVelocity{};
    std::uint32_t flightMs = 2100;
    std::vector<float> draws;
};

// A 32 by 32 grid with one building centred on (10.5, 10.5), the soldier outside it and the clock
// at 1000 ms. Tests start a walk and then drive it frame by frame, mostly through RunUntil.
class BuildingWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is one instance for the whole program, so whatever an earlier test left in it
        // goes before the new grid is made.
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(32, 32));
        T_ScenarioInitValues values;
        values.position = {10.5f, 0.0f, 10.5f};
        ASSERT_TRUE(building.Init(0, 0, values, nullptr));
        // One door on the south side, one upper-floor window on the north side.
        building.AddDoor({10.5f, 0.0f, 9.6f}, {0.0f, 0.0f, -1.0f});
        // The window faces north, away from the door. Its centre at y = 7, z = 11 is what the
        // expected standing place is worked out from.
        building.AddWindow({10.5f, 7.0f, 11.0f}, {0.0f, 0.0f, 1.0f}, 7.0f);
    }
    void TearDown() override {
        // The building leaves the world while the map still has its grid; the release of the map
        // comes second.
        building.ReleaseFromWorld();
        C_Mapa::GetInstancePtr()->Release();
    }

    // Steps the clock by 50 ms frames until the state is reached; the states passed through.
    template <typename Step>
    std::vector<int> RunUntil(int last, Step&& step) {
        // The list opens with the state before the first step and grows only when a step ends in a
        // different one, so a state that begins and ends within one step does not show. The clock
        // moves before the step, which therefore sees the new time. The limit of 4000 frames, 200
        // s of battle time, ends a walk that is stuck, and the test then fails on the list.
        std::vector<int> states{walk.GetState().state};
        for (int i = 0; i < 4000 && states.back() != last; ++i) {
            now += 50;
            step();
            if (walk.GetState().state != states.back()) states.push_back(walk.GetState().state);
        }
        return states;
    }

    C_RTSBuilding building;
    BuildingWalkTestSoldier soldier;
    CRTSBuildingWalk walk;
    std::uint32_t now = 1000;
};

TEST_F(BuildingWalkTest, EntersThroughTheClosedDoorThenLeavesThroughIt) {
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    EXPECT_EQ(soldier.unitState, WALK_UNIT_STATE_IN_TRANSIT);
    // He is off the grid from the moment the walk starts, not from the moment he is through the
    // door.
    EXPECT_FALSE(soldier.onGrid);
    const std::vector<int> in = RunUntil(BUILDING_STATE_AT_WINDOW, [&] { walk.ControlEnterBuilding(soldier, now, 50); });
    // The list begins with 1, not 0, because StartEnterBuilding has already moved him on before
    // RunUntil takes its first look.
    EXPECT_EQ(in, (std::vector<int>{0 + 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(walk.IsInBuilding());
    EXPECT_EQ(walk.GetState().slot, 0);
    EXPECT_EQ(soldier.unitState, WALK_UNIT_STATE_AT_WINDOW);
    EXPECT_FLOAT_EQ(soldier.opacity, 1.0f);
    EXPECT_EQ(soldier.animation, buildinganim::kAlert);
    // At the window: 0.5 in and 1 below its centre.
    EXPECT_NEAR(soldier.position.z, 10.5f, 1e-5f);
    EXPECT_NEAR(soldier.position.y, 6.0f, 1e-5f);
    ASSERT_EQ(soldier.events, (std::vector<E_BuildingWalkEvent>{E_BuildingWalkEvent::InsideBuilding}));
    EXPECT_EQ(building.GetOccupantCount(), 1);
    // INSIDE_BUILDING is told once.
    walk.ControlEnterBuilding(soldier, now += 50, 50);
    // He is still at the window on this extra frame, so an event posted for being there, and not
    // for arriving, would make the count 2.
    EXPECT_EQ(soldier.events.size(), 1u);

    ASSERT_TRUE(walk.StartExitBuilding(soldier, {10.5f, 0.0f, 2.0f}, now));
    const std::vector<int> out = RunUntil(BUILDING_STATE_NONE, [&] { walk.ControlExitBuilding(soldier, now, 50); });
    // The door stayed open behind him.
    EXPECT_EQ(out, (std::vector<int>{8, 10, 0}));
    // The assignment has to be gone along with the occupant count below, or the building and the
    // walk would disagree on who is inside.
    EXPECT_EQ(walk.GetAssignedBuilding(), nullptr);
    EXPECT_EQ(soldier.unitState, WALK_UNIT_STATE_IDLE);
    EXPECT_TRUE(soldier.onGrid);
    // Only the last event is compared, as the list still holds InsideBuilding from the way in.
    EXPECT_EQ(soldier.events.back(), E_BuildingWalkEvent::OutsideBuilding);
    EXPECT_EQ(building.GetOccupantCount(), 0);
    // The door stands at z = 9.6 and faces south, so a smaller z means that he has come out
    // through it.
    EXPECT_LT(soldier.position.z, 9.6f);
}

TEST_F(BuildingWalkTest, LeavingThroughAClosedDoorOpensItFirst) {
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    RunUntil(BUILDING_STATE_AT_WINDOW, [&] { walk.ControlEnterBuilding(soldier, now, 50); });
    // CloseDoorStep answers true once the door is shut, so the loop runs until then. The door has
    // to be closed by hand because his entry left it open.
    while (!building.CloseDoorStep(0, 1.0f)) {
    }
    ASSERT_TRUE(walk.StartExitBuilding(soldier, {10.5f, 0.0f, 2.0f}, now));
    std::vector<int> out = RunUntil(BUILDING_STATE_NONE, [&] { walk.ControlExitBuilding(soldier, now, 50); });
    // State 9 is the difference from leaving through an open door, where the list is 8, 10, 0.
    EXPECT_EQ(out, (std::vector<int>{8, 9, 10, 0}));
    EXPECT_TRUE(building.IsDoorOpen(0));
}

TEST_F(BuildingWalkTest, ACamouflagedSoldierLeavesAtOneFifthOpacity) {
    // Set before he goes in, while his opacity is still 1, so the 0.2 at the end can only have
    // been written by the walk.
    soldier.camouflaged = true;
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    RunUntil(BUILDING_STATE_AT_WINDOW, [&] { walk.ControlEnterBuilding(soldier, now, 50); });
    ASSERT_TRUE(walk.StartExitBuilding(soldier, {10.5f, 0.0f, 2.0f}, now));
    RunUntil(BUILDING_STATE_NONE, [&] { walk.ControlExitBuilding(soldier, now, 50); });
    EXPECT_FLOAT_EQ(soldier.opacity, 0.2f);
}

TEST_F(BuildingWalkTest, DirectEntryWaitsThenOpensTheWindow) {
    ASSERT_TRUE(walk.EnterBuildingDirect(soldier, &building, now));
    // The approach and the door, states 1 to 4, are left out: he starts inside, unseen, at the
    // window that is still to be opened.
    EXPECT_EQ(walk.GetState().state, BUILDING_STATE_OPEN_WINDOW);
    EXPECT_FLOAT_EQ(soldier.opacity, 0.0f);
    EXPECT_EQ(walk.GetState().wait, 200u);
    // ControlBuilding drives him here in place of ControlEnterBuilding, as there is no walk up to
    // the door to step. At 50 ms a frame the wait of 200 takes several frames before state 6.
    const std::vector<int> in = RunUntil(BUILDING_STATE_AT_WINDOW, [&] { walk.ControlBuilding(soldier, now, 50); });
    EXPECT_EQ(in, (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(walk.GetState().entering);
}

TEST_F(BuildingWalkTest, AFullBuildingOrOneWithoutDoorsTurnsHimAway) {
    // With no room at all even the first soldier is refused, and the refusal must leave no
    // building assigned.
    building.SetCapacity(0);
    EXPECT_FALSE(walk.StartEnterBuilding(soldier, &building));
    EXPECT_EQ(walk.GetAssignedBuilding(), nullptr);
    C_RTSBuilding doorless;
    // It has a window and so a place to stand; the door is the one thing it lacks.
    doorless.AddWindow({3.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_FALSE(walk.StartEnterBuilding(soldier, &doorless));
    EXPECT_EQ(doorless.GetOccupantCount(), 0);
    // The action step also answers false, and it tells the soldier by an event.
    EXPECT_FALSE(walk.StepEnterAction(soldier, &doorless, now, 50));
    EXPECT_EQ(soldier.events.back(), E_BuildingWalkEvent::CantEnterBuilding);
}

TEST_F(BuildingWalkTest, TheWalkerWaitsWhileTheNextCellHoldsOthers) {
    mapatest::TestObject unit = mapatest::Infantry(3);
    CRTSBaseObject* blocker = &unit;
    C_Mapa::GetInstancePtr()->AddObjectToCell(10, 5, blocker);
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    // Moved to 5 cm short of cell (10, 5), so a single free step would carry him into it. Ten
    // frames without any change in z show that he waits at the edge and does not creep forward.
    soldier.position = {10.5f, 0.0f, 4.95f};
    for (int i = 0; i < 10; ++i) walk.ControlEnterBuilding(soldier, now += 50, 50);
    EXPECT_FLOAT_EQ(soldier.position.z, 4.95f);
    C_Mapa::GetInstancePtr()->RemoveObjectFromCell(10, 5, blocker);
    walk.ControlEnterBuilding(soldier, now += 50, 50);
    // One frame after the cell is empty he moves again: the wait needs no new order.
    EXPECT_GT(soldier.position.z, 4.95f);
}

TEST_F(BuildingWalkTest, ABuildingDestroyedUnderHimKillsHim) {
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    // The building dies while he is still on his way to the door, and the very next step destroys
    // him too.
    building.SetDead(true);
    walk.ControlEnterBuilding(soldier, now += 50, 50);
    EXPECT_TRUE(soldier.destroyed);
}

// Deaths at a window by the draw b and the window's height.
TEST(BuildingDeathTest, TheDrawAndTheFloorChooseTheDeath) {
    // The same draw means different things by height: 0.5 is a fall from 7 m but a body hanging in
    // the window at 2 m. At 7 m the rows go, with b rising, from dying in the slot through the
    // falls to being thrown out. 4.29 still counts as the ground floor. Shooting selects another
    // animation. A body is in the slot or thrown, never both, and a fall is neither.
    struct Case {
        float b, height;
        bool shooting;
        int animation;
        bool inSlot, thrown;
    } cases[] = {
        {0.7f, 7.0f, false, buildinganim::kDeadThrown, false, true},
        {0.85f, 7.0f, false, buildinganim::kDeadThrownFar, false, true},
        {0.05f, 7.0f, true, buildinganim::kDeadAtWindowShooting, true, false},
        {0.15f, 7.0f, false, buildinganim::kDeadHanging, true, false},
        {0.3f, 7.0f, true, buildinganim::kDeadFallDown1Shooting, false, false},
        {0.5f, 7.0f, false, buildinganim::kDeadFallDown2, false, false},
        {0.2f, 2.0f, false, buildinganim::kDeadAtWindow, true, false},
        {0.5f, 2.0f, true, buildinganim::kDeadHangingShooting, true, false},
        {0.7f, 4.29f, false, buildinganim::kDeadThrownGroundFloor, false, true},
    };
    for (const Case& c : cases) {
        // Both flags start false in every round, so a true from the case before cannot pass for
        // this one.
        bool inSlot = false, thrown = false;
        EXPECT_EQ(BuildingDeathAnimation(c.b, c.height, c.shooting, &inSlot, &thrown), c.animation) << c.b << " " << c.height;
        EXPECT_EQ(inSlot, c.inSlot) << c.b;
        EXPECT_EQ(thrown, c.thrown) << c.b;
    }
}

TEST_F(BuildingWalkTest, AnUpperFloorDeathAtSevenTenthsThrowsHimOutAtHisFlightsPace) {
    ASSERT_TRUE(walk.EnterBuildingDirect(soldier, &building, now));
    RunUntil(BUILDING_STATE_AT_WINDOW, [&] { walk.ControlBuilding(soldier, now, 50); });
    const float y = soldier.position.y;
    // The first draw picks the death: 0.7 at a height of 7 is the thrown one, as in the table
    // above.
    soldier.draws = {0.7f, 0.5f};
    const T_BuildingDeath death = walk.ChooseBuildingDeath(soldier, buildinganim::kAlert);
    EXPECT_EQ(death.animation, ANI_DEAD_BUILDING_EXPLOSION_1);
    EXPECT_TRUE(death.thrown);
    // A flight of 2100 ms is twice the 1050 in the formula, so the normal rate of 25 is halved to
    // 12.5 and the animation lasts as long as the flight.
    EXPECT_FLOAT_EQ(death.rate, 1050.0f / 2100.0f * 25.0f);
    EXPECT_FLOAT_EQ(soldier.rate, death.rate);
    // Positive z is the way the window faces, so he flies out of the building and not back into
    // the room.
    EXPECT_FLOAT_EQ(soldier.thrownVelocity.z, 7.5f);
    EXPECT_FLOAT_EQ(soldier.position.y, y + 1.5f);
    EXPECT_EQ(building.GetOccupantCount(), 0);
    // A thrown body lies outside, so the slot is left without one and the next man has nothing to
    // remove.
    EXPECT_FALSE(building.HasSlotBody(0));
}

TEST_F(BuildingWalkTest, AMachinegunnersMiddleDrawIsRaised) {
    soldier.machinegunner = true;
    ASSERT_TRUE(walk.EnterBuildingDirect(soldier, &building, now));
    // Direct entry leaves him at opacity 0, and a soldier that cannot be seen gets the hidden
    // death whatever he draws. He has to be opaque for the draw to count.
    soldier.opacity = 1.0f;
    soldier.draws = {0.3f, 0.5f};
    // For another soldier 0.3 at this height is a fall. Here it gives the same death as a draw of
    // 0.7.
    EXPECT_EQ(walk.ChooseBuildingDeath(soldier, 0).animation, ANI_DEAD_BUILDING_EXPLOSION_1);
}

TEST_F(BuildingWalkTest, AHiddenSoldierJustDies) {
    ASSERT_TRUE(walk.EnterBuildingDirect(soldier, &building, now));
    EXPECT_FLOAT_EQ(soldier.opacity, 0.0f);
    // The fresh walk is still waiting at opacity 0, so no draws are set up: the answer does not
    // depend on them.
    EXPECT_EQ(walk.ChooseBuildingDeath(soldier, 0).animation, buildinganim::kDeadHidden);
}

TEST_F(BuildingWalkTest, AFallFromHighUpPausesAndSinksButNotFromTheGroundFloor) {
    // One height above kGroundFloorHeight and one that is not. Each gets a house and a walk of its
    // own, because a walk remembers that its fall is over.
    for (const float height : {7.0f, 4.3f}) {
        C_RTSBuilding house;
        house.AddDoor({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
        house.AddWindow({1.0f, height, 2.0f}, {0.0f, 0.0f, 1.0f}, height);
        CRTSBuildingWalk fall;
        ASSERT_TRUE(fall.EnterBuildingDirect(soldier, &house, now));
        const float y = soldier.position.y;
        // Far enough into the animation for the pause to be due, so the first call below has to
        // decide at once.
        soldier.frame = 52;
        fall.ControlWindowFall(soldier, buildinganim::kDeadFallDown1, 50);
        if (height <= CRTSBuildingWalk::kGroundFloorHeight) {
            EXPECT_FALSE(fall.GetState().falling);
            continue;
        }
        EXPECT_TRUE(fall.GetState().falling);
        // Rate 0 freezes the animation while he sinks; the normal 25 comes back when he is down.
        EXPECT_FLOAT_EQ(soldier.rate, 0.0f);
        for (int i = 0; i < 20 && fall.GetState().falling; ++i) fall.ControlWindowFall(soldier, buildinganim::kDeadFallDown1, 50);
        EXPECT_FALSE(fall.GetState().falling);
        EXPECT_FLOAT_EQ(soldier.rate, 25.0f);
        // He sinks by the part of the window's height above the ground floor, not by all of it,
        // since the animation itself covers the rest.
        EXPECT_NEAR(y - soldier.position.y, height - CRTSBuildingWalk::kGroundFloorHeight, 0.01f);
        // The fall is over for good.
        fall.ControlWindowFall(soldier, buildinganim::kDeadFallDown1, 50);
        // The frame is still 52, so the condition that began the fall holds again. Without a
        // memory of the first fall he would sink a second time.
        EXPECT_FALSE(fall.GetState().falling);
    }
}

TEST_F(BuildingWalkTest, ASoldierReachingAWindowWithABodyRemovesItFirst) {
    building.SetSlotBody(0, 99);
    ASSERT_TRUE(walk.StartEnterBuilding(soldier, &building));
    // The entry leads to state 13 and not to the window, because the slot holds a body. From there
    // ControlBuilding takes over.
    RunUntil(BUILDING_STATE_WAIT_CHANGE, [&] { walk.ControlEnterBuilding(soldier, now, 50); });
    // With the removal animation still running the walk has to stay in WAIT_REMOVAL, so its
    // animation can be checked before the flag lets him go on.
    soldier.animationEnded = false;
    const std::vector<int> states = RunUntil(BUILDING_STATE_WAIT_REMOVAL, [&] { walk.ControlBuilding(soldier, now, 50); });
    EXPECT_EQ(states, (std::vector<int>{13, 14, 16, 17}));
    EXPECT_EQ(soldier.animation, buildinganim::kRemoveDeadFromWindow);
    soldier.animationEnded = true;
    walk.ControlBuilding(soldier, now += 50, 50);
    EXPECT_EQ(walk.GetState().state, BUILDING_STATE_AT_WINDOW);
    EXPECT_EQ(soldier.animation, buildinganim::kAlert);
    // The slot is cleared by the time he stands in it, so the body is gone for whoever comes after
    // him.
    EXPECT_FALSE(building.HasSlotBody(0));
}

}  // namespace
