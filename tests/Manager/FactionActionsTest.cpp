// A faction's own turn: the computer's fixed army steps, the model run, the derived territory data
// and the unit choices, on small worlds the tests build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Config/Config.h"
#include "TerritoryQueriesSupport.h"
#include "TestSupport.h"

namespace {

// SetUp gives each of these ids a unit record before a test builds an army. kRifle, both reserved
// ids and kRifleB get the same record arguments, so only the id can make a choice between them
// differ.
constexpr int kRifle = 300;      // infantry
constexpr int kTank = 301;       // armour
constexpr int kGeneral = 302;    // general
constexpr int kMedic = 303;      // medical
constexpr int kReservedA = 308;  // never chosen at random
constexpr int kReservedB = 309;
constexpr int kRifleB = 310;

// The debugger lines, the script global over time and the model's turns.
struct AIRecorder : ICampaignAIRuntime, ICampaignAI {
    std::vector<std::string> lines;
    // A null entry marks the moment the script global was cleared, so the list shows set and clear
    // calls in order.
    std::vector<const CMANFaction*> globals;
    std::vector<int> turns;
    const CMANFaction* current = nullptr;
    void DebugLine(const std::string& line) override { lines.push_back(line); }
    void SetScriptFaction(CMANFaction* faction) override {
        current = faction;
        globals.push_back(faction);
    }
    struct Model : IFactionTurnModel {
        AIRecorder* owner = nullptr;
        void Update(int turn) override {
            owner->turns.push_back(turn);
            // The faction must be published through SetScriptFaction before its model runs, and
            // current is null outside that span.
            EXPECT_NE(owner->current, nullptr);
        }
    };
    // Each faction gets a model of its own, but all of them write to this one recorder, so turns
    // mixes the entries of both factions in the order they ran.
    std::unique_ptr<IFactionAIModel> LoadFactionModel(int, const std::string&) override {
        auto model = std::make_unique<Model>();
        model->owner = this;
        return model;
    }
};

// The workshop orders the automatic tasks place.
struct WorkshopRecorder : CMANFaction::IWorkshopOrders {
    // Kept only to compare identity; the army still owns the unit.
    std::vector<const CMANBaseUnit*> repairs;
    std::vector<int> upgrades;
    // Reports success but neither heals the unit nor takes credits, so a test sees which orders
    // were placed and nothing else changes here.
    bool RepairUnit(CMANFaction&, const std::shared_ptr<CMANArmy>&, CMANBaseUnit* unit) override {
        repairs.push_back(unit);
        return true;
    }
    bool UpgradeUnit(CMANFaction&, const std::shared_ptr<CMANArmy>&, CMANBaseUnit*, int model) override {
        upgrades.push_back(model);
        return true;
    }
};

// Builds a chain of five territories, 1-2-3-4-5, where nation 3 holds 1 and 2 and nation 4 holds
// the rest, so the only frontier runs between 2 and 3. The recorders are declared before the world
// and so are destroyed after it.
class FactionActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        // The configuration is one shared object; TearDown puts back the two values changed here
        // so that they don't reach the next test.
        m_saved = *config;
        config->HISTORIC_RIGOR = 0;
        config->BANDO = -1;
        // Must come before CreateFaction, because a faction already holds its model when that call
        // returns.
        CampaignServices::SetAI(&ai);
        CampaignServices::SetAIRuntime(&ai);
        CMANFaction::IWorkshopOrders::Set(&workshop);
        QueryWorld::UnitRecord(kRifle, 0, 0);
        QueryWorld::UnitRecord(kTank, 1, 23);
        QueryWorld::UnitRecord(kGeneral, 0, 11);
        QueryWorld::UnitRecord(kMedic, 0, 6);
        QueryWorld::UnitRecord(kReservedA, 0, 0);
        QueryWorld::UnitRecord(kReservedB, 0, 0);
        QueryWorld::UnitRecord(kRifleB, 0, 0);
        factions = CMANFactionManager::GetInstancePtr();
        home = &world.Territory(1, 3, false, {2});
        world.Territory(2, 3, false, {1, 3});
        world.Territory(3, 4, false, {2, 4});
        world.Territory(4, 4, false, {3, 5});
        world.Territory(5, 4, false, {4});
        faction = factions->CreateFaction(3);
        factions->CreateFaction(4);
        for (int id = 1; id <= 5; ++id) {
            C_MANTerritory* t = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
            // The owner stored in the territory doesn't fill the faction's own list, so each
            // territory is added by hand; both factions have to exist by now.
            factions->GetFaction(t->GetOwner())->AddTerritory(t);
        }
    }
    void TearDown() override {
        CampaignServices::Reset();
        CampaignServices::SetAIRuntime(nullptr);
        // The pointer is static and aims at a member of this fixture, so it has to be cleared
        // before the fixture goes away.
        CMANFaction::IWorkshopOrders::Set(nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
    }

    // An army of the faction in territory 1 with the units given.
    std::shared_ptr<CMANArmy> ArmyOf(std::vector<int> models, int territory = 1, int nation = 3) {
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, -1, static_cast<int>(models.size()),
                                                                   models.data(), nullptr);
        EXPECT_TRUE(army);
        // The army is placed only after its creation; GetArmiesIn and the merging steps look
        // armies up by this territory.
        army->SetTerritId(territory);
        return army;
    }
    // Counts nation 3's armies only. An army emptied by a merge is no longer counted, even before
    // the purge.
    int LiveArmiesIn(int territory) const { return static_cast<int>(faction->GetArmiesIn(territory).size()); }
    static std::array<int, UNIT_GROUP_COUNT> Groups(const CMANArmy& army) {
        std::array<int, UNIT_GROUP_COUNT> counts{};
        army.CountUnitsByGroup(counts);
        return counts;
    }

    GameConfig m_saved;
    AIRecorder ai;
    WorkshopRecorder workshop;
    testsupport::ScopedTempDir dir;
    QueryWorld world;
    CMANFactionManager* factions = nullptr;
    CMANFaction* faction = nullptr;
    C_MANTerritory* home = nullptr;
};

