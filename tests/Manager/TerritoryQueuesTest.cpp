/*
 * Drives a territory's building and unit queues from order to completion or cancellation, checking
 * the owner's credits where money moves. An order joins the back of its queue and gets a serial
 * number; the front order is the one that gets paid, and a marker, -1 when nothing is paid, tells
 * which kind or unit the charge was for. Adding to an empty queue can already charge and even
 * finish the order, so what the faction holds at that moment decides the outcome. Table-driven
 * tests that touch credits build a new QueryWorld for each case, so no queue or army carries over.
 */
#include "Manager/TerritorySideSupport.h"

namespace {

using Access = TerritorySideTestAccess;

class TerritoryQueuesTest : public TerritorySideTest {};

// Buildings and units are numbered from separate counters. The last number given out is 50000 and
// 0 follows it: from 49999 three building orders get 49999, 50000 and 0, while the unit counter,
// set to 50000, wraps one order sooner.
TEST_F(TerritoryQueuesTest, SerialNumbersWrapAfter50000) {
    C_MANTerritory& land = world.Territory(1, 3);
    Access::NextBuildingOrder(land) = 49999;
    Access::NextUnitOrder(land) = 50000;
    EXPECT_EQ(land.AddBuildingToConstructionList(1, 2, "a", 0.0f), 49999);
    EXPECT_EQ(land.AddBuildingToConstructionList(1, 2, "b", 0.0f), 50000);
    EXPECT_EQ(land.AddBuildingToConstructionList(1, 2, "c", 0.0f), 0);
    EXPECT_EQ(land.AddUnitToConstructionList(300, 2, "u", 0.0f), 50000);
    EXPECT_EQ(land.AddUnitToConstructionList(300, 2, "v", 0.0f), 0);
    EXPECT_EQ(land.GetBuildingQueue().back().m_territoryId, 1);
    EXPECT_TRUE(land.GetUnitQueue().back().m_isUnit);
}

// The faction starts with no credits, so adding leaves the order unpaid and the end of turn is the
// first chance to charge it. The price of 100 comes from the building record: 99 credits buy
// nothing, 100 is just enough and leaves 0, and 250 leaves 150.
TEST_F(TerritoryQueuesTest, EndOfTurnChargesTheTableCost) {
    struct Case {
        float credits;
        float creditsAfter;
        int turnsAfter;
        int paid;
    } const cases[] = {{99.0f, 99.0f, 3, -1}, {100.0f, 0.0f, 2, 1}, {250.0f, 150.0f, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        QueryWorld local;
        BuildingRecord(1, 100);
        C_MANTerritory& land = local.Territory(1, 3);
        CMANFaction* faction = Faction(3, 0.0f);
        // The element's own cost field is never what is charged.
        land.AddBuildingToConstructionList(1, 3, "b", 7.0f);
        EXPECT_EQ(land.GetPaidBuildingKind(), -1);
        faction->AddCredits(c.credits);
        // An unpaid order does not count down. Once it can be paid, the charge and the first
        // countdown both happen in this one call, taking 3 turns to 2.
        land.ProcessBuildingConstructionList(true);
        EXPECT_FLOAT_EQ(faction->GetCredits(), c.creditsAfter);
        EXPECT_EQ(land.GetBuildingQueue().front().m_turns, c.turnsAfter);
        EXPECT_EQ(land.GetPaidBuildingKind(), c.paid);
    }
}

TEST_F(TerritoryQueuesTest, EmptyingAChargedQueueRefundsTheFront) {
    BuildingRecord(2, 300);
    BuildingRecord(3, 80);
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 1000.0f);
    land.AddBuildingToConstructionList(2, 4, "b", 1.0f);
    land.AddBuildingToConstructionList(3, 4, "c", 1.0f);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 700.0f);  // only the front is charged
    // Only what was taken comes back. The front order's 300 lifts 700 to 1000; the second order's
    // 80 was never charged, so refunding it as well would create credits.
    land.CleanBuildingConstructionList();
    EXPECT_FLOAT_EQ(faction->GetCredits(), 1000.0f);
    EXPECT_EQ(land.GetPaidBuildingKind(), -1);
    EXPECT_TRUE(land.GetBuildingQueue().empty());
}

