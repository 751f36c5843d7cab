// A faction withdrawing its armies from a territory, a successful revolt (damage, evacuation,
// owner back), a defeat emptying the queues with refunds, and the construction spending the
// queues account for.
#include <gtest/gtest.h>

#include "Manager/BattleManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/TerritorySideSupport.h"

namespace {

// Base fixture for the three tests. The battle manager is a singleton whose random state the
// revolt test sets by hand, so it is released after each test, before the base class tears the
// world down.
class FactionEvacuationTest : public TerritorySideTest {
protected:
    void TearDown() override {
        CMANBattleManager::ReleaseInstance();
        TerritorySideTest::TearDown();
    }
    // Puts one army with a single unit of model 10 and value 10 at the territory's centre. Tests
    // that use it create unit record 10 first. The AddArmy check does not stop the test, so the
    // army is returned even if the territory refused it.
    std::shared_ptr<CMANArmy> Placed(C_MANTerritory& territory, int nation, EMANArmyKind kind = EMANArmyKind::Land) {
        auto army = world.Army(nation, 10.0f, kind, 1, 10);
        army->SetPlaced(true);
        EXPECT_TRUE(territory.AddArmy(army, *territory.GetCenter(), false));
        territory.RebuildArmyIndex();
        return army;
    }
    // Building records sit at 250 plus the kind, so kind 11 is fetched as building 261.
    static CMANBuilding* Building(int kind) { return CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(250 + kind); }
};

TEST_F(FactionEvacuationTest, ArmiesGoHomeAirArmiesToTheLastAirfieldOthersAreDeleted) {
    QueryWorld::UnitRecord(10, 0, 1);
    C_MANTerritory& held = world.Territory(1, 3);  // no neighbours: nobody can retreat by itself
    C_MANTerritory& first = world.Territory(4, 5);
    C_MANTerritory& airA = world.Territory(6, 5);
    C_MANTerritory& airB = world.Territory(7, 5);
    for (C_MANTerritory* t : {&held, &first, &airA, &airB}) AddSquares(*t, 6);
    // Kind 11 in slot 11 is what marks a territory as a home for air armies. Two of nation 5's
    // three territories get it, so the test can tell first from last.
    airA.SetBuildingSlot(11, Building(11));
    airB.SetBuildingSlot(11, Building(11));
    auto land = Placed(held, 5);
    auto air = Placed(held, 5, EMANArmyKind::Air);
    auto spy = Placed(held, 5, EMANArmyKind::Spy);
    auto homeless = Placed(held, 8);
    auto owners = Placed(held, 3);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->GetFaction(5)->EvacuateTerritory(1);
    // Nation 8 owns no territory here, so its army has nowhere to go. It is queued for deletion
    // and not destroyed on the spot, which is why the test can still ask about it.
    factions->CreateFaction(8)->EvacuateTerritory(1);
    EXPECT_EQ(land->GetTerritId(), 4);
    // The land army takes the first territory of its nation, 4. The air army passes over 4, which
    // has no airfield, and ends in 7 and not 6, because the last match wins. The spy stays behind
    // although nation 5 is leaving.
    EXPECT_EQ(air->GetTerritId(), 7);
    EXPECT_EQ(spy->GetTerritId(), 1);
    EXPECT_TRUE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(homeless.get()));
    EXPECT_EQ(owners->GetTerritId(), 1);
    EXPECT_TRUE(first.HasArmy(land));
    EXPECT_FALSE(held.HasArmy(land));
    EXPECT_TRUE(airB.HasArmy(air));
    // A territory outside 1..600 is refused with a log line.
    factions->GetFaction(5)->EvacuateTerritory(0);
    factions->GetFaction(5)->EvacuateTerritory(601);
}