TEST_F(FactionActionsTest, SmallArmiesMergeUpToSevenUnitsEach) {
    // The limit applies to each army and not to the sum: 7 + 7 gives one army of 14, while 8 + 8
    // stays apart although an army can hold 16.
    struct Case {
        int units;
        int armiesAfter;
    } const cases[] = {{1, 1}, {7, 1}, {8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        auto a = ArmyOf(std::vector<int>(static_cast<std::size_t>(c.units), kRifle));
        auto b = ArmyOf(std::vector<int>(static_cast<std::size_t>(c.units), kRifle));
        faction->MergeSmallArmies();
        EXPECT_EQ(LiveArmiesIn(1), c.armiesAfter);
        if (c.armiesAfter == 1) {
            // The army created first takes in the other's units, so a holds all of them.
            EXPECT_EQ(a->GetNumUnits(), 2 * c.units);
        }
        // All cases share one world, so both armies go before the next case; otherwise they would
        // join its merge and its count.
        for (const auto& army : {a, b}) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
        CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    }
}

TEST_F(FactionActionsTest, ArmyPairsTradeTheUnitsOneHasTooManyOf) {
    // Eight tanks and one rifle here, against one tank and eight rifles in b.
    auto a = ArmyOf({kTank, kTank, kTank, kTank, kTank, kRifle, kTank, kTank, kTank});
    auto b = ArmyOf({kTank, kRifle, kRifle, kRifle, kRifle, kRifle, kRifle, kRifle, kRifle});
    // Nine units each: too many to merge, so only the balancing acts.
    faction->MergeSmallArmies();
    ASSERT_EQ(LiveArmiesIn(1), 2);
    // One call trades a single tank for a single rifle: 8 and 1 become 7 and 2, and both armies
    // keep nine units. It doesn't go on until the two are even.
    faction->BalanceArmyPairs();
    EXPECT_EQ(Groups(*a)[UNIT_GROUP_ARMOUR], 7);
    EXPECT_EQ(Groups(*a)[UNIT_GROUP_INFANTRY], 2);
    EXPECT_EQ(Groups(*b)[UNIT_GROUP_ARMOUR], 2);
    EXPECT_EQ(Groups(*b)[UNIT_GROUP_INFANTRY], 7);
}

TEST_F(FactionActionsTest, TheSmallPairOfTheDescriptionTradesOneTankForOneRifle) {
    auto a = ArmyOf({kTank, kTank, kTank, kTank, kTank, kRifle});
    auto b = ArmyOf({kTank, kRifle, kRifle, kRifle, kRifle});
    // MergeSmallArmies is not called first, because armies of 6 and 5 units would be joined and
    // leave no pair to balance.
    faction->BalanceArmyPairs();
    EXPECT_EQ(Groups(*a)[UNIT_GROUP_ARMOUR], 4);
    EXPECT_EQ(Groups(*a)[UNIT_GROUP_INFANTRY], 2);
    EXPECT_EQ(Groups(*b)[UNIT_GROUP_ARMOUR], 2);
    EXPECT_EQ(Groups(*b)[UNIT_GROUP_INFANTRY], 3);
}

TEST_F(FactionActionsTest, AGeneralJoinsTheStrongestArmyOrSwapsWithItsLeader) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        auto general = ArmyOf({kGeneral});
        // Far below the 10 given to each tank, so the strong army stands out by its units' values
        // and not by the general's.
        general->GetUnit(0)->SetPotencial(1.0f);
        auto weak = ArmyOf({kRifle, kRifle});
        // Three tanks leave room for the general, who makes a fourth unit. Sixteen fill the army,
        // so he can only come in by an exchange.
        auto strong = ArmyOf(std::vector<int>(full ? 16u : 3u, kTank));
        for (int i = 0; i < strong->GetNumUnits(); ++i) strong->GetUnit(i)->SetPotencial(10.0f);
        // Both pointers are taken before the move, since afterwards slot 0 of the general's army
        // may hold the former leader or nothing at all.
        CMANBaseUnit* generalUnit = general->GetUnit(0);
        CMANBaseUnit* formerLeader = strong->RefreshLeaderUnit(false);
        faction->PlaceGenerals();
        EXPECT_TRUE(strong->HasUnit(generalUnit));
        EXPECT_FALSE(weak->HasUnit(generalUnit));
        if (full) {
            EXPECT_TRUE(general->HasUnit(formerLeader));
            EXPECT_EQ(strong->GetNumUnits(), 16);
        } else {
            // The emptied army is only queued here; the shared pointer keeps it valid until the
            // purge below.
            EXPECT_TRUE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(general.get()));
            EXPECT_EQ(strong->GetNumUnits(), 4);
        }
        for (const auto& army : {general, weak, strong}) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
        CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    }
}

