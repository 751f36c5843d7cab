/*
 * Follows a territory's repair and upgrade entries through registering, cancelling, transferring,
 * the end of the turn and the territory's own destruction. Tests that go through Register pay
 * first, as a command would; the others call AddRepair or AddUpgrade directly, so no credits leave
 * the faction and only the handling of the entries shows. An entry ties together an army, one of
 * its units and a cost, while the army's order and the unit's workshop state mirror it from
 * outside. Processing or cancelling has to bring these back in step with the lists.
 */
#include "Manager/TerritorySideSupport.h"

namespace {

class TerritoryRepairsTest : public TerritorySideTest {
protected:
    // What the faction's repair command does before it registers the unit.
    void Register(C_MANTerritory& land, const std::shared_ptr<CMANArmy>& army, int unit, int cost) {
        CMANFaction* faction = army->GetFaction();
        // The payment is made here because AddRepair does not charge:
        // CancelArmyRefundsRepairsAndUpgrades adds entries of 10 and 20 at 0 credits and ends at
        // 30.
        faction->AddCredits(-static_cast<float>(cost));
        *faction->GetRepairExpenses() += static_cast<float>(cost);
        // Order 6 carries the territory's id, and workshop state 1 marks a unit under repair;
        // upgrades use state 2 in the tests below.
        army->SetOrder(6, land.GetId());
        army->GetUnit(unit)->SetWorkshopState(1);
        land.AddRepair(army, army->GetUnit(unit), cost);
    }
};

TEST_F(TerritoryRepairsTest, CancelledRepairRefundsCreditsAndExpenses) {
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 500.0f);
    auto army = world.Army(3, 10.0f, EMANArmyKind::Land, 2);
    Register(land, army, 0, 120);
    Register(land, army, 1, 30);
    EXPECT_EQ(army->GetUnit(0)->GetWorkshopTerritory(), &land);
    EXPECT_TRUE(land.IsArmyInRepair(army));

    land.CancelRepairUnit(army->GetUnit(0));
    // 500 less 120 and 30 leaves 350, and the refund of 120 makes 470. The expenses fall from 150
    // to 30 by the same amount.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 470.0f);
    EXPECT_FLOAT_EQ(*faction->GetRepairExpenses(), 30.0f);
    EXPECT_EQ(army->GetUnit(0)->GetWorkshopState(), 0);
    EXPECT_EQ(army->GetOrder(), 6);  // the other unit's entry remains
    land.CancelRepairUnit(army->GetUnit(0));  // no entry: nothing changes
    EXPECT_FLOAT_EQ(faction->GetCredits(), 470.0f);

    land.CancelRepairUnit(army->GetUnit(1));
    EXPECT_FLOAT_EQ(faction->GetCredits(), 500.0f);
    // The army counts as in repair as long as one of its units has an entry, so only the second
    // cancel ends it.
    EXPECT_FALSE(land.IsArmyInRepair(army));
}

TEST_F(TerritoryRepairsTest, TransferredUnitCompletesWithItsNewArmy) {
    C_MANTerritory& land = world.Territory(1, 3);
    Faction(3, 500.0f);
    auto old = world.Army(3, 10.0f);
    auto other = world.Army(3, 10.0f);
    Register(land, old, 0, 50);
    CMANBaseUnit* unit = old->GetUnit(0);
    unit->SetCondition(40.0f);
    // The entry now names the other army and order 6 moves with it. The old army has no further
    // entry, so its order drops to 0.
    land.TransferUnitMaintenance(unit, other);
    EXPECT_EQ(other->GetOrder(), 6);
    EXPECT_EQ(old->GetOrder(), 0);
    EXPECT_TRUE(land.IsArmyInRepair(other));
    EXPECT_FALSE(land.IsArmyInRepair(old));

    land.ProcessUpgradesAndRepairs();
    EXPECT_EQ(other->GetOrder(), 0);
    EXPECT_FLOAT_EQ(unit->GetCondition(), 100.0f);
    EXPECT_TRUE(land.GetRepairs().empty());
}

TEST_F(TerritoryRepairsTest, ExpiredArmyIsDroppedWithoutRefund) {
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 500.0f);
    auto army = world.Army(3, 10.0f);
    Register(land, army, 0, 80);
    // This unit replaces the army's own in the entry because Kill destroys the army's units. It
    // outlives the call, so its state can still be read.
    CMANBaseUnit stray(5);
    stray.SetWorkshopState(1);
    land.GetRepairs().front().m_unit = &stray;  // the army's own unit goes with it
    world.Kill(army);
    land.CancelAllRepairs();
    // 500 less 80 stays at 420. The state of 1 on the stray unit shows that cancelling did not
    // touch the unit of an expired army.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 420.0f);
    EXPECT_EQ(stray.GetWorkshopState(), 1);
    EXPECT_TRUE(land.GetRepairs().empty());
}

