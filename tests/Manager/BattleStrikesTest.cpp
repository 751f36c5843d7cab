// Strikes, raids and uprisings: the share a special weapon takes, the buildings each destroys,
// what fighters alone can hit, the raid tiers, and the fixed order in which the draws meet the units.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleApplicationSupport.h"

namespace {

// Runs the three kinds of damage done outside a normal battle, by special weapon, by air raid and
// by uprising, and compares lives, buildings and losses afterwards. All of them take their chance
// from the manager's one generator, so a test can read the coming draws from a copy and work out
// the exact damage. That holds only if NextDraws is called after the generator's state is settled
// and nothing else draws before the strike. Where the exact draw does not matter, the tests check
// the range it can lead to.
class BattleStrikesTest : public BattleApplicationTest {
protected:
    // The draws the manager's generator will give next, from a copy of its state.
    std::vector<std::uint32_t> NextDraws(int count) {
        // Built from the three state words, so looking ahead does not move the manager's own
        // generator.
        CRandomizer copy(manager->GetRandomizer().GetA(), manager->GetRandomizer().GetB(), manager->GetRandomizer().GetC());
        std::vector<std::uint32_t> draws;
        for (int i = 0; i < count; ++i) draws.push_back(copy.Mix());
        return draws;
    }
    // Gives the army ids in the order of the territory's list. The list holds weak pointers, and
    // entries whose army is gone are left out.
    static std::vector<int> ArmyOrder(const C_MANTerritory& territory) {
        std::vector<int> ids;
        for (const auto& weak : territory.GetTempUnits())
            if (const auto army = weak.lock()) ids.push_back(army->GetIdArmy());
        return ids;
    }
};

TEST_F(BattleStrikesTest, SpecialWeaponSharesFollowTheDraw) {
    struct Case {
        int weapon;
        std::uint32_t r;
        // The draw adds hundredths to a base that depends on the weapon, and it wraps: for weapon
        // 41 a draw of 0 gives 0.40 and a draw of 7 gives 0.42, not 0.47.
        float share;
    } const cases[] = {
        {40, 7u, 0.24f}, {40, 5u, 0.22f}, {40, 9u, 0.26f}, {41, 7u, 0.42f}, {41, 0u, 0.40f}, {42, 4u, 0.84f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_NEAR(battlestrikes::SpecialWeaponShare(c.weapon, c.r), c.share, 1e-6f);
    }
}

TEST_F(BattleStrikesTest, AV1StrikeTakesItsShareOfEveryTargetAndTheWeaponsDie) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto defenders = ArmyAt(t, 2, 3, {kRifles, kTank});
    // A V2 stands beside the V1 to show that the whole bomb army is used up, not just the type
    // that is launched.
    auto bombs = ArmyAt(t, 1, 4, {kV1, kV2});
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    battle.specialWeapon = 1;
    // Armies by decreasing id: 4 (its bombs die without a draw), then 3, units by decreasing id.
    const std::vector<std::uint32_t> r = NextDraws(2);
    CMANBaseUnit* rifles = defenders->GetUnit(0);
    CMANBaseUnit* tank = defenders->GetUnit(1);
    // The expected values below give the first draw to the tank, which is right only if it has the
    // higher object id.
    ASSERT_GT(tank->GetObjectId(), rifles->GetObjectId());
    manager->ApplySpecialWeapon(MAN_TYPE_V1_BOMB);
    // The bombs are left in their army with life 0; this call does not remove them.
    EXPECT_EQ(bombs->GetUnit(0)->GetLife(), 0.0f);
    EXPECT_EQ(bombs->GetUnit(1)->GetLife(), 0.0f);
    // A share of 0.24, for example, leaves 76 of 100.
    EXPECT_FLOAT_EQ(tank->GetLife(), 100.0f - battlestrikes::SpecialWeaponShare(40, r[0]) * 100.0f);
    EXPECT_FLOAT_EQ(rifles->GetLife(), 100.0f - battlestrikes::SpecialWeaponShare(40, r[1]) * 100.0f);
}

TEST_F(BattleStrikesTest, NothingHappensWithoutASpecialWeapon) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto defenders = ArmyAt(t, 2, 3, {kRifles});
    Pending(t, {1}, {2});
    // Kept to show that the generator stands still as well: a draw spent on nothing would shift
    // all later ones.
    const std::uint32_t before = manager->GetRandomizer().GetC();
    manager->ApplySpecialWeapon(MAN_TYPE_V2_BOMB);
    EXPECT_EQ(defenders->GetUnit(0)->GetLife(), 100.0f);
    EXPECT_EQ(manager->GetRandomizer().GetC(), before);
}