TEST_F(TerritoryQueuesTest, CompletionAndPrePaymentNeedMoreThanTheTableCost) {
    // Credits left after the front: equal to the successor's cost does not pre-pay. A pre-paid
    // successor is held back as the turn's advance, which the credit settlement takes.
    struct Case {
        float creditsAfterFront;
        int paidAfter;
        float creditsAfter;
        float advance;
    } const cases[] = {{50.0f, -1, 50.0f, 0.0f}, {51.0f, 4, 51.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creditsAfterFront);
        QueryWorld local;
        BuildingRecord(1, 100);
        BuildingRecord(4, 50);
        C_MANTerritory& land = local.Territory(1, 3);
        // Adding the first order takes its 100 at once, so the faction waits for the end of turn
        // with 50 or 51 credits against a successor that costs 50.
        CMANFaction* faction = Faction(3, 100.0f + c.creditsAfterFront);
        land.AddBuildingToConstructionList(1, 1, "a", 1.0f);
        land.AddBuildingToConstructionList(4, 2, "b", 1.0f);
        // The front order has one turn left, so this call finishes it, removes it and then
        // considers paying for the next one in the same step.
        land.ProcessBuildingConstructionList(true);
        EXPECT_NE(land.GetBuildings()[1], nullptr);
        EXPECT_EQ(faction->GetBuildingCount(1), 1);
        ASSERT_EQ(land.GetBuildingQueue().size(), 1u);
        EXPECT_EQ(land.GetPaidBuildingKind(), c.paidAfter);
        // Pre-paying does not lower the credits yet. With 51 left the marker already names kind 4,
        // but all 51 credits remain and 50 of them are recorded as the advance.
        EXPECT_FLOAT_EQ(faction->GetCredits(), c.creditsAfter);
        EXPECT_FLOAT_EQ(faction->GetBuildingConstructionAdvance(), c.advance);
    }
}

TEST_F(TerritoryQueuesTest, ZeroTurnsCompletesInTheChargingStep) {
    RecordingTerritoryEvents events;
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    BuildingRecord(5, 10);
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 10.0f);
    // Credits equal to the cost are enough for this charge, unlike a pre-payment, which needs
    // more. With no turns to wait, the order is charged, built and removed before the call
    // returns, so the marker is already back at -1.
    land.AddBuildingToConstructionList(5, 0, "x", 0.0f);
    EXPECT_TRUE(land.GetBuildingQueue().empty());
    EXPECT_NE(land.GetBuildings()[5], nullptr);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);
    EXPECT_EQ(land.GetPaidBuildingKind(), -1);
    // The whole list is compared in order, so the advisor line has to come before the building
    // line and an extra event fails the test too.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"advisor 21043 000 -1", "building 1 5"}));
}

