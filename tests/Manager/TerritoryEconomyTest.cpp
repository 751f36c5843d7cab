/*
 * Checks how a territory's taxes, population, research, buildings and worth are worked out, from
 * hand-set inputs against fixed results. A shared fixture builds a small world, pins the tax
 * multiplier to 0.02 and puts back the constants and setup level it saved. Tests write raw
 * territory state through the access helpers, run the calculation with an update or setter call,
 * then read the getters. Constants, configuration and factions are reached through globals or
 * singletons, so they outlive a single territory, and the campaign test at the end restores the
 * extra ones it changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/EconomyTestSupport.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Config/Config.h"


namespace {

using Access = TerritoryEconomyTestAccess;
using Query = TerritoryQueryTestAccess;

// TearDown also runs after a failed assertion, so the three saved values come back even then.
// Bonus factors, player control and the affinity settings are not among them; tests that change
// those reset them in their own body.
class TerritoryEconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        multiplier = MANConst::TAXES_MULTIPLIER;
        weeks = MANConst::TERRITORYVALUE_NUM_WEEKS_FOR_INPUT_MONEY;
        level = C_Config::GetInstancePtr()->setupLevel;
        // With 0.02 the expected sums can be worked by hand: 20000 inhabitants x 0.02 x rate 0.5 =
        // 200.
        MANConst::TAXES_MULTIPLIER = 0.02f;
    }
    void TearDown() override {
        MANConst::TAXES_MULTIPLIER = multiplier;
        MANConst::TERRITORYVALUE_NUM_WEEKS_FOR_INPUT_MONEY = weeks;
        C_Config::GetInstancePtr()->setupLevel = level;
    }

    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    float multiplier = 0.0f;
    float weeks = 0.0f;
    std::int32_t level = 0;
};

TEST_F(TerritoryEconomyTest, TaxIncome) {
    // Income is population x 0.02 x rate, held between two bounds. At rate 0.6, 100000 people
    // would give 1200 but are held at 500 (833.33 x 0.6), and 1000 people would give 12 but are
    // raised to 20. A capital gives 583.33 at rate 0.5 even with 5 inhabitants; a person's capital
    // at level 0 gets 1.2 times that, 700, and at level 2 nothing extra. Insurrection beats all of
    // these with 0.
    struct Case {
        const char* name;
        std::int32_t population;
        float rate;
        bool capital;
        bool insurrection;
        bool person;
        std::int32_t level;
        float expected;
    } const cases[] = {
        {"ceiling", 100000, 0.6f, false, false, false, 0, 500.0f},
        {"floor", 1000, 0.6f, false, false, false, 0, 20.0f},
        {"between", 20000, 0.5f, false, false, false, 0, 200.0f},
        {"rate zero", 100000, 0.0f, false, false, false, 0, 0.0f},
        {"capital", 5, 0.5f, true, false, false, 0, 583.3333f},
        {"capital person level 2", 5, 0.5f, true, false, true, 2, 583.3333f},
        {"capital person level 0", 5, 0.5f, true, false, true, 0, 1.2f * 583.3333f},
        {"insurrection capital", 100000, 0.5f, true, true, true, 0, 0.0f},
        {"insurrection", 100000, 0.6f, false, true, false, 0, 0.0f},
    };
    int id = 1;
    for (const Case& c : cases) {
        C_MANTerritory& t = world.Territory(id, id % 5);
        factions->GetFaction(t.GetOwner())->SetControledByOnePlayer(c.person);
        C_Config::GetInstancePtr()->setupLevel = c.level;
        Access::Set(t, c.population, 1.0f, c.rate);
        // The kind varies with the id: the four capital cases get 28, 29, 23 and 24, so several
        // building kinds are shown to make a capital.
        if (c.capital) Query::AddBuilding(t, 23 + id % 7);
        Access::SetInsurrection(t, c.insurrection);
        t.UpdateTaxIncome();
        EXPECT_FLOAT_EQ(t.GetIncome(), c.expected) << c.name;
        // The control flag sits on the faction, not on the territory, and owners repeat every five
        // ids, so it is cleared before the next case.
        factions->GetFaction(t.GetOwner())->SetControledByOnePlayer(false);
        ++id;
    }
}

TEST_F(TerritoryEconomyTest, TaxRateIsClampedAndRecomputesIncome) {
    C_MANTerritory& t = world.Territory(1, 8);
    Access::Set(t, 100000, 1.0f, 0.6f);
    struct Case {
        float asked;
        float stored;
        float percent;
        float income;
    } const cases[] = {{1.7f, 1.0f, 100.0f, 833.3333f}, {-0.2f, 0.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 60.0f, 500.0f}};
    for (const Case& c : cases) {
        // No UpdateTaxIncome follows, so the setter itself must refresh the income, and from the
        // clamped rate: 1.7 is stored as 1.0 and gives 833.33, not 1.7 times as much.
        t.SetTaxRate(c.asked);
        EXPECT_FLOAT_EQ(t.GetTaxRate(), c.stored) << c.asked;
        EXPECT_FLOAT_EQ(t.GetTaxPercent(), c.percent) << c.asked;
        EXPECT_FLOAT_EQ(t.GetIncome(), c.income) << c.asked;
    }
}

TEST_F(TerritoryEconomyTest, PopulationGrowsAndShrinks) {
    C_MANTerritory& t = world.Territory(1, 0);
    // Growth is 0.2 % and battle loss 1 %, with fractions of a person dropped: 199 would gain
    // 0.398 and stays, 1000 gains 2, and 99 in battle would lose 0.99 and stays.
    struct Case {
        std::int32_t start;
        bool battle;
        std::int32_t expected;
    } const cases[] = {{199, false, 199}, {1000, false, 1002}, {1000, true, 990}, {100000, false, 100200},
                       {0, false, 0},     {0, true, 0},        {99, true, 99}};
    for (const Case& c : cases) {
        Access::SetPopulation(t, c.start);
        // All cases share one territory, so the loss flag is set or cleared explicitly each time
        // instead of being inherited from the case before.
        if (c.battle)
            t.SetPopulationLoss();
        else
            t.ClearPopulationLoss();
        t.UpdatePopulation();
        EXPECT_EQ(t.GetPopulation(), c.expected) << c.start << (c.battle ? " battle" : "");
    }
    Access::SetPopulation(t, 1000);
    // One percentage point comes on top of the fraction passed in: 0.09 takes 100 of 1000, not 90.
    t.ShrinkPopulation(0.09f);  // a battle's own casualties: 10 %
    EXPECT_EQ(t.GetPopulation(), 900);
}

// Near the 32-bit limit growth is held there instead of wrapping negative; a loss never leaves
// fewer than nobody; -1 (no population in the start table) stays as it is.
TEST_F(TerritoryEconomyTest, PopulationIsHeldWithinItsBounds) {
    C_MANTerritory& t = world.Territory(1, 0);
    constexpr std::int32_t kMax = INT32_MAX;
    // 2140000000 gains 4280000 and still fits in 32 bits; 2146000000 would gain 4292000 and reach
    // 2150292000, past the limit of 2147483647, so it is held there.
    struct Case {
        const char* name;
        std::int32_t start;
        bool battle;
        std::int32_t expected;
    } const cases[] = {
        {"grows below the limit", 2140000000, false, 2144280000},
        {"growth past the limit", 2146000000, false, kMax},
        {"at the limit", kMax, false, kMax},
        {"no population, no battle", -1, false, -1},
        {"no population, battle", -1, true, -1},
    };
    for (const Case& c : cases) {
        Access::SetPopulation(t, c.start);
        if (c.battle)
            t.SetPopulationLoss();
        else
            t.ClearPopulationLoss();
        t.UpdatePopulation();
        EXPECT_EQ(t.GetPopulation(), c.expected) << c.name;
    }
    // With the extra point 0.99 already means everybody. Larger fractions and NaN also end at 0,
    // so the result must be bounded before it becomes an integer again; -1 is left alone even
    // here.
    struct Loss {
        const char* name;
        std::int32_t start;
        float fraction;
        std::int32_t expected;
    } const losses[] = {
        {"all of them", 1000, 0.99f, 0},
        {"more than all", 1000, 5.0f, 0},
        {"more than all at the limit", kMax, 100.0f, 0},
        {"not a number", 1000, std::numeric_limits<float>::quiet_NaN(), 0},
        {"nobody", 0, 0.5f, 0},
        {"no population", -1, 0.5f, -1},
    };
    for (const Loss& c : losses) {
        Access::SetPopulation(t, c.start);
        t.ShrinkPopulation(c.fraction);
        EXPECT_EQ(t.GetPopulation(), c.expected) << c.name;
    }
}

// The sums run in 64 bits and are held at the 32-bit limit (the later start dates give single
// factions over a billion inhabitants and the world over six).
TEST_F(TerritoryEconomyTest, PopulationSumsAreHeldAtTheLimit) {
    constexpr std::int32_t kMax = INT32_MAX;
    // A -1 is added like any other number, so {-1, 5} gives 4. Three times 1047344748 is
    // 3142034244, which would turn negative in 32 bits.
    struct Case {
        const char* name;
        std::vector<std::int32_t> populations;
        std::int32_t expected;
    } const cases[] = {
        {"none", {}, 0},
        {"small", {1, 2, 3}, 6},
        {"just below the limit", {kMax - 5, 5}, kMax},
        {"one past the limit", {kMax, 1}, kMax},
        {"a billion three times", {1047344748, 1047344748, 1047344748}, kMax},
        {"the world's six billion", {kMax, kMax, kMax, 1}, kMax},
        {"one without a population", {-1, 5}, 4},
    };
    // The id runs on across the cases, so each population gets a territory of its own and none is
    // overwritten while its pointer is in the list.
    int next = 1;
    for (const Case& c : cases) {
        std::vector<C_MANTerritory*> territories;
        for (std::int32_t population : c.populations) {
            C_MANTerritory& t = world.Territory(next++, 0);
            Access::SetPopulation(t, population);
            territories.push_back(&t);
        }
        EXPECT_EQ(C_MANTerritory::SumPopulations(territories), c.expected) << c.name;
    }
}

TEST_F(TerritoryEconomyTest, ResearchRatePointsAndCost) {
    C_MANTerritory& plain = world.Territory(1, 0);
    C_MANTerritory& centre = world.Territory(2, 0);
    Query::AddBuilding(centre, 15);
    // Full rate gives 20 points, and rates outside 0..1 are clamped first. Ten points cost 200 at
    // bonus factor 1.0 and 100 at 1.5, while 2.5 is expected to cost the full 200 again.
    struct Case {
        float rate;
        float factor;
        float storedRate;
        std::int32_t points;
        float cost;
    } const cases[] = {{0.5f, 1.0f, 0.5f, 10, 200.0f}, {0.5f, 1.5f, 0.5f, 10, 100.0f}, {0.5f, 2.5f, 0.5f, 10, 200.0f},
                       {1.4f, 1.0f, 1.0f, 20, 400.0f}, {-1.0f, 1.0f, 0.0f, 0, 0.0f}};
    CMANFaction* owner = factions->GetFaction(0);
    for (const Case& c : cases) {
        owner->SetBonusFactor(18, c.factor);
        centre.SetResearchRate(c.rate);
        // The territory without building 15 has the same owner and the same rate, so its zero
        // points and zero cost come from the missing building alone.
        plain.SetResearchRate(c.rate);
        EXPECT_FLOAT_EQ(centre.GetResearchRate(), c.storedRate);
        EXPECT_EQ(centre.GetResearchPoints(), c.points) << c.rate;
        EXPECT_FLOAT_EQ(centre.GetCurrentResearchCost(), c.cost) << c.rate << " " << c.factor;
        EXPECT_EQ(plain.GetResearchPoints(), 0);
        EXPECT_FLOAT_EQ(plain.GetCurrentResearchCost(), 0.0f);
    }
    owner->SetBonusFactor(18, 1.0f);
}

TEST_F(TerritoryEconomyTest, BuildingUpkeepAndValue) {
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    // Each record gets figures derived from its kind, so a sum shows which buildings were counted.
    for (int kind : {0, 15, 16, 23}) {
        TF_MANBuilding* record = buildings->CreateMANBuildingFixedDataRecord(250 + kind);
        record->mcost = 50.0f + static_cast<float>(kind);
        record->cost = 1000 + kind;
    }
    C_MANTerritory& t = world.Territory(1, 0);
    EXPECT_FLOAT_EQ(t.GetBuildingMaintenanceCost(), 0.0f);
    for (int kind : {0, 9, 15, 16, 23}) Query::AddBuilding(t, kind);  // 9 has no record
    // Kinds 16 and 23 have records too, yet their 66 and 73 are left out of the upkeep, and their
    // cost is left out of the value as well.
    EXPECT_FLOAT_EQ(t.GetBuildingMaintenanceCost(), 50.0f + 65.0f);
    EXPECT_FLOAT_EQ(t.GetBuildingsValue(), 1000.0f + 1015.0f);
    EXPECT_FLOAT_EQ(t.GetBuildingOilConsumption(), 0.0f);
}

TEST_F(TerritoryEconomyTest, TerritoryValue) {
    MANConst::TERRITORYVALUE_NUM_WEEKS_FOR_INPUT_MONEY = 4.0f;
    C_MANTerritory& t = world.Territory(1, 0);
    Access::Set(t, 10000, 1.0f, 0.6f);  // 10000 x 1 x 4 x 0.02 = 800
    factions->CreateFaction(3);
    // Affinity counts only when asked for, and not gradually: 199 leaves the 800 as it is, 200
    // doubles it and -200 brings it to 0. Nation 46 is out of range and gives 0, while -1 gives
    // the plain value.
    struct Case {
        std::int32_t nation;
        bool withAffinity;
        std::int32_t affinity;
        float expected;
    } const cases[] = {{46, false, 0, 0.0f},   {-1, false, 0, 800.0f}, {3, true, 199, 800.0f},
                       {3, true, 200, 1600.0f}, {3, true, -200, 0.0f}, {3, false, -200, 800.0f}};
    for (const Case& c : cases) {
        // 46 and -1 are tested as arguments of GetTerritoryValue only; no affinity is written for
        // them.
        if (c.nation >= 0 && c.nation < 46) Access::SetAffinity(t, c.nation, c.affinity);
        EXPECT_FLOAT_EQ(t.GetTerritoryValue(c.nation, c.withAffinity), c.expected)
            << c.nation << " affinity " << c.affinity;
    }
    Access::SetInsurrection(t, true);  // the insurrection factor is 0 in the start table
    EXPECT_FLOAT_EQ(t.GetTerritoryValue(0, false), 0.0f);
}

TEST_F(TerritoryEconomyTest, EffectiveIncomeIsZeroInRevoltOrIsolated) {
    C_MANTerritory& t = world.Territory(1, 8);
    Access::Set(t, 100000, 1.0f, 0.6f);
    t.UpdateTaxIncome();
    EXPECT_FLOAT_EQ(t.GetEffectiveIncome(), 500.0f);
    Access::SetIsolated(t, true);
    EXPECT_FLOAT_EQ(t.GetEffectiveIncome(), 0.0f);
    // Isolation is lifted first, so that the last zero can come only from the insurrection. The
    // stored income is not recalculated in between; the flags act when the effective income is
    // read.
    Access::SetIsolated(t, false);
    Access::SetInsurrection(t, true);
    EXPECT_FLOAT_EQ(t.GetEffectiveIncome(), 0.0f);
}

}  // namespace

namespace {

// A new campaign's land starts at the rate its tax rule holds steady: the original nation's at
// TAXES_FOR_AFFINITY + 0.05, a conquest's at TAXES_FOR_AFFINITY; the turn's tax rule then leaves
// the affinity alone. With the affinity rule off the table's rate stays.
TEST_F(TerritoryEconomyTest, ANewCampaignTaxesAtTheSteadyRate) {
    C_Config* config = C_Config::GetInstancePtr();
    // The fixture does not save these three settings, so the test keeps them itself.
    const bool savedRule = config->USE_OF_AFFINITY;
    const float savedThreshold = MANConst::TAXES_FOR_AFFINITY;
    const float savedMultiplier = MANConst::MULTIPLIFIER_FOR_TAXES;
    MANConst::TAXES_FOR_AFFINITY = 0.5f;
    MANConst::MULTIPLIFIER_FOR_TAXES = 10.0f;
    struct Case {
        const char* name;
        bool rule;
        bool conquered;
        float rate;
    } const cases[] = {
        {"original land", true, false, 0.55f},
        {"conquered land", true, true, 0.5f},
        {"rule off", false, false, 0.6f},
    };
    int id = 1;
    for (const Case& c : cases) {
        config->USE_OF_AFFINITY = c.rule;
        C_MANTerritory& t = world.Territory(id, 2);
        // The owner changes before the affinity is set, because the affinity is written for the
        // current owner. The territory was created for nation 2, which makes nation 3 a conqueror.
        if (c.conquered) t.SetOwner(3, true);
        // 100000 inhabitants put the income at its ceiling, so it depends on the rate alone: 0.55
        // x 833.33 = 458.33.
        Access::Set(t, 100000, 1.0f, 0.6f);
        t.SetAffinity(t.GetOwner(), 50);
        t.SetStartTaxRate();
        EXPECT_FLOAT_EQ(t.GetTaxRate(), c.rate) << c.name;
        EXPECT_FLOAT_EQ(t.GetIncome(), c.rate * 833.3333f) << c.name;
        t.ApplyTaxAffinity();
        EXPECT_EQ(t.GetOwnerAffinity(), 50) << c.name;
        EXPECT_FALSE(t.HasAffinityDropped()) << c.name;
        ++id;
    }
    // EXPECT failures do not leave the function, so these lines are reached even when a case above
    // fails.
    config->USE_OF_AFFINITY = savedRule;
    MANConst::TAXES_FOR_AFFINITY = savedThreshold;
    MANConst::MULTIPLIFIER_FOR_TAXES = savedMultiplier;
}

}  // namespace