TEST_F(BattleStrikesTest, TheOwnersBomberArmiesAreNoTargets) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    // These bombs belong to the nation that is being struck, so they are neither the weapon used
    // nor a target.
    auto ownBombs = ArmyAt(t, 2, 3, {kV2});
    ArmyAt(t, 1, 4, {kV2});
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    battle.specialWeapon = 2;
    manager->ApplySpecialWeapon(MAN_TYPE_V2_BOMB);
    EXPECT_EQ(ownBombs->GetUnit(0)->GetLife(), 100.0f);
}

TEST_F(BattleStrikesTest, AnAtomicBombDestroysBuildingKinds0To15Only) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2, false, {6, 7});
    world.Territory(6, 2);
    // The third argument makes this neighbour a sea; the affinity checks below are made for the
    // land neighbour 6.
    world.Territory(7, 2, true);
    TerritorySideTestAccess::SetPopulation(t, 100000);
    const std::vector<int> kinds = {0, 5, 11, 15, 16, 22, 23, 29};
    for (int kind : kinds) {
        BuildingRecord(kind, 10);
        TerritoryQueryTestAccess::AddBuilding(t, kind);
    }
    ArmyAt(t, 1, 4, {kAtomic});
    C_MANTerritory* land = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(6);
    std::vector<int> before, beforeLand;
    // Affinities are read before the strike because the expected fall is relative to them.
    for (int c = 0; c < 7; ++c) {
        before.push_back(t.GetAffinity(c));
        beforeLand.push_back(land->GetAffinity(c));
    }
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    battle.specialWeapon = 3;
    // Four of the kinds above, 0, 5, 11 and 15, lie below 16, and their loss brings this count
    // down to 0.
    battle.buildings = 4;
    manager->ApplySpecialWeapon(MAN_TYPE_ATOMIC_BOMB);
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(t.GetBuildings()[static_cast<std::size_t>(kind)] != nullptr, kind >= 16);
    }
    EXPECT_EQ(battle.buildings, 0);
    // The population loses between 86 % and 95 %; affinities fall here and in the land neighbour.
    EXPECT_LE(t.GetPopulation(), 14000);
    // Of 100000 people 5 % to 14 % are left, which is 5000 to 14000.
    EXPECT_GE(t.GetPopulation(), 5000);
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        // The fall is 150 to 155 here and 75 to 80 next door, with a floor of -200: an affinity of
        // 0 ends between -155 and -150, one of -100 at -200.
        EXPECT_LE(t.GetAffinity(c), std::max(before[static_cast<std::size_t>(c)] - 150, -200));
        EXPECT_GE(t.GetAffinity(c), std::max(before[static_cast<std::size_t>(c)] - 155, -200));
        EXPECT_LE(land->GetAffinity(c), std::max(beforeLand[static_cast<std::size_t>(c)] - 75, -200));
        EXPECT_GE(land->GetAffinity(c), std::max(beforeLand[static_cast<std::size_t>(c)] - 80, -200));
    }
}

TEST_F(BattleStrikesTest, FightersAloneOnlyHitInfantry) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto ground = ArmyAt(t, 2, 3, {kRifles, kTank, kFlak});
    auto fighters = ArmyAt(t, 1, 4, {kFighter, kFighter});
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    // The raid's strength comes from the units listed in the battle, so standing in the territory
    // is not enough.
    for (const auto& unit : fighters->GetUnits()) battle.units.emplace(1, unit.get());
    manager->ApplyBombingRun();
    EXPECT_LT(ground->GetUnit(0)->GetLife(), 100.0f);
    // The loss stays under 2 points; the exact amount depends on the draw.
    EXPECT_GT(ground->GetUnit(0)->GetLife(), 98.0f);
    EXPECT_EQ(ground->GetUnit(1)->GetLife(), 100.0f);
    EXPECT_EQ(ground->GetUnit(2)->GetLife(), 100.0f);
    for (const auto& unit : fighters->GetUnits()) EXPECT_EQ(unit->GetLife(), 100.0f);
}