TEST_F(TerritoryQueuesTest, FinishedUnitsGoWhereTheirKindGoes) {
    // class, type, joins the army at home, new army at home, goes to sea
    struct Case {
        int unitClass;
        int unitType;
        bool joins;
        bool newArmy;
        bool toSea;
    } const cases[] = {
        {0, 1, true, false, false},   // infantry joins the strongest army
        {0, 38, false, true, false},  // a spy always gets its own army
        {0, 39, false, true, false},  // so does a hero
        {4, 20, false, false, true},  // a ship goes to the frontier sea
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        QueryWorld local;
        C_MANTerritory& land = local.Territory(1, 3, false, {2});
        C_MANTerritory& sea = local.Territory(2, 46, true, {1});
        land.GetData()->seaNeighbours = {2};
        // A finished unit that forms a new army needs a free square to stand on, so without these
        // it would stay in the queue.
        AddSquares(land, 4);
        AddSquares(sea, 2);
        UnitRecords(300, c.unitClass, c.unitType, 40);
        CMANFaction* faction = Faction(3, 40.0f);
        auto home = local.Army(3, 10.0f);
        land.AddArmy(home, *land.GetCenter(), false);
        land.RebuildArmyIndex();
        // The order costs exactly the faction's 40 credits and has zero turns, so the unit is paid
        // for and placed within this call.
        land.AddUnitToConstructionList(300, 0, "u", 0.0f);
        EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);
        EXPECT_TRUE(land.GetUnitQueue().empty());
        EXPECT_EQ(home->GetNumUnits(), c.joins ? 2 : 1);
        // The home army accounts for one entry, so 2 means that a new army appeared beside it and
        // 1 that the unit joined it or left for the sea.
        EXPECT_EQ(land.GetTempUnits().size(), c.newArmy ? 2u : 1u);
        EXPECT_EQ(sea.GetTempUnits().size(), c.toSea ? 1u : 0u);
    }
}

TEST_F(TerritoryQueuesTest, UnitWaitsWhenNoSquareIsFree) {
    C_MANTerritory& land = world.Territory(1, 3);
    AddSquares(land, 1);
    land.GetData()->squares[0].m_occupied = true;
    UnitRecords(338, 0, 38, 5);
    CMANFaction* faction = Faction(3, 5.0f);
    // A unit of type 38 needs an army of its own, and the only square is taken. The 5 credits are
    // still spent, and the order stays at the front with its marker set, which records that it is
    // already paid.
    land.AddUnitToConstructionList(338, 0, "spy", 0.0f);
    ASSERT_EQ(land.GetUnitQueue().size(), 1u);
    EXPECT_EQ(land.GetPaidUnitType(), 338);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);
    land.GetData()->squares[0].m_occupied = false;
    // With the square free again the waiting unit is placed. The faction has 0 credits by now, so
    // this works only because the earlier payment still counts.
    land.ArmyConstructionControl(true);
    EXPECT_TRUE(land.GetUnitQueue().empty());
    EXPECT_EQ(land.GetPaidUnitType(), -1);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);  // charged once
}

TEST_F(TerritoryQueuesTest, DestroyBuildingCancelsWhatItMadeWithRefunds) {
    BuildingRecord(11, 0);
    C_MANTerritory& land = world.Territory(1, 3);
    TerritoryQueryTestAccess::AddBuilding(land, 11);
    TerritoryQueryTestAccess::AddBuilding(land, 7);
    UnitRecords(310, 2, 5, 60, 11);  // an aircraft made by the airfield
    UnitRecords(311, 0, 1, 20, 7);   // infantry made by the barracks
    CMANFaction* faction = Faction(3, 100.0f);
    land.AddUnitToConstructionList(310, 3, "plane", 0.0f);
    land.AddUnitToConstructionList(311, 3, "rifles", 0.0f);
    // Only the plane, at the front, has been charged: 100 - 60 = 40. The rifles' 20 is still
    // unpaid.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 40.0f);

    auto own = world.Army(3, 5.0f, EMANArmyKind::Air);
    auto hostile = world.Army(0, 5.0f, EMANArmyKind::Air);
    CMANFactionManager::GetInstancePtr()->SetRelationState(3, 0, 3);
    QueryWorld::Station(land, {own, hostile});
    // A repair of a unit the territory can build no more once the airfield is gone.
    auto repaired = world.Army(3, 5.0f, EMANArmyKind::Air, 1, 310);
    // Books the repair's cost by hand, before the repair is added: credits drop from 40 to 10 and
    // the repair expenses rise by 30.
    faction->AddCredits(-30.0f);
    *faction->GetRepairExpenses() += 30.0f;
    land.AddRepair(repaired, repaired->GetUnit(0), 30);

    // Losing the producer drops the plane order and the repair, returning 60 and 30 to the 10
    // credits left. The rifles stay because building 7 still stands, and the faction's own air
    // army leaves while the hostile one remains.
    land.DestroyBuilding(11);
    EXPECT_EQ(land.GetBuildings()[11], nullptr);
    ASSERT_EQ(land.GetUnitQueue().size(), 1u);
    EXPECT_EQ(land.GetUnitQueue().front().m_kind, 311);
    // The rifles have moved to the front but are not charged during the destruction, although the
    // faction could afford them; otherwise the credits would end at 80.
    EXPECT_EQ(land.GetPaidUnitType(), -1);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 100.0f);  // the plane's charge and the repair back
    EXPECT_FLOAT_EQ(*faction->GetRepairExpenses(), 0.0f);
    EXPECT_TRUE(land.GetRepairs().empty());
    EXPECT_FALSE(land.HasArmy(own));
    EXPECT_TRUE(land.HasArmy(hostile));
}

