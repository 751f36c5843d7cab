/*
 * Exercises the campaign managers for factions, armies and buildings, together with the objects
 * they hand out. The tests set up state through a manager, then ask questions with valid, boundary
 * and refused input. Bad army data and building ids are expected to return null and to add to the
 * log's error count, which is measured against its value at the start. The managers are
 * singletons, so the fixture releases them after each test, and tests that fill the fixed unit
 * table release it themselves.
 */
#include <gtest/gtest.h>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Sets the rigor setting for the starting relations and clears the three managers afterwards, so
// ids, relations and slots start afresh in the next test.
class FactionsArmiesTest : public ::testing::Test {
protected:
    // Low rigor: a new faction is allied with itself and at peace with every other nation but 46.
    void SetUp() override {
        m_rigor = C_Config::GetInstancePtr()->HISTORIC_RIGOR;
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = 2;
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = m_rigor;
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
    }
    std::int32_t m_rigor = 0;
};

// Each row asks all four questions about an ordered pair, so a wrong extra yes fails as well as a
// missing one.
TEST_F(FactionsArmiesTest, RelationQuestionsFollowTheListedStates) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Nation 0 is never created explicitly here, yet the relations set for it must be found below.
    factions->SetRelationState(0, 1, 0);
    factions->SetRelationState(0, 2, 1);
    factions->SetRelationState(0, 3, 2);
    factions->SetRelationState(0, 4, 3);
    factions->CreateFaction(1);
    factions->CreateFaction(2);
    factions->CreateFaction(4);
    struct Case {
        int a, b;
        bool s0, s1, s2, s3;
    } const cases[] = {
        {0, 0, true, false, false, false},   // a nation is in state 0 with itself
        {5, 5, true, false, false, false},   // also without a faction object
        {0, 1, true, false, false, false},
        {0, 2, false, true, false, false},
        {0, 3, false, false, false, false},  // state 2 listed, but nation 3 has no faction object
        {0, 4, false, false, false, true},
        {1, 0, false, true, false, false},   // relations are one-way lists: 1 keeps its start (peace)
        {-1, 0, false, false, false, false},
        {0, 47, false, false, false, false},
    };
    // The trace names the pair, since the expectations share the same lines for every row.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_EQ(factions->HasFactionStatus0(c.a, c.b), c.s0);
        EXPECT_EQ(factions->HasFactionStatus1(c.a, c.b), c.s1);
        EXPECT_EQ(factions->HasFactionStatus2(c.a, c.b), c.s2);
        EXPECT_EQ(factions->HasFactionStatus3(c.a, c.b), c.s3);
    }
}

// Passage is granted by a treaty, by relation state 0 or for the nation itself; the starting peace
// alone does not grant it.
TEST_F(FactionsArmiesTest, TreatiesAndPassage) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Either faction missing: the treaty test lets the nation pass.
    EXPECT_TRUE(factions->CheckTreatyWith(1, 2));
    factions->CreateFaction(1);
    factions->CreateFaction(2);
    EXPECT_FALSE(factions->CheckTreatyWith(1, 2));
    EXPECT_FALSE(factions->HasFreePassage(1, 2));
    factions->SetTreaty(1, 2, true);
    EXPECT_TRUE(factions->CheckTreatyWith(1, 2));
    // A treaty is one-way: setting it from 1 to 2 leaves the question from 2 to 1 answered with
    // no.
    EXPECT_FALSE(factions->CheckTreatyWith(2, 1));
    EXPECT_TRUE(factions->HasFreePassage(1, 2));
    factions->SetRelationState(1, 3, 0);
    factions->CreateFaction(3);
    EXPECT_TRUE(factions->HasFreePassage(1, 3));
    // Nation 4 has no faction object at this point, but a nation may still pass through its own
    // land.
    EXPECT_TRUE(factions->HasFreePassage(4, 4));
}

// Nation slots run from 0 to 46; the numbers on either side are refused with null.
TEST_F(FactionsArmiesTest, FactionSlotsAndPlayer) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    EXPECT_EQ(factions->CreateFaction(47), nullptr);
    EXPECT_EQ(factions->CreateFaction(-1), nullptr);
    CMANFaction* last = factions->CreateFaction(46);
    ASSERT_NE(last, nullptr);
    // Creating an existing faction again returns the same object, so earlier pointers stay usable.
    EXPECT_EQ(factions->CreateFaction(46), last);
    EXPECT_EQ(last->GetNation(), 46);
    EXPECT_EQ(factions->GetPlayerFactionIndex(), -1);
    EXPECT_EQ(factions->GetPlayerFaction(), nullptr);
    // Only the playable slots 0..6 hold the player.
    factions->SetPlayerFactionIndex(46);
    EXPECT_EQ(factions->GetPlayerFaction(), nullptr);
    factions->SetPlayerFactionIndex(6);
    // Slot 6 was not created by the test, so a faction must be there once it is chosen as the
    // player's.
    ASSERT_NE(factions->GetPlayerFaction(), nullptr);
    EXPECT_EQ(factions->GetPlayerFaction()->GetNation(), 6);
    EXPECT_EQ(factions->GetViewFactionIndex(), 6);
    factions->SetSpectator(true);
    // A spectator gets 47, one past the last nation slot, instead of the player's 6.
    EXPECT_EQ(factions->GetViewFactionIndex(), 47);
}

