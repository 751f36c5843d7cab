/*
 * Checks how a territory's affinity to a nation moves through tax, turns and battles, and how a
 * low value leads to insurrection and revolt. Affinity is a whole number kept within -200 and 200.
 * A drop in the owner's affinity also sets a latch that stops later recovery, so several tests
 * clear or read that latch around a call. The access class sets inner state such as the tax rate
 * and the latch directly, which lets a test start right at a threshold.
 */
#include "Comun/Randomizer.h"
#include "Manager/TerritorySideSupport.h"

namespace {

using Access = TerritorySideTestAccess;

class TerritoryAffinityTest : public TerritorySideTest {};

TEST_F(TerritoryAffinityTest, TaxRuleExamples) {
    struct Case {
        float taxRate;
        int owner;  // the original nation is 3
        int start;
        int expected;
    } const cases[] = {
        {0.6f, 3, 0, -150},   // t = 0.55: 0.05 x 10 x 1.5 x -200
        {0.4f, 3, 0, 200},    // +225 clamped
        {0.55f, 3, 10, 10},   // at t nothing changes
        {0.6f, 4, 0, -200},   // another owner: t = 0.5, -300 clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taxRate);
        QueryWorld local;
        C_MANTerritory& land = local.Territory(1, 3);
        land.SetOwner(c.owner, true);
        // Set after the change of owner, so that the start value stands whatever that change did
        // to affinity.
        land.SetAffinity(c.owner, c.start);
        Access::SetTaxRate(land, c.taxRate);
        // Below t the last factor is +100 instead of -200: at 0.4 the gap is 0.15, and 0.15 x 10 x
        // 1.5 x 100 gives the 225 that is clamped.
        land.ApplyTaxAffinity();
        EXPECT_EQ(land.GetOwnerAffinity(), c.expected);
    }
}

TEST_F(TerritoryAffinityTest, RuleOffLeavesAffinityButSettersWork) {
    // With the rule off the three Apply calls change nothing, even at a tax rate of 0.9. Direct
    // setters still work and still clamp.
    C_Config::GetInstancePtr()->USE_OF_AFFINITY = false;
    C_MANTerritory& land = world.Territory(1, 3);
    land.SetAffinity(3, 20);
    Access::SetTaxRate(land, 0.9f);
    land.ApplyTurnAffinity();
    land.ApplyCapitalLossAffinity();
    land.ApplyBattleAffinity(3, 4, 4);
    EXPECT_EQ(land.GetOwnerAffinity(), 20);
    land.SetOwnerAffinity(-250.7f);
    EXPECT_EQ(land.GetOwnerAffinity(), -200);
    // The amount is cut to a whole number before it is added: 5.9 counts as 5, and -200 + 5 is
    // -195.
    land.AddOwnerAffinity(5.9f);
    EXPECT_EQ(land.GetOwnerAffinity(), -195);
}

TEST_F(TerritoryAffinityTest, SmallDropSetsTheLatchOnly) {
    C_MANTerritory& land = world.Territory(1, 3);
    land.SetAffinity(3, 30);
    Access::SetLatch(land, false);
    // -0.7 is cut to 0, so the value stays at 30, yet the latch is set: it follows the sign of the
    // amount, not the change in the stored value.
    land.AddOwnerAffinity(-0.7f);
    EXPECT_EQ(land.GetOwnerAffinity(), 30);
    EXPECT_TRUE(land.HasAffinityDropped());
    Access::SetLatch(land, false);
    land.AddAffinity(-5.0f, 4);  // another nation: no latch
    // Nation 5 is untouched and serves as the starting value for nation 4.
    EXPECT_EQ(land.GetAffinity(4), land.GetAffinity(5) - 5);
    EXPECT_FALSE(land.HasAffinityDropped());
}

TEST_F(TerritoryAffinityTest, NegativeAffinityLatchesAndStopsRecovery) {
    C_MANTerritory& land = world.Territory(1, 3);
    Access::SetTaxRate(land, 0.55f);  // the tax rule changes nothing
    auto guard = world.Army(3, 50.0f);
    QueryWorld::Station(land, {guard});
    // Just below zero is enough: the turn takes 10, from -1 to -11, starts the insurrection and
    // sets the latch.
    land.SetAffinity(3, -1);
    Access::SetLatch(land, false);
    land.ApplyTurnAffinity();
    EXPECT_EQ(land.GetOwnerAffinity(), -11);
    EXPECT_TRUE(land.HasAffinityDropped());
    EXPECT_TRUE(land.IsInsurrection());
    land.SetAffinity(3, 40);
    land.ApplyTurnAffinity();  // latched: no recovery, and the insurrection costs 10
    EXPECT_EQ(land.GetOwnerAffinity(), 30);
    EXPECT_FALSE(land.IsInsurrection());
    // Clears the latch, so the same 40 now gains 10 instead of losing it. The tax rate is set
    // again afterwards to keep the tax rule neutral.
    land.InitFromData();
    Access::SetTaxRate(land, 0.55f);
    land.SetAffinity(3, 40);
    land.ApplyTurnAffinity();
    EXPECT_EQ(land.GetOwnerAffinity(), 50);
}

TEST_F(TerritoryAffinityTest, InsurrectionReportsForThePlayer) {
    RecordingTerritoryEvents events;
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    C_MANTerritory& land = world.Territory(1, 3);
    land.GetData()->idTxtName = 777;
    struct Case {
        int affinity;
        bool insurrection;
        std::vector<std::string> expected;
    } const cases[] = {
        {10, false, {"advisor 21006 112 777"}},
        {-5, true, {"report 1 10620 777 20642"}},
        {-7, true, {}},
        {190, false, {"advisor 21008 111 777", "report 1 10622 777 -1"}},
        {100, false, {}},
    };
    // The rows run in order on one territory, and the insurrection state carries over. That is why
    // -7 reports nothing after -5, and why 190 reports the end of an insurrection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.affinity);
        events.lines.clear();
        land.SetAffinity(3, c.affinity);
        land.UpdateInsurrection();
        EXPECT_EQ(land.IsInsurrection(), c.insurrection);
        EXPECT_EQ(events.lines, c.expected);
    }
}