TEST_F(FactionEvacuationTest, ARevoltDamagesForeignArmiesEvacuatesThemAndGivesTheLandBack) {
    QueryWorld::UnitRecord(10, 0, 1);
    C_MANTerritory& land = world.Territory(1, 2);  // home nation 2
    C_MANTerritory& refuge = world.Territory(4, 3);
    AddSquares(land, 4);
    AddSquares(refuge, 4);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFaction(2);
    land.SetOwner(3, false);
    ASSERT_EQ(land.GetOwner(), 3);
    auto occupier = Placed(land, 3);
    occupier->GetUnit(0)->ClearPotencial();  // potential 0: below the revolt limit
    land.SetAffinity(3, -150);
    TerritorySideTestAccess::SetInsurrection(land, true);
    // This constant is global, so it is put back to 0 right after the call and before the checks;
    // otherwise later tests would compute with 0.2.
    MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = 0.2f;
    // The owner's draw must fail: N is 2 at -150, so an odd draw revolts.
    CMANFaction* owner = factions->GetFaction(3);
    // Draws on a copy to look one step ahead, and advances the real generator only while the next
    // value is even. The loop ends with the odd value still undrawn, ready for the revolt check.
    for (;;) {
        CRandomizer probe = owner->GetRandomizer();
        if (probe.Mix() % 2 != 0) break;
        owner->GetRandomizer().Mix();
    }
    // Both generators start from the same state, so the copy predicts the damage draw. The
    // remainder 0 to 5 adds up to 0.05 to the base 0.2: a remainder of 3 gives 0.23 and leaves a
    // life of 77.
    CMANBattleManager::GetInstancePtr()->GetRandomizer().SetState(4, 5, 6);
    CRandomizer copy(4, 5, 6);
    const float expected = 100.0f - 100.0f * (0.2f + static_cast<float>(copy.Mix() % 6u) * 0.01f);
    land.CheckInsurrectionOutcome();
    MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = 0.0f;
    EXPECT_EQ(land.GetOwner(), 2);
    EXPECT_FLOAT_EQ(occupier->GetUnit(0)->GetLife(), expected);
    EXPECT_EQ(occupier->GetTerritId(), 4);
    EXPECT_FALSE(land.HasArmy(occupier));
}

TEST_F(FactionEvacuationTest, DefeatEmptiesTheQueuesWithRefunds) {
    BuildingRecord(2, 300);
    C_MANTerritory& land = world.Territory(1, 3);
    CMANFaction* faction = Faction(3, 1000.0f);
    land.AddBuildingToConstructionList(2, 4, "b", 300.0f);
    ASSERT_FLOAT_EQ(faction->GetCredits(), 700.0f);
    // The paid kind is the building whose cost has been taken from the credits, here 1000 - 300 =
    // 700. It becomes -1 once the queue is emptied, together with the refund.
    ASSERT_EQ(land.GetPaidBuildingKind(), 2);
    // No hero army: the faction is defeated while it still holds the territory.
    CMANFactionManager::GetInstancePtr()->CheckDefeat(*faction);
    EXPECT_TRUE(faction->IsDefeated());
    EXPECT_TRUE(land.GetBuildingQueue().empty());
    EXPECT_EQ(land.GetPaidBuildingKind(), -1);
    EXPECT_FLOAT_EQ(faction->GetCredits(), 1000.0f);
}

TEST_F(FactionEvacuationTest, ConstructionSpendingCountsChargedFrontsThatHaveNotLostATurn) {
    BuildingRecord(2, 300)->turns = 4;
    BuildingRecord(3, 80)->turns = 2;
    C_MANTerritory& a = world.Territory(1, 3);
    C_MANTerritory& b = world.Territory(2, 3);
    C_MANTerritory& c = world.Territory(3, 3);
    CMANFaction* faction = Faction(3, 1000.0f);
    // Charged when added, counted at the next resynchronisation.
    a.AddBuildingToConstructionList(2, 4, "a", 300.0f);
    b.AddBuildingToConstructionList(3, 2, "b", 80.0f);
    c.AddBuildingToConstructionList(3, 2, "c", 80.0f);
    EXPECT_FLOAT_EQ(faction->ComputeBuildingConstructionSpending(), 460.0f);
    c.ProcessBuildingConstructionList(true);  // c's front loses a turn
    EXPECT_FLOAT_EQ(faction->ComputeBuildingConstructionSpending(), 380.0f);
    // Passing false takes no turn from a's front, so its 300 still counts beside b's 80. The
    // stored total is read here, not a fresh computation.
    a.ProcessBuildingConstructionList(false);
    EXPECT_FLOAT_EQ(faction->GetFactionData().buildingConstructionCost, 380.0f);
    // Emptying a queue resynchronises too.
    b.CleanBuildingConstructionList();
    EXPECT_FLOAT_EQ(faction->GetFactionData().buildingConstructionCost, 300.0f);
    // Only b's 80 comes back. The 80 for c stays spent although it left the spending total when
    // its front lost a turn.
    EXPECT_FLOAT_EQ(faction->GetCredits(), 1000.0f - 300.0f - 80.0f);
}

}  // namespace