TEST_F(TerritoryRepairsTest, EndOfTurnBooksEachNationsCosts) {
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* a = Faction(3, 1000.0f);
    CMANFaction* b = Faction(4, 1000.0f);
    auto first = world.Army(3, 10.0f, EMANArmyKind::Land, 2);
    auto second = world.Army(4, 10.0f);
    land.AddRepair(first, first->GetUnit(0), 100);
    land.AddRepair(second, second->GetUnit(0), 70);
    // The first army's second entry comes after the other nation's, so the costs must be summed
    // per nation: 100 + 25 = 125 beside 70.
    land.AddRepair(first, first->GetUnit(1), 25);
    land.ProcessRepairs();
    EXPECT_FLOAT_EQ(*a->GetRepairExpenses(), 125.0f);
    EXPECT_FLOAT_EQ(*b->GetRepairExpenses(), 70.0f);
}

TEST_F(TerritoryRepairsTest, EndOfTurnUpgradesAndBooksTheCost) {
    QueryWorld::UnitRecord(301, 0, 1);
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 0.0f);
    auto army = world.Army(3, 10.0f, EMANArmyKind::Land, 2);
    army->SetOrder(3, 1);
    army->GetUnit(1)->SetWorkshopState(2);
    land.AddUpgrade(army, army->GetUnit(1), 301, 45);
    // The army is gone before the turn ends, so its 99 is not booked: the expenses come to 45, not
    // 144.
    auto gone = world.Army(3, 10.0f);
    land.AddUpgrade(gone, gone->GetUnit(0), 301, 99);
    world.Kill(gone);
    land.ProcessUpgradesAndRepairs();
    EXPECT_EQ(army->GetUnit(1)->GetModelId(), 301);
    EXPECT_EQ(army->GetUnit(1)->GetWorkshopState(), 0);
    EXPECT_EQ(army->GetOrder(), 0);
    EXPECT_FLOAT_EQ(*faction->GetUpgradeExpenses(), 45.0f);
    EXPECT_TRUE(land.GetUpgrades().empty());
}

TEST_F(TerritoryRepairsTest, CancelArmyRefundsRepairsAndUpgrades) {
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 0.0f);
    auto army = world.Army(3, 10.0f, EMANArmyKind::Land, 2);
    auto bystander = world.Army(3, 10.0f);
    land.AddRepair(army, army->GetUnit(0), 10);
    land.AddUpgrade(army, army->GetUnit(1), 301, 20);
    land.AddUpgrade(bystander, bystander->GetUnit(0), 302, 40);
    army->GetUnit(1)->SetUpgradeTarget(301);
    land.CancelArmyRepairsAndUpgrades(army);
    // The refund of 10 + 20 lands on 0 credits. Nothing was booked beforehand, so both expense
    // totals go below zero by their own share.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 30.0f);
    EXPECT_FLOAT_EQ(*faction->GetRepairExpenses(), -10.0f);
    EXPECT_FLOAT_EQ(*faction->GetUpgradeExpenses(), -20.0f);
    EXPECT_EQ(army->GetUnit(1)->GetUpgradeTarget(), -1);
    EXPECT_TRUE(land.GetRepairs().empty());
    ASSERT_EQ(land.GetUpgrades().size(), 1u);
    EXPECT_TRUE(land.IsArmyInUpgrade(bystander));
}

}  // namespace

namespace {

// The campaign's release takes the territories before the armies: units in a workshop then outlive
// it and must not reach back into it when they go.
TEST_F(TerritoryRepairsTest, UnitsInAWorkshopForgetTheTerritoryWhenItGoesFirst) {
    Faction(3, 500.0f);
    auto army = world.Army(3, 10.0f, EMANArmyKind::Land, 3);
    // Held outside the world so that it can be destroyed while the army and its units still live.
    auto land = std::make_unique<C_MANTerritory>(0);
    Register(*land, army, 0, 40);
    army->GetUnit(1)->SetWorkshopState(2);
    land->AddUpgrade(army, army->GetUnit(1), 5, 60);
    ASSERT_EQ(army->GetUnit(0)->GetWorkshopTerritory(), land.get());
    ASSERT_EQ(army->GetUnit(1)->GetWorkshopTerritory(), land.get());
    land.reset();
    EXPECT_EQ(army->GetUnit(0)->GetWorkshopTerritory(), nullptr);
    EXPECT_EQ(army->GetUnit(1)->GetWorkshopTerritory(), nullptr);
    // The third unit had no entry and serves as the control.
    EXPECT_EQ(army->GetUnit(2)->GetWorkshopTerritory(), nullptr);
    // The units go with their army when the world does, without touching the territory.
}

}  // namespace
