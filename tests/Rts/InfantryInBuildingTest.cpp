// A real soldier walks into a house and out again through his per-frame control.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"

namespace {

// Time stands still unless a test adds to this value, and the game sees the change only after the
// next UpdateGameTimer.
DWORD g_infantryInBuildingClock = 0;
DWORD InfantryInBuildingClock() { return g_infantryInBuildingClock; }

// Each clip exists and counts as ended at once, so no step of the soldier waits on an animation;
// no frame is ever reported as passed, so nothing tied to a frame can fire.
class InfantryInBuildingFigure : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t) const override { return true; }
    bool PlayAnimation(std::int32_t animation, std::int32_t, float) override {
        played.push_back(animation);
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return true; }
    bool HasPassedFrame(float) const override { return false; }
    void SetAnimationSpeed(float) override {}
    std::vector<int> played;
};

class InfantryInBuildingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake clock goes in and gets its start value before InitGameTimer, so that real time
        // does not enter the timer's starting point.
        Platform::SetTimeSourceForTesting(&InfantryInBuildingClock);
        g_infantryInBuildingClock = 50000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(32, 32));
        T_ScenarioInitValues values;
        values.position = {10.5f, 0.0f, 10.5f};
        ASSERT_TRUE(house.Init(0, 0, values, nullptr));
        // The door faces -z, towards the soldier who starts at z 4.5; the window is on the
        // opposite side, 7 units up.
        house.AddDoor({10.5f, 0.0f, 9.6f}, {0.0f, 0.0f, -1.0f});
        house.AddWindow({10.5f, 7.0f, 11.0f}, {0.0f, 0.0f, 1.0f}, 7.0f);
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = 0;
        record.velmax = 18.0f;
        ASSERT_TRUE(soldier.Init(0, 1, &record, {10.5f, 0.0f, 4.5f}, T_UnitInitValues{}, nullptr));
        soldier.SetFigure(&figure);
    }
    void TearDown() override {
        // The soldier leaves before the house he may still occupy, and both leave while the map
        // they stand on still exists.
        soldier.ReleaseFromWorld();
        house.ReleaseFromWorld();
        C_Mapa::GetInstancePtr()->Release();
        RTSObjectManager::ReleaseInstance();
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
    }
    // 50 ms frames until the building state is reached; the states passed through.
    std::vector<int> RunUntil(int last) {
        // Starts with the state he is in now and adds one entry per change, so frames spent in the
        // same state collapse. The 2000-frame limit, 100 seconds of game time, keeps a stuck
        // soldier from hanging the test; the returned list then simply lacks the wanted last
        // state.
        std::vector<int> states{soldier.GetBuildingState()};
        for (int i = 0; i < 2000 && states.back() != last; ++i) {
            g_infantryInBuildingClock += 50;
            UpdateGameTimer();
            RTSObjectManager::GetInstancePtr()->Control(50);
            // The fixture built him itself instead of through NewUnit, so his control is called
            // directly after the manager's.
            soldier.Control(50);
            if (soldier.GetBuildingState() != states.back()) states.push_back(soldier.GetBuildingState());
        }
        return states;
    }

    C_RTSBuilding house;
    TF_RTSUnit record{};
    C_RTSInfantryUnit soldier;
    InfantryInBuildingFigure figure;
};

TEST_F(InfantryInBuildingTest, HeWalksInHidesInsideAndComesOutAgain) {
    // StartEnterBuilding acts at once: he is off the map before any frame runs, and the 1 that
    // opens the list below is the state it left him in.
    ASSERT_TRUE(soldier.StartEnterBuilding(&house));
    EXPECT_FALSE(soldier.IsOnMap());
    // Unarmed, he waits inside without a window.
    EXPECT_EQ(RunUntil(C_RTSInfantryUnit::EBS_AT_WINDOW), (std::vector<int>{1, 2, 3, 4, 7}));
    EXPECT_TRUE(soldier.IsInBuilding());
    EXPECT_EQ(soldier.GetBuildingSlot(), BUILDING_SLOT_INSIDE);
    EXPECT_FALSE(soldier.IsVisible());
    EXPECT_EQ(house.GetOccupantCount(), 1);
    ASSERT_TRUE(soldier.StartExitBuilding());
    EXPECT_TRUE(soldier.IsVisible());
    // StartExitBuilding has already put him in state 8 and made him visible, so 8 is the first
    // entry.
    EXPECT_EQ(RunUntil(C_RTSInfantryUnit::EBS_NONE), (std::vector<int>{8, 10, 0}));
    EXPECT_EQ(soldier.GetAssignedBuilding(), nullptr);
    EXPECT_TRUE(soldier.IsOnMap());
    EXPECT_EQ(house.GetOccupantCount(), 0);
    // The door is at z 9.6 and opens towards smaller z, so a lower z means he stands outside, in
    // front of it.
    EXPECT_LT(soldier.GetPositionVector().z, 9.6f);
}

TEST_F(InfantryInBuildingTest, HisAIHearsTheBuildingsEvents) {
    ASSERT_NE(soldier.GetAIModel(), nullptr);
    PostInfantryActionEvent(soldier, infantryevents::kInsideBuilding, &house, {1.0f, 2.0f, 3.0f});
    ASSERT_FALSE(soldier.GetAIModel()->GetEvents().empty());
    // Looks at the newest event only; earlier ones may already be queued.
    const AI::Event& e = soldier.GetAIModel()->GetEvents().back();
    EXPECT_EQ(e.type, 39);
    EXPECT_TRUE(e.object.Refers(&house));
    EXPECT_FLOAT_EQ(e.pos3D.z, 3.0f);
}

TEST_F(InfantryInBuildingTest, HisDeathGivesHisPlaceBack) {
    ASSERT_TRUE(soldier.EnterBuildingDirect(&house));
    ASSERT_EQ(house.GetOccupantCount(), 1);
    // No death is played here: the call itself must free the place in the house and drop his link
    // to it.
    soldier.ClearBuilding();
    EXPECT_EQ(house.GetOccupantCount(), 0);
    EXPECT_EQ(soldier.GetAssignedBuilding(), nullptr);
}

TEST_F(InfantryInBuildingTest, AWreckedHouseKillsHim) {
    ASSERT_TRUE(soldier.EnterBuildingDirect(&house));
    house.SetIntact(false);
    // The wreck kills him through his own control, so one 50 ms frame has to run before the check.
    g_infantryInBuildingClock += 50;
    UpdateGameTimer();
    RTSObjectManager::GetInstancePtr()->Control(50);
    soldier.Control(50);
    EXPECT_TRUE(soldier.IsDestroyed());
}

}  // namespace
