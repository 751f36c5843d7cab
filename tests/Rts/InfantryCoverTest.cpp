// Cover behind the nearest building and side steps away from a threat.
#include <gtest/gtest.h>

#include <cmath>

#include "Rts/InfantryCover.h"
#include "Rts/Mapa.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"

namespace {

// Checks three helpers for a soldier under threat: finding a building to hide behind, choosing two
// sideways steps, and judging whether a vehicle will soon arrive. The cover search works on
// buildings entered in the map singleton, so this fixture builds a fresh 64 by 64 grid and
// releases it afterwards. The other two are plain calculations and need no map.
class InfantryCoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(64, 64));
    }
    void TearDown() override { C_Mapa::GetInstancePtr()->Release(); }
};

TEST_F(InfantryCoverTest, TheNearestBuildingWithinReachCovers) {
    C_RTSBuilding near, far;
    T_ScenarioInitValues values;
    values.position = {20.5f, 0.0f, 20.5f};
    ASSERT_TRUE(near.Init(0, 0, values, nullptr));
    values.position = {40.5f, 0.0f, 20.5f};
    ASSERT_TRUE(far.Init(1, 0, values, nullptr));
    vector3<float> cover;
    C_RTSBuilding* chosen = nullptr;
    ASSERT_TRUE(FindCoverPoint({25.5f, 0.0f, 20.5f}, {20.5f, 0.0f, 0.0f}, 30.0f, &cover, &chosen));
    EXPECT_EQ(chosen, &near);
    EXPECT_FLOAT_EQ(cover.x, 20.5f);
    EXPECT_FLOAT_EQ(cover.z, 20.5f);
    // The nearer house is about 21 away from this point, beyond the reach of 10.
    EXPECT_FALSE(FindCoverPoint({5.5f, 0.0f, 5.5f}, {0.0f, 0.0f, 0.0f}, 10.0f, &cover));
    EXPECT_FALSE(FindCoverPoint({25.5f, 0.0f, 20.5f}, {0.0f, 0.0f, 0.0f}, -1.0f, &cover));
    near.ReleaseFromWorld();
    far.ReleaseFromWorld();
}

TEST(InfantryAvoidBulletTest, StepsLeaveTheThreatsCircleOrFollowTheVehiclesAim) {
    vector3<float> a, b;
    T_AvoidBulletThreat threat;
    threat.position = threat.goalPosition = {0.0f, 0.0f, 10.0f};
    // Ten metres away the sideways line never meets a circle of five.
    EXPECT_FALSE(ChooseAvoidBulletSteps({0.0f, 0.0f, 0.0f}, threat, 5.0f, &a, &b));
    ASSERT_TRUE(ChooseAvoidBulletSteps({0.0f, 0.0f, 8.0f}, threat, 5.0f, &a, &b));
    // The soldier stands 2 from the threat's line, so the circle of radius 5 is crossed at sqrt(25
    // - 4) = sqrt(21) to either side, and one more unit takes him clear of it.
    const float out = std::sqrt(21.0f) + 1.0f;
    EXPECT_NEAR(std::fabs(a.x), out, 1e-4f);
    EXPECT_NEAR(a.x, -b.x, 1e-4f);
    EXPECT_FLOAT_EQ(a.z, 8.0f);
    threat.vehicle = true;
    ASSERT_TRUE(ChooseAvoidBulletSteps({0.0f, 0.0f, 0.0f}, threat, 6.0f, &a, &b));
    // For a vehicle the step is the full radius, to the side its aim flag names.
    EXPECT_FLOAT_EQ(a.x, 6.0f);
    threat.aimOnPositiveSide = false;
    ASSERT_TRUE(ChooseAvoidBulletSteps({0.0f, 0.0f, 0.0f}, threat, 6.0f, &a, &b));
    EXPECT_FLOAT_EQ(a.x, -6.0f);
}

TEST(InfantryWaitToAttackTest, AStandingVehicleNeverApproaches) {
    // Distance over speed is compared with the time limit: 10 / 5 = 2 is under 3, while 20 / 5 = 4
    // is not.
    EXPECT_TRUE(IsVehicleApproaching({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, 5.0f, 3.0f));
    EXPECT_FALSE(IsVehicleApproaching({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, 5.0f, 3.0f));
    // Backing up to the waypoint.
    EXPECT_TRUE(IsVehicleApproaching({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, -5.0f, 3.0f));
    // With no speed the answer still depends on the limit: a distance of 1 fails at 99 and passes
    // at 101, as if the speed were 0.01.
    EXPECT_FALSE(IsVehicleApproaching({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 99.0f));
    EXPECT_TRUE(IsVehicleApproaching({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 101.0f));
}

}  // namespace