TEST_F(FactionActionsTest, RepairsGoToUnitsBelowThreeQuartersLifeWhileThereIsMoney) {
    auto army = ArmyOf({kRifle, kRifle, kRifle});
    // The bound is strict: 74.9 is repaired, 75.0 is not, and 20 is.
    army->GetUnit(0)->SetLife(74.9f);
    army->GetUnit(1)->SetLife(75.0f);
    army->GetUnit(2)->SetLife(20.0f);
    faction->GetFactionData().credits = 0.0f;
    faction->AutoRepairAndUpgrade();
    EXPECT_TRUE(workshop.repairs.empty());
    faction->GetFactionData().credits = 100.0f;
    faction->AutoRepairAndUpgrade();
    // Orders follow the units' places in the army. The call without credits added none, so both
    // entries come from the second call.
    EXPECT_EQ(workshop.repairs, (std::vector<const CMANBaseUnit*>{army->GetUnit(0), army->GetUnit(2)}));
    EXPECT_TRUE(workshop.upgrades.empty());
}

TEST_F(FactionActionsTest, CapitalInfluenceFallsByStepsAndSmallValuesChangeNothing) {
    // Before there is any influence the normalized value is 0, not a division by an empty range.
    EXPECT_EQ(faction->GetNormalizedInfluence(1), 0.0f);
    faction->AddInfluence(1, 0.5f);
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(faction->GetInfluence(id), 0.0f) << id;
    faction->AddInfluence(1, 30.0f);
    // The divisor grows with each step away from the source: 30, 30 / 2 = 15, 15 / 3 = 5, 5 / 4 =
    // 1.25, and territory 5 gets nothing. Entry 0 is a filler so that ids index the array
    // directly.
    const float expected[] = {0.0f, 30.0f, 15.0f, 5.0f, 1.25f, 0.0f};
    for (int id = 1; id <= 5; ++id) EXPECT_FLOAT_EQ(faction->GetInfluence(id), expected[id]) << id;
    // The minimum is the smallest influence present, 1.25; the zero of territory 5 doesn't count.
    EXPECT_FLOAT_EQ(faction->GetInfluenceMin(), 1.25f);
    EXPECT_FLOAT_EQ(faction->GetInfluenceMax(), 30.0f);
    EXPECT_FLOAT_EQ(faction->GetNormalizedInfluence(1), 1.0f);
    // No territory here has the id 0 or 601, and neither call may disturb the maximum.
    faction->AddInfluence(0, 30.0f);
    faction->AddInfluence(601, 30.0f);
    EXPECT_FLOAT_EQ(faction->GetInfluenceMax(), 30.0f);
}