TEST_F(BattleStrikesTest, BombersHitGroundUnitsButNotAntiAircraftGuns) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto ground = ArmyAt(t, 2, 3, {kRifles, kTank, kFlak});
    auto bombers = ArmyAt(t, 1, 4, {kBomber});
    // 100 lies far below 4000, the first bound of the raid tiers, so this is a raid of the lowest
    // tier.
    bombers->GetUnit(0)->SetPotencial(100.0f);
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    battle.units.emplace(1, bombers->GetUnit(0));
    // Targets by decreasing id: flak (no draw, never hit), tank, rifles.
    const std::vector<std::uint32_t> r = NextDraws(2);
    manager->ApplyBombingRun();
    // The two low bits of the draw add 0 to 3 hundredths to 0.05, so a hit costs 5 to 8 points. A
    // draw of 6 gives 2, a share of 0.07 and a life of 93.
    EXPECT_FLOAT_EQ(ground->GetUnit(1)->GetLife(), 100.0f - (static_cast<float>(r[0] & 3u) * 0.01f + 0.05f) * 100.0f);
    EXPECT_FLOAT_EQ(ground->GetUnit(0)->GetLife(), 100.0f - (static_cast<float>(r[1] & 3u) * 0.01f + 0.05f) * 100.0f);
    EXPECT_EQ(ground->GetUnit(2)->GetLife(), 100.0f);
}

TEST_F(BattleStrikesTest, RaidTiersStepAboveTheirBounds) {
    struct Case {
        float potential;
        int tier;
    } const cases[] = {{0.0f, 1}, {4000.0f, 1}, {4000.5f, 2}, {7000.0f, 2}, {7000.5f, 3}, {11000.0f, 3}, {11000.5f, 4}, {1e6f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.potential);
        EXPECT_EQ(battlestrikes::RaidTier(c.potential), c.tier);
    }
}

TEST_F(BattleStrikesTest, AirfieldLostToARaidCountsTheOwnersAircraft) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    BuildingRecord(11, 10);
    TerritoryQueryTestAccess::AddBuilding(t, 11);
    MANConst::MAX_DIVISION_CAZA = 3;
    MANConst::MAX_DIVISION_BOMBARDERO = 7;
    ArmyAt(t, 2, 3, {kFighter, kFighter, kBomber});
    auto raid = ArmyAt(t, 1, 4, {kBomber});
    // A raid past 12000 destroys a building when r & 3 is 0; find a state whose first draw is so
    // (no ground target draws before the buildings).
    raid->GetUnit(0)->SetPotencial(20000.0f);
    std::uint32_t seed = 1;
    // One draw in four fits on average, so the search ends after a few seeds.
    for (;; ++seed) {
        CRandomizer probe(seed, 2u, 3u);
        if ((probe.Mix() & 3u) == 0u) break;
    }
    // The same three words as the probe's, set after the armies are made, so the first draw of the
    // raid is the one that was tested.
    manager->GetRandomizer().SetState(seed, 2u, 3u);
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    battle.buildings = 1;
    battle.units.emplace(1, raid->GetUnit(0));
    manager->ApplyBombingRun();
    EXPECT_EQ(t.GetBuildings()[11], nullptr);
    EXPECT_EQ(battle.buildings, 0);
    // Two fighter units of 3 aircraft each make 6, and the one bomber unit counts 7 level bombers.
    EXPECT_EQ(battle.lostFighters, 6);
    EXPECT_EQ(battle.lostLevelBombers, 7);
    EXPECT_EQ(battle.lostTacticalBombers, 0);
}

