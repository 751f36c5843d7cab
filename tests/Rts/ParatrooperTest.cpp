/*
 * Takes a paratrooper from the aircraft door to the ground and checks his state, speed, parachute
 * and landing cell on the way. The fixture sets up a battle with one infantry model, puts a
 * trooper aboard by hand and then moves the clock and the trooper together in fixed steps, so that
 * times in the tests can be counted in steps. A test gives him a landing cell before it calls
 * Jump, and the following steps carry him from aboard through descending to idle. The search for a
 * landing cell is also tested without a battle, with fixed random seeds and made-up passability.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "LogCapture.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/RTSArmy.h"

namespace {

constexpr int kParatrooperTestModel = 140;

class ParatrooperTest : public objmantest::ObjectManagerFixture {
protected:
    // The base set-up comes first: it creates the manager used here and empties the unit table, so
    // a row added earlier would be lost. The row and army 0 must exist before ParatrooperAboard
    // creates a unit from them.
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        AddUnit(kParatrooperTestModel, 0, UNIT_CLASS_INFANTRY, UNIT_TYPE_PARATROOPER);
        manager->NewArmy(0, true, 0);
        manager->SetPlayerArmy(0);
        manager->SetBattleTime(10000);
        manager->SetFrameMs(20);
    }
    // The parachute the trooper loads when it opens, carrying its hook.
    void WriteParatrooperParachute() {
        WriteModel(C_RTSParatrooperUnit::kParachuteModel, "parachute", {-3.0f, 0.0f, -3.0f}, {3.0f, 2.0f, 3.0f},
                   {C_RTSParatrooperUnit::kParachuteHook});
    }
    // A trooper aboard (state 19, hidden) at the point, as a transport carries him.
    C_RTSParatrooperUnit* ParatrooperAboard(vector3<float> at) {
        // The trooper is created as an ordinary unit and then taken out of play: hidden, set to
        // the aboard state, removed from the grids and marked as off the map. The position is set
        // again last. Returns null when the new unit is not a paratrooper, which the tests check
        // before going on.
        T_NewUnitInfo info;
        info.armyId = 0;
        info.model = kParatrooperTestModel;
        info.position = at;
        info.snapToCell = false;
        C_RTSParatrooperUnit* trooper = RTSCasts::GetParatrooperUnit(manager->GetUnit(manager->NewUnit(info)));
        if (!trooper) return nullptr;
        trooper->Show(false);
        trooper->SetState(C_RTSParatrooperUnit::kStateAboard);
        trooper->UnregisterFromGrids();
        trooper->SetOnMap(false);
        trooper->SetPosition(at, false);
        return trooper;
    }
    // Frame length and battle time move by the same amount before Control runs. The manager itself
    // is not run, so nothing but this trooper is stepped.
    void ParatrooperStep(C_RTSParatrooperUnit* trooper, std::uint32_t ms) {
        manager->SetFrameMs(ms);
        manager->SetBattleTime(manager->GetBattleTime() + ms);
        trooper->Control(ms);
    }
};

TEST_F(ParatrooperTest, JumpsOpensDescendsAtTenAndLandsOnItsCell) {
    WriteParatrooperParachute();
    C_RTSParatrooperUnit* trooper = ParatrooperAboard({20.5f, 120.0f, 20.5f});
    ASSERT_NE(trooper, nullptr);
    trooper->SetLandingCell({30, 30});
    trooper->PlaceAtDoor({20.5f, 120.0f, 20.5f}, _TQUATERNION{});
    trooper->Jump();
    // He is visible from the moment of the jump but fully transparent, and the fade then brings
    // him in.
    EXPECT_TRUE(trooper->IsShown());
    EXPECT_EQ(trooper->GetOpacity(), 0.0f);
    EXPECT_EQ(trooper->GetDescentAnimation(), C_RTSParatrooperUnit::kJumpAnimation);
    // Fades in over two thirds of a second; the parachute opens at the jump clip's frame 20 (at 15
    // frames a second).
    int frames = 0;
    // The limit of 100 steps ends the loop if the parachute does not open.
    while (trooper->GetState() == C_RTSParatrooperUnit::kStateAboard && frames < 100) {
        ParatrooperStep(trooper, 20);
        ++frames;
    }
    // Frame 20 at 15 frames a second is 1333 ms. After 66 steps of 20 ms 1320 ms have passed,
    // after 67 steps 1340 ms.
    EXPECT_EQ(frames, 67);
    ASSERT_EQ(trooper->GetState(), C_RTSParatrooperUnit::kStateDescending);
    ASSERT_NE(trooper->GetParachute(), nullptr);
    ASSERT_NE(trooper->GetParachuteHook(), nullptr);
    EXPECT_EQ(trooper->GetParachuteHook()->GetName(), "(MORPHDUMMY)ParachuteHook");
    EXPECT_EQ(trooper->GetDescentRoute().m_nodes.size(), 3u);
    // The jump clip ends (headless: at once) into the falling clip; the first step takes the door's
    // orientation; then ten metres a second along the route.
    ParatrooperStep(trooper, 20);
    EXPECT_EQ(trooper->GetDescentAnimation(), C_RTSParatrooperUnit::kFallingAnimation);
    ParatrooperStep(trooper, 20);
    EXPECT_EQ(trooper->GetRouteDistance(), 0.0f);
    for (int i = 1; i <= 50; ++i) {
        ParatrooperStep(trooper, 20);
        // Ten metres a second over 20 ms is 0.2 a step, so step 50 stands at 10. The tolerance
        // takes up the rounding of the summed floats.
        EXPECT_NEAR(trooper->GetRouteDistance(), 0.2f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(trooper->GetDescentSpeed(), 10.0f);
    }
    // Down to the ground: the speed falls by 40 a second once within 1 of the terrain, never
    // below 0.5.
    float lastSpeed = 10.0f;
    bool braked = false;
    // 2000 steps are 40 seconds; a fall from 120 at ten a second takes about 12, so the limit is
    // reached only if he fails to land.
    for (int i = 0; i < 2000 && trooper->GetState() != UNIT_STATE_IDLE; ++i) {
        ParatrooperStep(trooper, 20);
        const float speed = trooper->GetDescentSpeed();
        EXPECT_GE(speed, 0.5f);
        EXPECT_LE(speed, lastSpeed);
        if (speed < lastSpeed) {
            // 40 a second over 20 ms is 0.8. Only the first braking step is measured, because the
            // last is cut short by the lower bound: from 10 to 0.5 takes 9.5 / 0.8, that is eleven
            // full steps and a part.
            if (!braked) { EXPECT_NEAR(lastSpeed - speed, 0.8f, 1e-4f); }
            braked = true;
        }
        lastSpeed = speed;
    }
    EXPECT_TRUE(braked);
    ASSERT_EQ(trooper->GetState(), UNIT_STATE_IDLE);
    EXPECT_TRUE(trooper->IsOnMap());
    // He may come to stand one cell beside the chosen one.
    EXPECT_LE(std::abs(trooper->GetCell().x - 30), 1);
    EXPECT_LE(std::abs(trooper->GetCell().z - 30), 1);
    // Two seconds, twice what the canopy's fade may take. The descent speed keeps its last value
    // after the landing.
    for (int i = 0; i < 100; ++i) ParatrooperStep(trooper, 20);
    EXPECT_EQ(trooper->GetDescentSpeed(), 0.5f);
    // After the landing the canopy fades within a second and is let go.
    EXPECT_EQ(trooper->GetParachute(), nullptr);
}

// No parachute file is written, so there is no model to load. The trooper must still open, descend
// and land near his cell, with a null parachute throughout the steps.
TEST_F(ParatrooperTest, WithoutAParachuteModelTheDescentRunsAllTheSame) {
    C_RTSParatrooperUnit* trooper = ParatrooperAboard({10.5f, 40.0f, 10.5f});
    ASSERT_NE(trooper, nullptr);
    trooper->SetLandingCell({12, 12});
    trooper->Jump();
    for (int i = 0; i < 3000 && trooper->GetState() != UNIT_STATE_IDLE; ++i) ParatrooperStep(trooper, 20);
    EXPECT_EQ(trooper->GetParachute(), nullptr);
    EXPECT_EQ(trooper->GetState(), UNIT_STATE_IDLE);
    EXPECT_LE(std::abs(trooper->GetCell().x - 12), 1);
    EXPECT_LE(std::abs(trooper->GetCell().z - 12), 1);
}

TEST_F(ParatrooperTest, OffTheMapTheDoorIsOnlyHeld) {
    C_RTSParatrooperUnit* trooper = ParatrooperAboard({10.5f, 0.0f, 10.5f});
    ASSERT_NE(trooper, nullptr);
    // x = -40 is off the 64 x 64 map: the point is kept as the held drop position and the trooper
    // stays where he was. The second call lies on the map, so it moves him and clears the held
    // position to zero.
    trooper->PlaceAtDoor({-40.0f, 200.0f, 10.0f}, _TQUATERNION{});
    EXPECT_EQ(trooper->GetHeldDropPosition(), (vector3<float>{-40.0f, 200.0f, 10.0f}));
    EXPECT_EQ(trooper->GetPositionVector(), (vector3<float>{10.5f, 0.0f, 10.5f}));
    trooper->PlaceAtDoor({30.0f, 200.0f, 10.0f}, _TQUATERNION{});
    EXPECT_EQ(trooper->GetHeldDropPosition(), (vector3<float>{}));
    EXPECT_EQ(trooper->GetPositionVector(), (vector3<float>{30.0f, 200.0f, 10.0f}));
}

TEST_F(ParatrooperTest, KilledAboardLetsTheParachuteGo) {
    WriteParatrooperParachute();
    C_RTSParatrooperUnit* trooper = ParatrooperAboard({20.5f, 120.0f, 20.5f});
    ASSERT_NE(trooper, nullptr);
    trooper->SetLandingCell({30, 30});
    trooper->Jump();
    // 80 steps are 1.6 seconds, past the 67 steps the opening takes, so he dies with the parachute
    // already loaded.
    for (int i = 0; i < 80; ++i) ParatrooperStep(trooper, 20);
    ASSERT_NE(trooper->GetParachute(), nullptr);
    trooper->DieInAircraft();
    EXPECT_TRUE(trooper->IsDestroyed());
    EXPECT_FALSE(trooper->IsShown());
    EXPECT_EQ(trooper->GetParachute(), nullptr);
}

// The search widens by one cell every second try, from ±10 to ±59.
TEST(ParatrooperLandingSearch, WidensFromTenToFiftyNineThenFallsBack) {
    CRandomizer random(11, 22, 33);
    std::vector<T_MpPto> tried;
    const T_MpPto centre{500, 500};
    T_MpPto out{};
    // Each cell is refused and there is no function for the nearest passable cell, so the search
    // uses up its 100 tries and reports failure while still filling in a cell.
    const bool found = C_RTSParatrooperUnit::SearchLandingCell(
        centre, random, [](int, int) { return false; }, nullptr, 1000, 1000, &out, &tried);
    EXPECT_FALSE(found);
    ASSERT_EQ(tried.size(), 100u);
    int widest = 0;
    for (std::size_t k = 0; k < tried.size(); ++k) {
        // Tries 0 to 2 stay within 10 cells, try 3 within 11, and the last, try 99, within 10 + 98
        // / 2 = 59.
        const int limit = k == 0 ? 10 : 10 + static_cast<int>(k - 1) / 2;
        const int spread = std::max(std::abs(tried[k].x - centre.x), std::abs(tried[k].z - centre.z));
        EXPECT_LE(spread, limit) << k;
        widest = std::max(widest, spread);
    }
    // The upper limits alone would also hold for a search that stayed at ±10. This shows that the
    // range really grows.
    EXPECT_GT(widest, 40);
    // No nearest cell either: the last draw stands, kept on the map.
    EXPECT_LE(std::max(std::abs(out.x - centre.x), std::abs(out.z - centre.z)), 59);

    // Near a corner the kept cell is clamped onto the map.
    CRandomizer again(11, 22, 33);
    // Around the corner (0, 0) a draw can fall on negative cells, so the fallback has to be
    // brought back onto the map.
    C_RTSParatrooperUnit::SearchLandingCell({0, 0}, again, [](int, int) { return false; }, nullptr, 64, 64, &out);
    EXPECT_GE(out.x, 0);
    EXPECT_GE(out.z, 0);
    // With a nearest passable cell, that one.
    CRandomizer third(11, 22, 33);
    // The cell (7, 8) lies far outside 500 ± 59, so it can only have come from the nearest-cell
    // function and not from a draw.
    EXPECT_TRUE(C_RTSParatrooperUnit::SearchLandingCell(
        centre, third, [](int, int) { return false; },
        [](T_MpPto, T_MpPto* cell) {
            *cell = {7, 8};
            return true;
        },
        1000, 1000, &out));
    EXPECT_EQ(out, (T_MpPto{7, 8}));
    // The first passable draw wins.
    CRandomizer fourth(11, 22, 33);
    // The list still holds the 100 tries of the first search, since the two searches after it were
    // given no list. The condition below waits for a size of exactly three.
    tried.clear();
    // The passability test looks at the list that the search itself fills and accepts once it
    // holds three tries. The result being the last entry shows that drawing stopped there.
    EXPECT_TRUE(C_RTSParatrooperUnit::SearchLandingCell(
        centre, fourth, [&tried](int, int) { return tried.size() == 3; }, nullptr, 1000, 1000, &out, &tried));
    EXPECT_EQ(out, tried.back());
}

TEST_F(ParatrooperTest, ChooseLandingCellStaysNearTheTargetOnTheMap) {
    C_RTSParatrooperUnit* trooper = ParatrooperAboard({10.5f, 0.0f, 10.5f});
    ASSERT_NE(trooper, nullptr);
    // On the empty map the cell comes from the narrowest range, 32 ± 10. That is 22 to 42, well
    // inside the 64 cells, so clamping plays no part.
    EXPECT_TRUE(trooper->ChooseLandingCell({32.0f, 0.0f, 32.0f}));
    const T_MpPto cell = trooper->GetLandingCell();
    EXPECT_LE(std::abs(cell.x - 32), 10);
    EXPECT_LE(std::abs(cell.z - 32), 10);
}

}  // namespace