// A building next door can make one here unnecessary. Kinds 0 to 5 stand in the territory itself
// and 9, 11 and 14 in its land neighbour, which leaves nothing to propose, reported as -1.
TEST_F(TerritoryQueuesTest, BestBuildingIsNoneWhenNeighboursHoldEverything) {
    for (int kind = 0; kind <= 14; ++kind) BuildingRecord(kind, 1);
    C_MANTerritory& land = world.Territory(1, 3, false, {2, 3});
    C_MANTerritory& next = world.Territory(2, 3, false, {1});
    world.Territory(3, 46, true, {1});
    land.GetData()->seaNeighbours = {3};
    for (int kind = 0; kind <= 5; ++kind) TerritoryQueryTestAccess::AddBuilding(land, kind);
    for (int kind : {11, 9, 14}) TerritoryQueryTestAccess::AddBuilding(next, kind);
    EXPECT_EQ(land.GetBestBuildingToBuild(), -1);
    TerritoryQueryTestAccess::AddBuilding(next, 11);
    // Taking kind 14 away from the neighbour is enough to make it the proposal here.
    next.DestroyBuilding(14);
    EXPECT_EQ(land.GetBestBuildingToBuild(), 14);
}

// Ids below zero, building 23 and unit 1000 are refused, and a sea refuses even ids that are in
// range. A refusal returns -1, queues nothing and uses up no serial number, so the land's building
// counter is still 0.
TEST_F(TerritoryQueuesTest, OutOfRangeElementsAreRefused) {
    C_MANTerritory& land = world.Territory(1, 3);
    C_MANTerritory& sea = world.Territory(2, 46, true);
    struct Case {
        C_MANTerritory* territory;
        bool unit;
        int id;
    } const cases[] = {{&land, false, -1}, {&land, false, 23}, {&land, true, -1}, {&land, true, 1000},
                       {&sea, false, 1}, {&sea, true, 300}};
    for (const Case& c : cases) {
        const int serial = c.unit ? c.territory->AddUnitToConstructionList(c.id, 1, "x", 0.0f)
                                  : c.territory->AddBuildingToConstructionList(c.id, 1, "x", 0.0f);
        EXPECT_EQ(serial, -1) << c.id;
    }
    EXPECT_TRUE(land.GetBuildingQueue().empty());
    EXPECT_TRUE(land.GetUnitQueue().empty());
    EXPECT_EQ(Access::NextBuildingOrder(land), 0u);
}

// Ownership alone is not enough: faction 3 owns the sea as well and is still turned down there. An
// index of -1, meaning no faction, is refused too.
TEST_F(TerritoryQueuesTest, ConstructionOnlyInTheFactionsOwnLand) {
    C_MANTerritory& land = world.Territory(1, 3);
    C_MANTerritory& sea = world.Territory(2, 3, true);
    EXPECT_TRUE(land.AcceptsConstructionFrom(3));
    EXPECT_FALSE(land.AcceptsConstructionFrom(4));
    EXPECT_FALSE(land.AcceptsConstructionFrom(-1));
    EXPECT_FALSE(sea.AcceptsConstructionFrom(3));
}

}  // namespace