TEST_F(BattleStrikesTest, DrawsGoToTheHighestArmyThenTheHighestUnitAndTheTerritorysListIsLeftAsItWas) {
    Nations({1, 2});
    MANConst::REVOLT_DAMAGE_BASE_FACTOR = 0.1f;
    C_MANTerritory& t = world.Territory(5, 2);
    auto five = ArmyAt(t, 1, 5, {kRifles, kRifles});
    auto nine = ArmyAt(t, 1, 9, {kRifles, kRifles});
    // The list runs 5, 9 while the draws run 9, 5, so sorting the list itself would show at the
    // end.
    ASSERT_EQ(ArmyOrder(t), (std::vector<int>{5, 9}));
    const std::vector<std::uint32_t> r = NextDraws(4);
    // With false the revolt factor is the base, with true the revolution factor.
    manager->ApplyUprisingDamage(t, false);
    // The draw adds 0 to 5 hundredths to the base of 0.1. A draw of 8 gives 2, a share of 0.12 and
    // a life of 88.
    const auto expected = [](std::uint32_t draw) { return 100.0f - 100.0f * (0.1f + static_cast<float>(draw % 6u) * 0.01f); };
    // Within an army the unit added last has the highest id and is met first.
    EXPECT_FLOAT_EQ(nine->GetUnit(1)->GetLife(), expected(r[0]));
    EXPECT_FLOAT_EQ(nine->GetUnit(0)->GetLife(), expected(r[1]));
    EXPECT_FLOAT_EQ(five->GetUnit(1)->GetLife(), expected(r[2]));
    EXPECT_FLOAT_EQ(five->GetUnit(0)->GetLife(), expected(r[3]));
    // A saved game does not keep the list's order, so the strike must not change it.
    EXPECT_EQ(ArmyOrder(t), (std::vector<int>{5, 9}));
}

TEST_F(BattleStrikesTest, UprisingsSpareTheHomeNationAndHeroesSpiesAndBombs) {
    Nations({1, 2});
    MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = 0.3f;
    C_MANTerritory& t = world.Territory(5, 2);
    auto home = ArmyAt(t, 2, 3, {kRifles});
    auto bombs = ArmyAt(t, 1, 4, {kV1});
    auto foreign = ArmyAt(t, 1, 6, {kRifles});
    manager->ApplyUprisingDamage(t, true);
    EXPECT_EQ(home->GetUnit(0)->GetLife(), 100.0f);
    EXPECT_EQ(bombs->GetUnit(0)->GetLife(), 100.0f);
    // A base of 0.3 plus at most 0.05 leaves 65 to 70.
    EXPECT_LE(foreign->GetUnit(0)->GetLife(), 70.0f);
    EXPECT_GE(foreign->GetUnit(0)->GetLife(), 65.0f);
}

TEST_F(BattleStrikesTest, DamageBeyondTheWholeLeavesNoLifeBelowNothing) {
    Nations({1, 2});
    // Even the smallest share is now 1.5, which would take 150 from a life of 100 and leave -50
    // without a lower limit.
    MANConst::REVOLUTION_DAMAGE_BASE_FACTOR = 1.5f;
    C_MANTerritory& t = world.Territory(5, 2);
    auto foreign = ArmyAt(t, 1, 6, {kRifles, kTank});
    manager->ApplyUprisingDamage(t, true);
    for (const auto& unit : foreign->GetUnits()) EXPECT_EQ(unit->GetLife(), 0.0f);
}

TEST_F(BattleStrikesTest, TheSameStateDrawsTheSameDamage) {
    Nations({1, 2});
    MANConst::REVOLT_DAMAGE_BASE_FACTOR = 0.1f;
    std::vector<float> lives[2];
    for (int run = 0; run < 2; ++run) {
        // Territory and army ids differ between the runs while the units are alike, so the damage
        // may depend on the draws and their order but not on those ids.
        C_MANTerritory& t = world.Territory(5 + run, 2);
        auto army = ArmyAt(t, 1, 20 + run, {kRifles, kTank, kRifles});
        // Set after the army is made and right before the damage, so both runs start from the same
        // state whatever happened earlier.
        manager->GetRandomizer().SetState(7u, 8u, 9u);
        manager->ApplyUprisingDamage(t, false);
        for (const auto& unit : army->GetUnits()) lives[run].push_back(unit->GetLife());
    }
    EXPECT_EQ(lives[0], lives[1]);
}

}  // namespace