// Setters outside the tables must do nothing and getters must answer false. Technology 40 is the
// last valid index, and material 15 is already too high.
TEST_F(FactionsArmiesTest, FactionFieldsIgnoreIndicesOutsideTheirTables) {
    CMANFaction faction(3);
    faction.SetRawMaterialAmount(9, 4.0f);
    faction.SetRawMaterialAmount(15, 4.0f);
    faction.SetTechnology(40, true);
    faction.SetTechnology(41, true);
    EXPECT_TRUE(faction.HasRawMaterial(9));
    EXPECT_FALSE(faction.HasRawMaterial(15));
    EXPECT_FALSE(faction.HasRawMaterial(-1));
    EXPECT_TRUE(faction.HasTechnology(40));
    EXPECT_FALSE(faction.HasTechnology(41));
    // Credits are compared with the starting amount, so the test does not depend on what a new
    // faction is given.
    const float start = faction.GetCredits();
    faction.AddCredits(100.0f);
    faction.AddCredits(-30.0f);
    EXPECT_FLOAT_EQ(faction.GetCredits(), start + 70.0f);
    // Territory 5 is added twice, around 2; both must still be found, and list B must not share
    // the entries of list A.
    faction.UpdateTurnTerritoryListA(5);
    faction.UpdateTurnTerritoryListA(2);
    faction.UpdateTurnTerritoryListA(5);
    EXPECT_TRUE(faction.IsInTurnTerritoryListA(2));
    EXPECT_TRUE(faction.IsInTurnTerritoryListA(5));
    EXPECT_FALSE(faction.IsInTurnTerritoryListB(5));
}

// Follows army ids through creation, deletion and reuse.
TEST_F(FactionsArmiesTest, ArmiesTakeFreeSlotsAndTerritoriesSeeThemGo) {
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int models[] = {100, 101, 102};
    const float experiences[] = {150.0f, 250.0f, 99.0f};
    // Base potential 10 each: the units' values follow their experience levels.
    for (int model : models) CFixedDataManager::GetInstancePtr()->CreateUnitData(model)->value = 10;
    auto first = armies->CreateArmy(2, 17, 3, models, experiences);
    // With a count of 0 the null arrays are accepted; a null model array with a count of 2 is
    // refused in the next test.
    auto second = armies->CreateArmy(2, 17, 0, nullptr, nullptr, EMANArmyKind::Bomb);
    ASSERT_TRUE(first && second);
    // Nation 2 searches its block from 500 upwards.
    EXPECT_EQ(first->GetIdArmy(), 500);
    EXPECT_EQ(second->GetIdArmy(), 501);
    EXPECT_EQ(first->GetNumUnits(), 3);
    EXPECT_EQ(first->GetAverageLevel(), 1);  // (1 + 2 + 0) / 3
    // Each level adds a fifth of the base 10: experience 150 is level 1 and gives 12, 250 is level
    // 2 and gives 14, 99 is level 0 and gives 10, in all 36.
    EXPECT_FLOAT_EQ(first->GetPotencial(0), 12.0f + 14.0f + 10.0f);
    EXPECT_FALSE(second->IsAirArmy());  // a bomb army is its own kind
    EXPECT_TRUE(second->IsBombArmy());
    EXPECT_EQ(second->GetTerritId(), 17);

    std::weak_ptr<CMANArmy> watch = first;
    // The test gives up its own shared pointer, so from here the weak pointer shows whether the
    // manager still keeps the army alive.
    first.reset();
    armies->DeleteArmy(armies->GetArmy(500));
    // A deleted army keeps its slot until the purge.
    EXPECT_FALSE(watch.expired());
    armies->PurgeDeletedArmies();
    EXPECT_TRUE(watch.expired());
    auto third = armies->CreateArmy(2, 3, 0, nullptr, nullptr);
    ASSERT_TRUE(third);
    // The search starts again at the bottom of the block, so the purged 500 is taken before 502.
    EXPECT_EQ(third->GetIdArmy(), 500);
    EXPECT_EQ(armies->GetArmyCount(), 2);
    // The fixture does not release this table, so the three unit records would otherwise remain
    // for later tests.
    CFixedDataManager::ReleaseInstance();
}

