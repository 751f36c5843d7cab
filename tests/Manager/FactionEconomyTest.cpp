/*
 * Sets up small economies and checks the money, petroleum, territory and army bookkeeping of a
 * faction against worked numbers. The fixture builds territories in a test world, gets its
 * factions from the single manager and records what would be told to the player. The tests put
 * amounts straight into a faction through an access struct, run one step or the whole economy
 * phase, and read the results from the faction's economy record. In the phase the income and
 * spending are booked first, then the close of the turn gives back construction spending that was
 * already paid when ordered. Tests that call a single step must first fill in what the earlier
 * steps would have left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/EconomyTestSupport.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Config/Config.h"

struct FactionEconomyTestAccess {
    // Index 9 is the petroleum stock, the value GetPetroleum returns. It behaves differently from
    // the other indexes: a recount of the raw materials leaves it alone.
    static void SetRaw(CMANFaction& f, int index, std::int32_t amount) { f.m_rawMaterials[index] = amount; }
    static void SetBonus(CMANFaction& f, int index, float value) { f.m_bonusFactors[index] = value; }
    static void SetPending(CMANFaction& f, float a, float b) {
        f.m_pendingCreditsA = a;
        f.m_pendingCreditsB = b;
    }
    // Sets both pointers together. Losing the capital empties the one behind GetCapital, and
    // CapitalLostAndWonBack expects the territory to be recognised as the capital when it returns.
    static void SetCapital(CMANFaction& f, C_MANTerritory* t) {
        f.m_capital = t;
        f.m_capitalCopy = t;
    }
    static void SetHeadquarters(CMANFaction& f, C_MANTerritory* t) { f.m_headquartersTerritory = t; }
    static void SetAutoArmies(CMANFaction& f, bool on) { f.m_autoArmies = on; }
    static float Diplomacy(const CMANFaction& f) { return f.m_diplomacyFactor; }
};


namespace {

using Access = FactionEconomyTestAccess;
using TAccess = TerritoryEconomyTestAccess;
using Query = TerritoryQueryTestAccess;

// Records what the economy tells the player.
class RecordingReports : public ICampaignReports {
public:
    // Also used for news, where the three fields carry the event and its two keys. In the
    // bankruptcy test news[0].territory is therefore the event number and news[0].text the first
    // key.
    struct Entry {
        int territory;
        int text;
        int name;
    };
    void AddTurnReportEntry(int territoryId, int textId, int nameTextId) override {
        entries.push_back({territoryId, textId, nameTextId});
    }
    void QueueNews(int event, int keyA, int keyB) override { news.push_back({event, keyA, keyB}); }
    void QueueAdvisorMessage(int id) override { advice.push_back(id); }
    std::vector<Entry> entries;
    std::vector<Entry> news;
    std::vector<int> advice;
};

// An army whose petroleum cost, upkeep and potential the test sets.
class FixedArmy : public CMANArmy {
public:
    // The id matters, because a registered move is looked up by it. With the fixed arguments
    // passed to the base class, these armies are counted under kind 0 by GetArmiesPotencialByKind.
    FixedArmy(int id, int nation, int petroleum, float potential = 0.0f, float upkeep = 0.0f)
        : CMANArmy(id, 1, nullptr, nation, 0, nullptr), m_petroleum(petroleum), m_potential(potential), m_upkeep(upkeep) {}
    int GetPetroleumCost() const override { return m_petroleum; }
    float GetPotencial(bool) const override { return m_potential; }
    float GetMaintenanceCost() const override { return m_upkeep; }
    // Counts the calls instead of doing the work, so a test can see that the close of a turn
    // confirms an army's move exactly once.
    void ConfirmMoveRegistration() override { ++confirmations; }
    int confirmations = 0;

private:
    int m_petroleum;
    float m_potential;
    float m_upkeep;
};

// The territory steps of the phase stay out: the faction side is under test.
class NoTerritorySteps : public CMANFactionManager::EconomySteps {
public:
    // Only the three territory passes are emptied. The army and state tracker steps keep what the
    // base class gives them; RecordingSteps overrides those too.
    void TerritoryPayingPass(C_MANTerritory&) override {}
    void TerritoryBuildableLists(C_MANTerritory&) override {}
    void TerritoryCompletingPass(C_MANTerritory&) override {}
};

class FactionEconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown puts the constants back by position in this list: gold, silver, diamonds,
        // distrust. A constant added here needs its line there with the matching index.
        saved = {MANConst::GOLD_VALUE, MANConst::SILVER_VALUE, MANConst::DIAMONDS_VALUE, MANConst::DISTRUST_DECREMENT};
        CampaignServices::SetReports(&reports);
    }
    void TearDown() override {
        // The service points at the recorder inside this fixture, so it is unhooked before the
        // fixture and its members are destroyed.
        CampaignServices::SetReports(nullptr);
        MANConst::GOLD_VALUE = saved[0];
        MANConst::SILVER_VALUE = saved[1];
        MANConst::DIAMONDS_VALUE = saved[2];
        MANConst::DISTRUST_DECREMENT = saved[3];
    }

    CMANFaction& Faction(int nation) { return *factions->CreateFaction(nation); }

    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    RecordingReports reports;
    std::vector<float> saved;
};

TEST_F(FactionEconomyTest, RawMaterialIncomeIsSummedInWholeCredits) {
    // Each material is cut to whole credits before the sum: 3 x 150.5 = 451.5 counts 451 and 2 x
    // 10.25 = 20.5 counts 20, together 471. Cutting only the sum would give 472, and cutting the
    // prices first would give 470.
    MANConst::GOLD_VALUE = 150.5f;
    MANConst::SILVER_VALUE = 99.0f;
    MANConst::DIAMONDS_VALUE = 10.25f;
    CMANFaction& f = Faction(8);
    Access::SetRaw(f, 5, 3);
    Access::SetRaw(f, 2, 0);
    Access::SetRaw(f, 12, 2);
    f.UpdateRawMaterialsIncomes();
    EXPECT_FLOAT_EQ(f.GetFactionData().rawMaterialsIncomes, 471.0f);
}

TEST_F(FactionEconomyTest, RawMaterialsAreCountedFromTheTerritories) {
    CMANFaction& f = Faction(8);
    C_MANTerritory& a = world.Territory(1, 8);
    C_MANTerritory& b = world.Territory(2, 8);
    a.GetData()->rawMaterials[0] = 1;
    a.GetData()->rawMaterials[9] = 30;
    b.GetData()->rawMaterials[0] = 1;
    b.GetData()->rawMaterials[9] = 12;
    f.GainTerritory(&a, false, false);
    f.GainTerritory(&b, false, false);
    // The territories produce 30 + 12 = 42 petroleum, which goes into oilProduction. The stock of
    // 777 must survive the count, whereas the other materials are replaced by what the territories
    // hold.
    Access::SetRaw(f, 9, 777);
    struct Case {
        bool flag;
        std::int32_t iron;
        std::int32_t copper;
    } const cases[] = {{false, 2, 0}, {true, 3, 1}};
    // With the flag set, one unit of iron and one of copper are added to the count, so 2 becomes 3
    // and 0 becomes 1. The second round also shows that counting starts from zero, because adding
    // to the first result would give 5 iron.
    for (const Case& c : cases) {
        f.SetRawMaterialFlag(c.flag);
        f.CountRawMaterials();
        EXPECT_EQ(f.GetRawMaterialAmount(0), c.iron) << c.flag;
        EXPECT_EQ(f.GetRawMaterialAmount(4), c.copper) << c.flag;
        EXPECT_EQ(f.GetPetroleum(), 777) << c.flag;  // the stock is not a count
        EXPECT_EQ(f.GetFactionData().oilProduction, 42) << c.flag;
    }
}

TEST_F(FactionEconomyTest, TotalsUseWholeTerms) {
    CMANFaction& f = Faction(8);
    MANFactionData& d = f.GetFactionData();
    struct Case {
        const char* name;
        float credits;
        float tax;
        float research;
        float trading;
        float loansIncome;
        float maintenance;
        float incomes;
        float expenses;
        float initialCash;
    } const cases[] = {
        {"fractions drop", 1000.0f, 10.9f, 5.9f, 0.0f, 0.0f, 2.7f, 10.0f, 7.0f, 1000.0f},
        {"no research while broke", 0.0f, 10.0f, 500.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f},
        {"trades back out of the start cash", 1000.0f, 0.0f, 0.0f, 30.5f, 20.2f, 0.0f, 20.0f, 30.0f, 1010.0f},
    };
    // First case: 10.9 counts 10, and 5.9 and 2.7 count 5 + 2 = 7, not the 8 of a sum cut at the
    // end. With no credits the research cost of 500 is left out of the expenses. In the third case
    // trading and loans are already in the credits, so the start cash takes them back out: 1000 +
    // 30 - 20 = 1010, and the forecast is 1010 + 20 - 30 = 1000.
    for (const Case& c : cases) {
        d = MANFactionData{};
        d.credits = c.credits;
        d.taxIncomes = c.tax;
        d.researchCost = c.research;
        d.tradingCost = c.trading;
        d.loansIncomes = c.loansIncome;
        d.unitsMaintenanceCost = c.maintenance;
        f.UpdateTotals(true);
        EXPECT_FLOAT_EQ(d.totalIncomes, c.incomes) << c.name;
        EXPECT_FLOAT_EQ(d.totalExpenses, c.expenses) << c.name;
        EXPECT_FLOAT_EQ(d.financialBalance, c.incomes - c.expenses) << c.name;
        EXPECT_FLOAT_EQ(d.initialCash, c.initialCash) << c.name;
        EXPECT_FLOAT_EQ(d.cashFlowForecast, static_cast<float>(static_cast<int>(c.initialCash)) + c.incomes - c.expenses)
            << c.name;
    }
    // With false the start cash comes from the settled cash instead of being worked out from the
    // credits. The two differ here, so the check can tell which one was used.
    d.settledCash = 77.0f;
    f.UpdateTotals(false);
    EXPECT_FLOAT_EQ(d.initialCash, 77.0f);
}

TEST_F(FactionEconomyTest, PetroleumStock) {
    CMANFaction& f = Faction(8);
    MANFactionData& d = f.GetFactionData();
    struct Case {
        const char* name;
        std::int32_t stock;
        std::int32_t production;
        std::int32_t consumption;
        float factor;
        std::int32_t expected;
    } const cases[] = {
        {"no production keeps the stock", 500, 0, 400, 1.0f, 500},
        {"production minus use", 500, 100, 30, 1.0f, 570},
        {"bonus factor, truncated", 500, 100, 0, 1.255f, 625},
        {"capped", 9999990, 100, 0, 1.0f, 9999999},
        {"no lower bound", 10, 1, 100, 1.0f, -89},
    };
    // Without production the consumption is ignored as well, so 500 stays 500 despite a use of
    // 400. Otherwise the production is scaled and cut before it is added: 100 x 1.255 counts 125
    // and gives 625. The cap of 9999999 applies at the upper end only; 10 + 1 - 100 goes to -89.
    for (const Case& c : cases) {
        Access::SetRaw(f, 9, c.stock);
        Access::SetBonus(f, 1, c.factor);
        d.oilProduction = c.production;
        d.oilConsum = c.consumption;
        f.UpdatePetroleumStock();
        EXPECT_EQ(f.GetPetroleum(), c.expected) << c.name;
    }
}

// With no territories the averages have nothing to divide by and must come out as 0 rather than as
// an invalid number. The army sums are 0 in the same way.
TEST_F(FactionEconomyTest, EmptyFactionHasZeroMeansAndSums) {
    CMANFaction& f = Faction(9);
    f.RefreshTurnState(true);
    const MANFactionData& d = f.GetFactionData();
    EXPECT_EQ(d.territoryCount, 0);
    EXPECT_EQ(d.population, 0);
    EXPECT_FLOAT_EQ(d.averageAffinity, 0.0f);
    EXPECT_FLOAT_EQ(f.GetAverageTaxRate(), 0.0f);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencial(), 0.0f);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencialByKind(0), 0.0f);
}

TEST_F(FactionEconomyTest, RefreshSumsTheTerritories) {
    CMANFaction& f = Faction(0);
    f.SetControledByOnePlayer(false);
    C_MANTerritory& a = world.Territory(1, 0);
    C_MANTerritory& b = world.Territory(2, 0);
    TAccess::Set(a, 100000, 1.0f, 0.6f);  // 500
    TAccess::Set(b, 1000, 1.0f, 0.4f);    // floor 13.333
    // The two affinities average to (40 - 10) / 2 = 15, and the two tax rates to 0.5. Both are
    // plain means over the territories, so the large population of the first one carries no extra
    // weight.
    TAccess::SetAffinity(a, 0, 40);
    TAccess::SetAffinity(b, 0, -10);
    a.UpdateTaxIncome();
    b.UpdateTaxIncome();
    f.GetFactionData().credits = 1000.0f;
    f.RefreshTurnState(true);
    const MANFactionData& d = f.GetFactionData();
    EXPECT_EQ(d.territoryCount, 2);
    EXPECT_EQ(d.population, 101000);
    EXPECT_FLOAT_EQ(d.averageAffinity, 15.0f);
    EXPECT_FLOAT_EQ(f.GetAverageTaxRate(), 0.5f);
    EXPECT_FLOAT_EQ(d.taxIncomes, 500.0f + 0.4f * 33.333332f);
    // The tax income keeps its fraction, 513.33, while the total drops it. It is the whole 513
    // that the next refresh books, which takes the credits from 1000 to 1513.
    EXPECT_FLOAT_EQ(d.totalIncomes, 513.0f);
    EXPECT_FLOAT_EQ(d.credits, 1000.0f);  // campaign start books nothing
    f.RefreshTurnState(false);
    EXPECT_FLOAT_EQ(d.credits, 1513.0f);
    EXPECT_FLOAT_EQ(f.GetBeforeTurnData().expectedCredits, 513.0f);
}

// A faction whose territories hold more than 2^31 inhabitants keeps the 32-bit limit in its
// record, through the turn refresh and the refresh after a treaty handover alike.
TEST_F(FactionEconomyTest, PopulationSumIsHeldAtTheLimit) {
    // Two territories of 1047344748 still fit, with 2094689496; the third brings the sum to
    // 2194689496, above the limit of 2147483647. The last case reaches about twice the limit, so
    // the sum has to be held in a wider type or checked while adding, not after it has overflowed.
    struct Case {
        const char* name;
        std::vector<std::int32_t> populations;
        std::int32_t expected;
    } const cases[] = {
        {"below", {1000000000, 1000000000}, 2000000000},
        {"Germany's billion twice and more", {1047344748, 1047344748, 100000000}, INT32_MAX},
        {"each at the limit", {INT32_MAX, INT32_MAX}, INT32_MAX},
    };
    int next = 1;
    int nation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMANFaction& f = Faction(nation);
        f.SetControledByOnePlayer(false);
        // Territory ids run on across the cases and each case has its own nation. Reusing either
        // would mix the inhabitants of an earlier case into the sum.
        for (std::int32_t population : c.populations) TAccess::Set(world.Territory(next++, nation), population, 1.0f, 0.5f);
        f.RefreshTurnState(true);
        EXPECT_EQ(f.GetFactionData().population, c.expected);
        // Cleared so that the second check sees a newly computed sum and not the one left by the
        // turn refresh.
        f.GetFactionData().population = 0;
        f.RefreshAfterTreatyHandover();
        EXPECT_EQ(f.GetFactionData().population, c.expected);
        ++nation;
    }
}

TEST_F(FactionEconomyTest, CloseTurnSettlesTheConstructionSpending) {
    CMANFaction& f = Faction(8);
    MANFactionData& d = f.GetFactionData();
    MANConst::DISTRUST_DECREMENT = 0.2f;
    d.credits = 1000.0f;
    d.unitsConstructionCost = 300.0f;
    d.repairCost = 20.0f;
    Access::SetPending(f, 5.0f, 7.0f);
    f.CloseTurnEconomy(CMANFaction::TurnDate{1, 9, 1939});
    // The construction and repair spending of 320 is given back and the two pending amounts, 12
    // together, are taken off: 1308. The start cash and settled cash stay at 1320, so they are
    // fixed without the pending amounts.
    EXPECT_FLOAT_EQ(d.credits, 1000.0f + 320.0f - 12.0f);
    EXPECT_FLOAT_EQ(d.initialCash, 1320.0f);
    EXPECT_FLOAT_EQ(d.settledCash, 1320.0f);
    EXPECT_FLOAT_EQ(d.unitsConstructionCost, 0.0f);
    EXPECT_FLOAT_EQ(d.repairCost, 0.0f);
    // Each close lowers the factor by the 0.2 set above. From 0.3 the next one leads to 0.1 and
    // the one after would reach -0.1, which is held at 0.
    EXPECT_FLOAT_EQ(Access::Diplomacy(f), 0.3f);
    f.CloseTurnEconomy(CMANFaction::TurnDate{1, 9, 1939});
    f.CloseTurnEconomy(CMANFaction::TurnDate{1, 9, 1939});
    EXPECT_FLOAT_EQ(Access::Diplomacy(f), 0.0f);
}

TEST_F(FactionEconomyTest, WarEntryAtTheHistoricDate) {
    // The entry changes relations on both sides, so the other nations have to exist in the
    // manager. Starting them all at state 1 makes the untouched pairs recognisable afterwards.
    for (int nation = 0; nation < 7; ++nation) Faction(nation);
    CMANFaction& italy = *factions->GetFaction(2);
    for (int nation = 0; nation < 7; ++nation) {
        for (int other = 0; other < 7; ++other) factions->GetFaction(nation)->SetFactionStatus(other, 1);
    }
    italy.SetAwaitingWarEntry(true);
    // One day before the date nothing happens, and the faction goes on waiting. On 10 June itself
    // the entry takes place and the waiting flag is cleared.
    italy.CloseTurnEconomy(CMANFaction::TurnDate{9, 6, 1940});
    EXPECT_TRUE(italy.IsAwaitingWarEntry());
    EXPECT_EQ(italy.GetFactionStatus(4), 1);
    italy.CloseTurnEconomy(CMANFaction::TurnDate{10, 6, 1940});
    EXPECT_FALSE(italy.IsAwaitingWarEntry());
    // State 3 is set with nations 4 and 6 and state 0 with nation 0, in both directions each time.
    // The pairs with 5 and 3 keep state 1, which shows that the entry does not touch everyone.
    struct Case {
        int a;
        int b;
        int state;
    } const cases[] = {{2, 4, 3}, {4, 2, 3}, {2, 6, 3}, {6, 2, 3}, {2, 0, 0}, {0, 2, 0}, {2, 5, 1}, {2, 3, 1}};
    for (const Case& c : cases) EXPECT_EQ(factions->GetFaction(c.a)->GetFactionStatus(c.b), c.state) << c.a << "->" << c.b;
}

TEST_F(FactionEconomyTest, BankruptcyIsReportedOncePerPeriod) {
    factions->CreateFaction(0);
    factions->SetPlayerFactionIndex(0);
    CMANFaction& player = *factions->GetFaction(0);
    Access::SetRaw(player, 9, 5000);
    NoTerritorySteps steps;
    // Zero credits still count as bankrupt, so the third step continues the first period. Only the
    // 50 ends it, and the -1 after that is reported as a new one.
    struct Step {
        float credits;
        std::size_t news;
    } const steps_[] = {{-10.0f, 1}, {-20.0f, 1}, {0.0f, 1}, {50.0f, 1}, {-1.0f, 2}};
    for (const Step& s : steps_) {
        // The whole record is replaced at each step, yet the second step reports nothing new. What
        // remembers the running bankruptcy must therefore sit outside this record, and it has to
        // stay there.
        player.GetFactionData() = MANFactionData{};
        player.GetFactionData().credits = s.credits;
        player.GetFactionData().settledCash = s.credits;
        factions->RunEconomySteps(CMANFaction::TurnDate{1, 1, 1940}, steps);
        EXPECT_EQ(reports.news.size(), s.news) << s.credits;
        EXPECT_EQ(player.IsBankrupt(), s.credits <= 0.0f);
    }
    ASSERT_FALSE(reports.news.empty());
    EXPECT_EQ(reports.news[0].territory, 28);
    EXPECT_EQ(reports.news[0].text, -1);
    // Counted by its id, because other advice may stand in the same list. The message comes once
    // for each of the two periods.
    EXPECT_EQ(std::count(reports.advice.begin(), reports.advice.end(), 21020), 2);
}

// Records the order of the phase's outside steps.
class RecordingSteps : public CMANFactionManager::EconomySteps {
public:
    // The log mixes the steps without territory and those with one, so a single list shows both
    // the order of the steps and the order of the territories within each.
    void ArmyEndOfTurn() override { log.push_back("armies"); }
    void TerritoryPayingPass(C_MANTerritory& t) override { log.push_back("pay " + std::to_string(t.GetId())); }
    void TerritoryBuildableLists(C_MANTerritory& t) override { log.push_back("lists " + std::to_string(t.GetId())); }
    void UpdateStateTracker() override { log.push_back("tracker"); }
    void TerritoryCompletingPass(C_MANTerritory& t) override { log.push_back("complete " + std::to_string(t.GetId())); }
    std::vector<std::string> log;
};

TEST_F(FactionEconomyTest, EconomyPhaseStepsInOrderAndBooksTheBalance) {
    CMANFaction& f = Faction(8);
    // Territory 7 is made before territory 3, yet 3 is expected first in each pass. The order in
    // which the world created them must not decide it.
    C_MANTerritory& b = world.Territory(7, 8);
    C_MANTerritory& a = world.Territory(3, 8);
    for (C_MANTerritory* t : {&a, &b}) {
        TAccess::Set(*t, 100000, 1.0f, 0.6f);
        t->UpdateTaxIncome();  // 500 each
        f.GainTerritory(t, false, false);
    }
    MANFactionData& d = f.GetFactionData();
    d.credits = 1000.0f;
    d.settledCash = 1000.0f;
    d.unitsConstructionCost = 300.0f;  // paid when ordered: charged once more, then given back
    d.repairCost = 40.0f;               // zeroed by step 2
    Access::SetRaw(f, 9, 500);
    RecordingSteps steps;
    factions->RunEconomySteps(CMANFaction::TurnDate{1, 9, 1939}, steps);
    // A pass runs over all the faction's territories before the next begins. Paying and completing
    // in one loop would give a different log, and the tracker stands between the lists and the
    // completing pass.
    const std::vector<std::string> expected = {"armies", "pay 3", "pay 7", "lists 3", "lists 7", "tracker",
                                               "complete 3", "complete 7"};
    EXPECT_EQ(steps.log, expected);
    // 1000 + 1000 income - 300 construction, then the construction given back: 2000.
    EXPECT_FLOAT_EQ(d.credits, 2000.0f);
    EXPECT_FLOAT_EQ(d.settledCash, 2000.0f);
    EXPECT_FLOAT_EQ(d.unitsConstructionCost, 0.0f);
    EXPECT_FLOAT_EQ(d.repairCost, 0.0f);
    EXPECT_FLOAT_EQ(d.taxIncomes, 1000.0f);
    // The balance of the turn is 1000 income minus 300 construction. The repair cost of 40 is
    // missing from it because it is cleared before the totals are made; the 300 is cleared only
    // after it has been booked.
    EXPECT_FLOAT_EQ(d.previousBalance, 700.0f);
    EXPECT_FALSE(f.IsBankrupt());
}

TEST_F(FactionEconomyTest, PetroleumWarningBelowOneHundred) {
    factions->CreateFaction(0);
    factions->CreateFaction(1);
    factions->SetPlayerFactionIndex(0);
    NoTerritorySteps steps;
    struct Case {
        std::int32_t stock;
        bool warned;
    } const cases[] = {{99, true}, {100, false}, {-5, true}, {5000, false}};
    // The limit itself does not warn: 99 does, 100 does not. No production is set up, so the stock
    // checked is the one written here.
    for (const Case& c : cases) {
        reports.advice.clear();
        Access::SetRaw(*factions->GetFaction(0), 9, c.stock);
        // Faction 1 has no petroleum in any round. A warning for it would show as a count of 1 at
        // stock 100 or as 2 at stock 99.
        Access::SetRaw(*factions->GetFaction(1), 9, 0);  // not the player: never warned
        factions->GetFaction(0)->GetFactionData().credits = 10.0f;
        factions->RunEconomySteps(CMANFaction::TurnDate{1, 1, 1940}, steps);
        EXPECT_EQ(std::count(reports.advice.begin(), reports.advice.end(), 21047), c.warned ? 1 : 0) << c.stock;
    }
}

// ---- Bookkeeping

TEST_F(FactionEconomyTest, ConquestAndLossAreBookedOnce) {
    // The figures fit 100 plus one and a half times the income: 40 gives 160, and 41.5 gives
    // 162.25. The gain is booked in whole credits, as 162, while the loss keeps the fraction. A
    // territory in revolt or isolated counts the 100 alone.
    struct Case {
        const char* name;
        float income;
        bool revolt;
        bool isolated;
        float conquest;
        float loss;
    } const cases[] = {
        {"income 40", 40.0f, false, false, 160.0f, 160.0f},
        {"income 41.5", 41.5f, false, false, 162.0f, 162.25f},
        {"revolt", 40.0f, true, false, 100.0f, 100.0f},
        {"isolated", 40.0f, false, true, 100.0f, 100.0f},
    };
    int id = 1;
    for (const Case& c : cases) {
        CMANFaction& f = Faction(8);
        f.GetFactionData() = MANFactionData{};
        // A new id each round, owned by nation 46, so that the gain is a real change of owner and
        // no earlier territory takes part.
        C_MANTerritory& t = world.Territory(id++, 46);
        TAccess::SetIncome(t, c.income);
        TAccess::SetInsurrection(t, c.revolt);
        TAccess::SetIsolated(t, c.isolated);
        f.GainTerritory(&t, true, false);
        EXPECT_FLOAT_EQ(f.GetFactionData().conquestIncomes, c.conquest) << c.name;
        EXPECT_EQ(t.GetOwner(), 8) << c.name;
        f.GainTerritory(&t, true, false);  // held already: nothing
        EXPECT_FLOAT_EQ(f.GetFactionData().conquestIncomes, c.conquest) << c.name;
        // The owner change ends a revolt; the loss is judged on the flags as they stand then.
        TAccess::SetInsurrection(t, c.revolt);
        f.LoseTerritory(&t, true);
        EXPECT_FLOAT_EQ(f.GetFactionData().territoryLosesCost, c.loss) << c.name;
        // The second call must leave the cost alone, or losing one territory would be charged
        // twice. The repeated gain above follows the same rule.
        f.LoseTerritory(&t, true);  // not held: nothing
        EXPECT_FLOAT_EQ(f.GetFactionData().territoryLosesCost, c.loss) << c.name;
        EXPECT_TRUE(f.GetTerritories().empty());
    }
}

TEST_F(FactionEconomyTest, SeaTerritoriesAreNotGained) {
    CMANFaction& f = Faction(8);
    C_MANTerritory& sea = world.Territory(1, 46, true);
    // Both flags are set, so a land territory would be booked and reported here. For a sea
    // territory the call ends without any effect on the list or the income.
    f.GainTerritory(&sea, true, true);
    EXPECT_TRUE(f.GetTerritories().empty());
    EXPECT_FLOAT_EQ(f.GetFactionData().conquestIncomes, 0.0f);
}

TEST_F(FactionEconomyTest, BuildingCountersFollowTheTerritory) {
    CMANFaction& f = Faction(8);
    C_MANTerritory& t = world.Territory(1, 46);
    for (int kind : {0, 15, 11}) Query::AddBuilding(t, kind);
    f.GainTerritory(&t, false, false);
    EXPECT_EQ(f.GetBuildingCount(0), 1);
    EXPECT_EQ(f.GetBuildingCount(11), 1);
    EXPECT_EQ(f.GetResearchCentreCount(), 1);
    // The count of research centres goes up and down, but the changes only add up: 1 after the
    // gain, 2 after the loss, 4 after one is built and removed. The calls with kinds 30 and -1
    // leave it at 4.
    EXPECT_EQ(f.GetResearchCentreChanges(), 1);
    // The flag is raised by a gain too, not just by a loss, so it cannot be read as proof that a
    // territory went away.
    EXPECT_TRUE(f.IsTerritoryLost());
    f.LoseTerritory(&t, false);
    EXPECT_EQ(f.GetBuildingCount(0), 0);
    EXPECT_EQ(f.GetResearchCentreCount(), 0);
    EXPECT_EQ(f.GetResearchCentreChanges(), 2);
    f.AddBuilding(15);
    f.RemoveBuilding(15);
    f.AddBuilding(30);  // outside 0..29: logged, nothing counted
    f.RemoveBuilding(-1);
    EXPECT_EQ(f.GetResearchCentreChanges(), 4);
    EXPECT_EQ(f.GetBuildingCount(15), 0);
}

TEST_F(FactionEconomyTest, PlayerFactionHandsItsAutomaticFlags) {
    CMANFaction& f = Faction(0);
    f.SetControledByOnePlayer(true);
    Access::SetAutoArmies(f, false);
    C_MANTerritory& t = world.Territory(1, 46);
    TAccess::SetAutomaticUnits(t, true);
    // The territory takes over the faction's setting and loses its own, so true becomes false. The
    // last argument asks for the entry in the turn report; CapitalLostAndWonBack gains with false
    // and gets none.
    f.GainTerritory(&t, false, true);
    EXPECT_FALSE(t.IsAutomaticUnitConstruction());
    ASSERT_EQ(reports.entries.size(), 1u);
    EXPECT_EQ(reports.entries[0].text, 11011);
}

TEST_F(FactionEconomyTest, CapitalLostAndWonBack) {
    CMANFaction& f = Faction(0);
    f.SetControledByOnePlayer(true);
    C_MANTerritory& capital = world.Territory(1, 46);
    C_MANTerritory& hq = world.Territory(2, 46);
    f.GainTerritory(&capital, false, false);
    f.GainTerritory(&hq, false, false);
    Access::SetCapital(f, &capital);
    Access::SetHeadquarters(f, &hq);
    // The capital and the headquarters are handled apart: losing the first leaves the second in
    // place. The loss brings one report entry, and the two gains before it brought none.
    f.LoseTerritory(&capital, true);
    EXPECT_EQ(f.GetCapital(), nullptr);
    EXPECT_EQ(f.GetHeadquartersTerritory(), &hq);
    ASSERT_EQ(reports.entries.size(), 1u);
    EXPECT_EQ(reports.entries[0].text, 10624);
    f.GainTerritory(&capital, true, false);
    EXPECT_EQ(f.GetCapital(), &capital);
}

TEST_F(FactionEconomyTest, ComputerHeadquartersMovesToTheFirstTerritory) {
    CMANFaction& f = Faction(8);
    C_MANTerritory& hq = world.Territory(1, 46);
    C_MANTerritory& next = world.Territory(2, 46);
    f.GainTerritory(&hq, false, false);
    f.GainTerritory(&next, false, false);
    Access::SetHeadquarters(f, &hq);
    Query::AddBuilding(hq, 19);
    // The headquarters passes to the first territory still held and its building goes along, so
    // slot 19 is filled in the new place and empty in the old one. The faction needs a second
    // territory for this.
    f.LoseTerritory(&hq, false);
    EXPECT_EQ(f.GetHeadquartersTerritory(), &next);
    // The building list has 30 slots indexed by kind. The size and the pointer are checked before
    // use, since a failure here would otherwise end in a crash instead of a message.
    ASSERT_EQ(next.GetBuildings().size(), 30u);
    ASSERT_NE(next.GetBuildings()[19], nullptr);
    EXPECT_EQ(next.GetBuildings()[19]->GetKind(), 19);
    EXPECT_EQ(hq.GetBuildings()[19], nullptr);
    EXPECT_TRUE(reports.entries.empty());  // a computer faction reports nothing
}

TEST_F(FactionEconomyTest, PetroleumBookingOfArmyMoves) {
    CMANFaction& f = Faction(8);
    MANFactionData& d = f.GetFactionData();
    struct Case {
        const char* name;
        std::int32_t stock;
        int cost;
        float diesel;
        bool accepted;
        std::int32_t booked;
    } const cases[] = {
        {"cost equal to the stock", 10, 10, 1.0f, false, 0},
        {"cost below the stock", 11, 10, 1.0f, true, 10},
        {"free move with no petroleum", 0, 0, 1.0f, true, 0},
        {"diesel 1.25", 100, 10, 1.25f, true, 7},
        {"diesel factor outside 0..1 counts 1", 100, 10, 2.5f, true, 10},
    };
    int id = 0;
    // A move is accepted if its cost is below the stock, not equal to it; a free move passes even
    // with no petroleum. A diesel factor of 1.25 leaves 2 - 1.25 = 0.75 of the cost, so 10 becomes
    // 7.5 and 7 is booked. For 2.5 the share would be -0.5, which is out of range and counts as 1.
    for (const Case& c : cases) {
        d = MANFactionData{};
        d.oilProduction = 2;
        FactionEconomyTestAccess::SetRaw(f, 9, c.stock);
        FactionEconomyTestAccess::SetBonus(f, 3, c.diesel);
        // Each round uses another id, because the booked cost is kept under the army's id and read
        // back through it.
        FixedArmy army(id++, 8, c.cost);
        EXPECT_EQ(f.RegisterArmyMove(&army), c.accepted) << c.name;
        EXPECT_EQ(d.oilConsum, c.booked) << c.name;
        // The balance moves by the booked amount alone. The production of 2 written into the
        // record above does not enter it, but it does enter the forecast below.
        EXPECT_EQ(d.oilBalance, -c.booked) << c.name;
        EXPECT_EQ(f.GetRegisteredMoveCost(army.GetIdArmy()), c.booked) << c.name;
        // The forecast divides the stock by what the use exceeds production: 100 / (7 - 2) = 20
        // turns, and 11 / (10 - 2) = 1 in whole turns. The test skips a booking of 2 or less,
        // where this divisor would be zero or negative.
        if (c.booked > 2) {
            EXPECT_EQ(d.oilTurnForecast, c.stock / (c.booked - 2)) << c.name;
        }
        // Dropping the move gives back what it booked, not the unscaled cost.
        EXPECT_EQ(f.UnregisterArmyMove(&army), c.booked) << c.name;
        EXPECT_EQ(d.oilConsum, 0) << c.name;
        EXPECT_EQ(d.oilBalance, 0) << c.name;
        if (c.booked > 0) {
            // Once the move is dropped, nothing is used beyond production and the forecast shows
            // the stock itself.
            EXPECT_EQ(d.oilTurnForecast, c.stock) << c.name;
        }
        EXPECT_EQ(f.UnregisterArmyMove(&army), 0) << c.name;  // nothing left to give back
        EXPECT_EQ(d.oilConsum, 0) << c.name;
        EXPECT_EQ(f.GetPetroleum(), c.stock) << c.name;  // the stock moves only at the turn's end
    }
}

TEST_F(FactionEconomyTest, ArmiesAndTheirSums) {
    CMANFaction& f = Faction(8);
    // The faction keeps weak handles only, so the test has to hold the armies for as long as they
    // should count.
    auto land = std::make_shared<FixedArmy>(1, 8, 0, 200.0f, 10.0f);
    auto other = std::make_shared<FixedArmy>(2, 8, 0, 50.0f, 5.5f);
    f.AddArmy(land);
    f.AddArmy(other);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencial(), 250.0f);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencialByKind(0), 250.0f);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencialByKind(1), 0.0f);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencialByKind(3), 0.0f);
    f.RecountMaintenance();
    EXPECT_FLOAT_EQ(f.GetFactionData().unitsMaintenanceCost, 15.5f);
    // The close confirms the moves and stores the army sums in the record: 250 for the potential
    // and 15.5 for the upkeep, the latter in unitValueSum.
    f.CloseTurnEconomy(CMANFaction::TurnDate{});
    EXPECT_EQ(land->confirmations, 1);
    EXPECT_FLOAT_EQ(f.GetFactionData().armyPotential, 250.0f);
    EXPECT_FLOAT_EQ(f.GetFactionData().unitValueSum, 15.5f);
    EXPECT_TRUE(f.RemoveArmy(land.get()));
    EXPECT_EQ(f.GetArmiesNumber(), 1);
    EXPECT_FLOAT_EQ(f.GetArmiesPotencial(), 50.0f);
}

// An army given goes from the list and nothing else does, the handle of a dead army included;
// null takes the dead ones out.
TEST_F(FactionEconomyTest, RemovingAnArmyTakesOnlyItsHandleAndNullTakesTheDead) {
    CMANFaction& f = Faction(8);
    auto first = std::make_shared<FixedArmy>(1, 8, 0);
    auto dead = std::make_shared<FixedArmy>(2, 8, 0);
    auto last = std::make_shared<FixedArmy>(3, 8, 0);
    const auto stranger = std::make_shared<FixedArmy>(4, 8, 0);
    // The list in the loop header holds copies of the three pointers, but they end with the loop.
    // The reset after it therefore destroys the second army, and the faction is left with an
    // expired handle.
    for (const auto& army : {first, dead, last}) f.AddArmy(army);
    dead.reset();
    // The search passes the expired handle on its way to the last one. It must neither match nor
    // be removed, even though it no longer leads to an army.
    EXPECT_TRUE(f.RemoveArmy(last.get()));
    ASSERT_EQ(f.GetArmiesNumber(), 2);
    EXPECT_EQ(f.GetArmies()[0].lock(), first);
    EXPECT_TRUE(f.GetArmies()[1].expired());
    // The result is true although this army was not in the list, so it does not tell whether
    // something was removed. The count below does.
    EXPECT_TRUE(f.RemoveArmy(stranger.get()));
    EXPECT_TRUE(f.RemoveArmy(last.get()));
    EXPECT_EQ(f.GetArmiesNumber(), 2);
    EXPECT_TRUE(f.RemoveArmy(nullptr));
    ASSERT_EQ(f.GetArmiesNumber(), 1);
    EXPECT_EQ(f.GetArmies()[0].lock(), first);
}

TEST_F(FactionEconomyTest, RemovingFromANegativeOwnerChangesNothing) {
    CMANFaction& f = Faction(8);
    C_MANTerritory& t = world.Territory(1, 8);
    f.GainTerritory(&t, false, false);
    const std::size_t held = f.GetTerritories().size();
    // Changes the owner on the territory alone; the faction's list still holds it. The manager
    // then finds -1 as owner, must not use it as a slot number, and leaves the list as it is.
    t.SetOwner(-1, true);
    factions->RemoveTerritoryFromOwner(&t);
    EXPECT_EQ(f.GetTerritories().size(), held);
}

TEST_F(FactionEconomyTest, RandomTestInRangeDivisors) {
    CMANFaction& f = Faction(8);
    struct Case {
        float value;
        std::uint32_t divisor;
    } const cases[] = {{-45.0f, 5}, {-46.0f, 4}, {-97.0f, 3}, {-149.0f, 2}, {-200.0f, 2}};
    for (const Case& c : cases) {
        // The copy runs in step with the faction's own generator, so it predicts each result. This
        // works only as long as a call draws exactly one number; a second draw would put the two
        // out of step.
        CRandomizer copy = f.GetRandomizer();
        for (int draw = 0; draw < 200; ++draw) {
            const bool expected = copy.Mix() % c.divisor == 0;
            EXPECT_EQ(f.RandomTestInRange(c.value, -45.0f, -200.0f), expected) << c.value << " draw " << draw;
        }
    }
    EXPECT_FALSE(f.RandomTestInRange(1.0f, 3.0f, 3.0f));  // empty range: no division
}

}  // namespace