TEST_F(FactionActionsTest, BordersFrontsAndZonesComeFromTheTerritories) {
    // Raised beforehand so that the last check of this block proves the refresh clears it.
    faction->SetTerritoryLost(true);
    faction->RefreshActionState();
    ASSERT_EQ(faction->GetBorderTerritories().size(), 1u);
    // The border list holds foreign land that touches ours, territory 3, while the front list
    // holds our own side of that line, territory 2.
    EXPECT_EQ(faction->GetBorderTerritories()[0]->GetId(), 3);
    ASSERT_EQ(faction->GetFrontTerritories().size(), 1u);
    EXPECT_EQ(faction->GetFrontTerritories()[0]->GetId(), 2);
    ASSERT_EQ(faction->GetZones().size(), 1u);
    EXPECT_EQ(faction->GetZones()[0].second, 2);
    EXPECT_FALSE(faction->IsTerritoryLost());

    // The relation is stored per direction, so both are set before the lists are rebuilt. No army
    // exists in this test, which puts territory 3 in the list without armies.
    factions->SetRelationState(3, 4, 3);
    factions->SetRelationState(4, 3, 3);
    faction->RebuildEnemyBorderLists();
    EXPECT_EQ(faction->GetEnemyBorderWithArmies().size(), 0u);
    EXPECT_EQ(faction->GetEnemyBorderWithoutArmies().size(), 1u);
}

TEST_F(FactionActionsTest, PeaceAndTruceWarningsStaySortedAndUnique) {
    // The repeated 12 is dropped and 5 is sorted in front of it.
    for (int nation : {12, 5, 12}) faction->UpdatePeaceWarnings(nation);
    EXPECT_EQ(faction->GetPeaceWarnings(), (std::vector<int>{5, 12}));
    faction->UpdateTruceWarnings(9);
    // A nation of -1 empties the peace list and leaves the truce list with its 9.
    faction->UpdatePeaceWarnings(-1);
    EXPECT_TRUE(faction->GetPeaceWarnings().empty());
    EXPECT_EQ(faction->GetTruceWarnings(), (std::vector<int>{9}));
}

TEST_F(FactionActionsTest, RandomUnitsSkipTheReservedModelsAndMedicsAreCapped) {
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int model : {kReservedA, kReservedB, kRifleB, kMedic, kRifle}) armies->SetUnitModel(model, true);
    // With only reserved models on offer there is no candidate left, and the result is -1.
    TerritoryQueryTestAccess::SetBuildable(*home, {kReservedA, kReservedB}, {});
    faction->RefreshTurnState(false);
    EXPECT_EQ(faction->GetRandomUnitId(UNIT_GROUP_INFANTRY), -1);
    TerritoryQueryTestAccess::SetBuildable(*home, {kReservedA, kReservedB, kRifleB}, {});
    // Refreshed after each change of the buildable lists, so that the choices below work from the
    // new ones.
    faction->RefreshTurnState(false);
    // The pick is random, so one draw could hit kRifleB by luck; forty make a reserved model
    // slipping through very unlikely to go unseen.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(faction->GetRandomUnitId(UNIT_GROUP_INFANTRY), kRifleB);
    EXPECT_EQ(faction->GetRandomUnitId(UNIT_GROUP_ARMOUR), -1);
    EXPECT_TRUE(faction->CanBuildCategory(0));
    EXPECT_EQ(faction->GetPossibleUnitTypesToBuild(), (std::vector<int>{0}));

    // 6 medics among 100 units: above the 5 % share, so no medic is offered.
    TerritoryQueryTestAccess::SetBuildable(*home, {kMedic, kRifleB}, {});
    faction->RefreshTurnState(false);
    std::vector<int> models(6, kMedic);
    // The resize appends 94 rifles behind the 6 medics, a share of 6 / 100.
    models.resize(100, kRifle);
    // Cut into ten armies of ten, the first with all the medics, and placed in territory 2.
    for (std::size_t at = 0; at < models.size(); at += 10)
        ArmyOf(std::vector<int>(models.begin() + static_cast<std::ptrdiff_t>(at), models.begin() + static_cast<std::ptrdiff_t>(at + 10)), 2);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(faction->GetBestUnitIdToBuild(UNIT_GROUP_INFANTRY), kRifleB);
    // A busy territory offers nothing.
    TerritoryQueryTestAccess::QueueUnit(*home, kRifleB, 2, 1);
    EXPECT_EQ(faction->GetBestUnitIdToBuild(UNIT_GROUP_INFANTRY), -1);
    EXPECT_EQ(faction->GetTerritoryToBuildUnit(kRifleB), nullptr);
    EXPECT_EQ(faction->GetNumTerritoriesCanBuildUnits(), 0);
}