TEST_F(FactionsArmiesTest, ArmyCreationRefusesBadInput) {
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // Seventeen entries, so the refused count of 17 still describes a real array.
    const int models[17] = {};
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_EQ(armies->CreateArmy(47, 1, 1, models, nullptr), nullptr);
    EXPECT_EQ(armies->CreateArmy(-1, 1, 1, models, nullptr), nullptr);
    EXPECT_EQ(armies->CreateArmy(0, 1, 17, models, nullptr), nullptr);
    EXPECT_EQ(armies->CreateArmy(0, 1, -1, models, nullptr), nullptr);
    EXPECT_EQ(armies->CreateArmy(0, 1, 2, nullptr, nullptr), nullptr);
    // One logged error for each of the five refused calls.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 5);
    EXPECT_EQ(armies->GetArmyCount(), 0);
    // Sixteen units is the largest army: it is accepted, and then AddUnit must fail without
    // changing the count.
    auto full = armies->CreateArmy(0, 1, 16, models, nullptr);
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->HasRoomForUnit());
    EXPECT_FALSE(full->AddUnit(5));
    EXPECT_EQ(full->GetNumUnits(), 16);
    EXPECT_EQ(full->GetUnit(16), nullptr);
    // There is nothing to compare here; detaching ids that have no army just has to return.
    armies->DetachArmy(2000);
    armies->DetachArmy(-1);
}

// Kinds 6 and 14 are accepted; kind 5 is not, and must leave the earlier order in place.
TEST_F(FactionsArmiesTest, OrdersOfUnknownKindAreIgnored) {
    CMANSpyArmy army(4, 1, nullptr, 1, 0, nullptr);
    army.SetOrder(6, 12);
    EXPECT_EQ(army.GetOrder(), 6);
    EXPECT_EQ(army.GetOrderTerritory(), 12);
    army.SetOrder(5, -1);
    EXPECT_EQ(army.GetOrder(), 6);
    army.SetOrder(14, 3);
    EXPECT_EQ(army.GetOrder(), 14);
}

// Class and type come from the record with the unit's id. Unit 322 has no record, so its type
// reads as -1.
TEST_F(FactionsArmiesTest, UnitsReadClassAndTypeFromTheBattleTable) {
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    TF_RTSUnit* record = table->CreateUnitData(321);
    ASSERT_NE(record, nullptr);
    record->idclase = 4;
    record->idtipo = 34;
    CMANBaseUnit known(321);
    CMANBaseUnit unknown(322);
    EXPECT_EQ(known.GetUnitClass(), 4);
    EXPECT_EQ(known.GetUnitType(), 34);
    EXPECT_EQ(unknown.GetUnitType(), -1);
    CFixedDataManager::ReleaseInstance();
}

// Ids 250 to 279 are the accepted range, and the kind is the id less 250, so 279 gives 29. Capital
// monuments begin at 273, as the pair 272 and 273 shows.
TEST_F(FactionsArmiesTest, BuildingObjectsByIdAndBoxes) {
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_EQ(buildings->GetBuildingPtr(249), nullptr);
    EXPECT_EQ(buildings->GetBuildingPtr(280), nullptr);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors + 2);
    CMANBuilding* monument = buildings->GetBuildingPtr(279);
    ASSERT_NE(monument, nullptr);
    EXPECT_EQ(monument->GetKind(), 29);
    EXPECT_TRUE(monument->IsCapitalMonument());
    EXPECT_FALSE(buildings->GetBuildingPtr(272)->IsCapitalMonument());
    EXPECT_TRUE(buildings->GetBuildingPtr(273)->IsCapitalMonument());
    monument->SetPosition({1.0f, 2.0f, 3.0f});
    monument->SetHalfSize(0.5f);
    // Half size 0.5 times the scale 2 reaches 1 to each side of the centre, so x runs from 0 to 2.
    const T_BBox8 box = monument->GetBoundingBox(2.0f);
    // Taking the extremes of the corners keeps the check independent of the order in which they
    // are stored.
    float maxX = -1e9f, minX = 1e9f;
    for (const auto& corner : box.corner) {
        maxX = std::max(maxX, corner.x);
        minX = std::min(minX, corner.x);
    }
    EXPECT_FLOAT_EQ(maxX, 2.0f);
    EXPECT_FLOAT_EQ(minX, 0.0f);
}

}  // namespace