TEST_F(TerritoryAffinityTest, RevoltDivisorByAffinity) {
    struct Case {
        int affinity;
        int divisor;
    } const cases[] = {{-46, 4}, {-96, 4}, {-97, 3}, {-148, 3}, {-149, 2}, {-200, 2}};
    // Both sides of each step are tested: 4 down to -96, 3 from -97 to -148, 2 from -149.
    for (const Case& c : cases) EXPECT_EQ(C_MANTerritory::RevoltChanceDivisor(c.affinity), c.divisor) << c.affinity;
}

TEST_F(TerritoryAffinityTest, BattleAffinityWinnerAndLoser) {
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    struct Case {
        int degree;
        int player;
        int other;
    } const cases[] = {{4, -2, -4}, {12, -2, -4}, {8, -4, -2}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        QueryWorld local;
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
        C_MANTerritory& land = local.Territory(1, 3);
        land.SetAffinity(3, 0);
        land.SetAffinity(4, 0);
        land.ApplyBattleAffinity(4, 3, c.degree);
        EXPECT_EQ(land.GetAffinity(3), c.player);
        EXPECT_EQ(land.GetAffinity(4), c.other);
        // The latch reads true in every row, also for degree 2, where neither value moves.
        EXPECT_TRUE(land.HasAffinityDropped());
    }
}

TEST_F(TerritoryAffinityTest, RevoltReturnsTheTerritoryToItsNation) {
    C_MANTerritory& land = world.Territory(1, 20);
    AddSquares(land, 4);
    Access::SetPopulation(land, 9000);
    land.SetOwner(3, false);
    land.SetAffinity(3, -200);
    Access::SetInsurrection(land, true);
    // N = 2: the draw fails about half the time; the owner's generator decides.
    CMANFactionManager::GetInstancePtr()->CreateFaction(3)->GetRandomizer() = CRandomizer(1u, 2u, 3u);
    int revolts = 0;
    // Stops as soon as the territory changes hands; a further check would run on a territory that
    // already belongs to nation 20.
    for (int attempt = 0; attempt < 8 && land.GetOwner() == 3; ++attempt) {
        land.CheckInsurrectionOutcome();
        revolts += land.GetOwner() == 20 ? 1 : 0;
    }
    ASSERT_EQ(revolts, 1);
    EXPECT_EQ(land.GetTempUnits().size(), 1u);  // a garrison of the minor nation
    // The territory lists its armies by weak pointer, so the garrison must be locked before use
    // and must still be alive.
    auto garrison = land.GetTempUnits().front().lock();
    ASSERT_TRUE(garrison);
    EXPECT_EQ(garrison->GetNumUnits(), 3);
    EXPECT_EQ(garrison->GetUnit(0)->GetModelId(), 700);
}

}  // namespace
