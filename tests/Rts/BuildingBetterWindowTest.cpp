// A soldier at a window that sees no enemy is offered a free window that sees one; the building
// looks for the enemies near it again only after its refresh period.
#include <gtest/gtest.h>

#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "UnitOrdersTestSupport.h"

namespace {

class BuildingBetterWindowTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        manager->GetConstants().Set("TIME_REFRESH_VECTOR_ENEMYS", 1000.0f);
        // At the origin; window 0 looks north (+z), window 1 east (+x), window 2 north again.
        house.AddWindow({5.5f, 2.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        house.AddWindow({6.0f, 2.0f, 5.5f}, {1.0f, 0.0f, 0.0f}, 2.0f);
        house.AddWindow({5.0f, 2.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, 2.0f);
        defender = AddOrdersUnit(0, 1, 5.5f, 5.5f, {7});
        ASSERT_EQ(house.RequestEntry({defender->GetId(), defender->GetNation(), true, false}), 0);
    }
    C_RTSBuilding house;
    C_RTSBaseUnit* defender = nullptr;
};

TEST_F(BuildingBetterWindowTest, AWindowThatSeesTheEnemyIsOfferedOnlyWhenTheOwnDoesNot) {
    // No enemy near: stay.
    EXPECT_EQ(house.FindBetterWindow(0), -1);
    C_RTSBaseUnit* east = AddOrdersUnit(1, 1, 60.5f, 5.5f);
    // The list is not looked at again before the period (1000 ms) has passed.
    manager->SetBattleTime(1000);
    EXPECT_EQ(house.FindBetterWindow(0), -1);
    manager->SetBattleTime(1001);
    EXPECT_EQ(house.FindBetterWindow(0), 1);
    // The east window is taken: nobody else sees him.
    ASSERT_EQ(house.RequestEntry({99, defender->GetNation(), true, false}), 1);
    EXPECT_EQ(house.FindBetterWindow(0), -1);
    house.LeaveBuilding(1, 99);
    // An enemy the own window sees: stay.
    AddOrdersUnit(1, 1, 5.5f, 80.5f);
    manager->SetBattleTime(2100);
    EXPECT_EQ(house.FindBetterWindow(0), -1);
    // The east window sees its enemy: stay.
    EXPECT_EQ(house.FindBetterWindow(1), -1);
    // Once he falls, the first free window that sees the northern one (0 is taken).
    east->Destroy(false);
    EXPECT_EQ(house.FindBetterWindow(1), 2);
}

TEST_F(BuildingBetterWindowTest, FarFriendlyAndFallenUnitsAreNoReason) {
    AddOrdersUnit(0, 1, 60.5f, 5.5f);            // an ally
    AddOrdersUnit(1, 1, 260.5f, 5.5f);           // beyond 200
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 1, 60.5f, 5.5f);
    EXPECT_EQ(house.FindBetterWindow(0), 1);
    // He falls between two refreshes: no longer a reason to move.
    enemy->Destroy(false);
    EXPECT_EQ(house.FindBetterWindow(0), -1);
    // Without an occupant the building knows no army and offers nothing.
    C_RTSBuilding empty;
    empty.AddWindow({6.0f, 2.0f, 5.5f}, {1.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_EQ(empty.FindBetterWindow(0), -1);
}

}  // namespace