TEST_F(FactionActionsTest, ComputerFactionsRunTheStepsAndPlayersOnlyTheModel) {
    factions->SetAITurnNumber(7);
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        // Lines and globals are cleared for each pass but turns is not, so it gathers both passes.
        ai.lines.clear();
        ai.globals.clear();
        faction->SetLocalPlayer(player);
        // Two armies of seven are just small enough to merge, so the count tells whether the fixed
        // steps ran: 1 for the computer, still 2 for a player.
        auto a = ArmyOf(std::vector<int>(7, kRifle));
        auto b = ArmyOf(std::vector<int>(7, kRifle));
        factions->RunActionSelectionPhase();
        EXPECT_EQ(LiveArmiesIn(1), player ? 2 : 1);
        const bool shown = std::find(ai.lines.begin(), ai.lines.end(), "AUTOMATIC TASKS OF PLAYER") != ai.lines.end();
        EXPECT_EQ(shown, player);
        // Stops the test here if there are too few lines, since the next check reads index 1.
        ASSERT_GE(ai.lines.size(), 4u);
        EXPECT_EQ(ai.lines[1], std::string(68, '='));
        // Both factions ran the model; the global was set and cleared around each run.
        EXPECT_EQ(ai.globals, (std::vector<const CMANFaction*>{faction, nullptr, factions->GetFaction(4), nullptr}));
        for (const auto& army : {a, b}) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
        CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    }
    // Two passes with two factions each give four entries, all 7, because the phase doesn't
    // advance the turn number.
    EXPECT_EQ(ai.turns, (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(FactionActionsTest, WithoutAModelNothingHappens) {
    faction->SetAIModel(nullptr);
    auto a = ArmyOf(std::vector<int>(3, kRifle));
    // Three and three would merge for a computer faction that has a model. Here they stay apart
    // and no line is written, so the missing model ends the turn before the fixed steps.
    auto b = ArmyOf(std::vector<int>(3, kRifle));
    faction->ActionSelection();
    EXPECT_EQ(LiveArmiesIn(1), 2);
    EXPECT_TRUE(ai.lines.empty());
}

TEST_F(FactionActionsTest, ATerritoryToBuyProducesAMissingMaterialAmongOurLand) {
    C_MANTerritory* second = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(2);
    C_MANTerritory* third = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(3);
    // Territory 2 has one neighbour of ours, 1, and one of nation 4, 3. That share of 1 / 2 isn't
    // enough; it has to be above half.
    second->GetData()->rawMaterials[4] = 1;
    // Half of its land neighbours are ours: not enough.
    EXPECT_EQ(faction->GetTerritoryToBuy(), -1);
    // A change of hands takes three steps, out of the old list, the new owner, into the new list.
    // It lifts the share of territory 2 to 2 / 2.
    factions->GetFaction(4)->RemoveTerritory(third);
    third->SetOwner(3, true);
    faction->AddTerritory(third);
    EXPECT_EQ(faction->GetTerritoryToBuy(), 2);
    // Held already: nothing to buy.
    faction->SetRawMaterialAmount(4, 1);
    EXPECT_EQ(faction->GetTerritoryToBuy(), -1);
    // A territory without land neighbours has no share to judge (no division by zero).
    C_MANTerritory& island = world.Territory(9, 3);
    // Material 6 is missing too, so only the lack of neighbours rules the island out.
    island.GetData()->rawMaterials[6] = 1;
    faction->AddTerritory(&island);
    EXPECT_EQ(faction->GetTerritoryToBuy(), -1);
}

TEST_F(FactionActionsTest, AutomaticSwitchesSetEveryOwnedTerritory) {
    faction->EnableAutomaticUnitConstruction();
    faction->EnableAutomaticTaxesControl();
    faction->DisableAutomaticBuildingConstruction();
    for (const C_MANTerritory* t : faction->GetTerritoryList()) {
        EXPECT_TRUE(t->IsAutomaticUnitConstruction());
        EXPECT_TRUE(t->IsAutomaticTaxesControl());
        EXPECT_FALSE(t->IsAutomaticBuildingConstruction());
    }
    // The faction keeps its own copy of each switch beside the territories' flags, and both have
    // to agree.
    EXPECT_TRUE(faction->GetAutoArmies());
    EXPECT_FALSE(faction->GetAutoBuildings());
    // Switching off after switching on shows that the call reaches the territories again and
    // doesn't just change the faction's flag.
    faction->DisableAutomaticTaxesControl();
    EXPECT_FALSE(faction->GetAutoTaxes());
    EXPECT_FALSE(faction->GetTerritoryList()[0]->IsAutomaticTaxesControl());
}

}  // namespace
