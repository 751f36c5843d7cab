// The application of a battle's result: lives from the battle entries (never more than before),
// the fallen general's news, a special weapon's degree, the raiders and losers kept out of battle,
// the dead armies, hero promotion, coastal guns, and what each combination of the three flags does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleApplicationSupport.h"

namespace {

// Checks how a finished battle's record is carried over to the armies that fought it. A test sets
// up nations, armies and a pending battle, Enter writes the lives with which the units come out
// into the CMANRTSBattleData singleton, and Result adds degree and winner. Then either
// TakeUnitOutOfBattle is called for single units, or ApplyBattleResults runs the whole path. Its
// three flags are, in order, show the statistics, take the result into the battle, and apply it to
// the units. The last tests cover WithdrawBeatenArmies, which acts on the out-of-battle mark that
// applying a result leaves behind.
class BattleResultsTest : public BattleApplicationTest {
protected:
    void SetUp() override {
        BattleApplicationTest::SetUp();
        // The character manager is a singleton and outlives the fixture, so heroes made by one
        // test must not be left for the next.
        CCharacterManager::GetInstancePtr()->Reset(true);
    }
    // Built anew with the fixture for each test, so a line found here comes from the running test.
    RecordingTerritoryEvents events;

    // Matches a whole recorded line, numbers included; neither the order of the lines nor repeats
    // are looked at.
    bool Saw(const std::string& line) const {
        return std::find(events.lines.begin(), events.lines.end(), line) != events.lines.end();
    }
};

TEST_F(BattleResultsTest, EntriesComeBackAsLifeButNeverAsMoreLife) {
    Nations({1, 2});
    // With a factor of 3 each infantry unit owns three entries in the record, which is why Enter
    // gets three lives per unit below.
    MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 3;
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kRifles, kRifles, kRifles});
    for (const auto& unit : army->GetUnits()) unit->SetLife(90.0f);
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, army, {{100.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 70.0f}});
    battle.fightingSideWinner = 1;
    // One set of indexes has to serve all calls for a battle: each call starts reading where the
    // last one of that nation stopped.
    TBattleRunningIndexes running{};
    for (const auto& unit : army->GetUnits()) TakeUnitOutOfBattle(battle, running, *unit, *army);
    // The new life is the mean of the unit's entries: (100 + 0 + 40) / 3 = 46.67. The third unit's
    // entries give (100 + 100 + 70) / 3 = 90, exactly the life it went in with.
    EXPECT_NEAR(army->GetUnit(0)->GetLife(), 140.0f / 3.0f, 1e-4f);
    // The dead unit stays in its army with life 0, so the loop over GetUnits is not disturbed.
    // Removing it is left to ApplyBattleResults.
    EXPECT_EQ(army->GetUnit(1)->GetLife(), 0.0f);
    EXPECT_EQ(army->GetUnit(2)->GetLife(), 90.0f);
    // Three units of three entries each; the dead unit's entries are stepped over like the others.
    EXPECT_EQ(running[1], 9);
    // The result table of the nation holds the three units as they came out.
    EXPECT_EQ(battle.resultTables.count(1), 1u);
}

TEST_F(BattleResultsTest, TheEntriesWalkedAreThoseStoredAtPreparation) {
    Nations({1, 2});
    // Written with factor 1 (one entry each); a factor changed since must not move the walk.
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kRifles, kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, army, {{60.0f}, {30.0f}});
    MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 1;
    C_Config::GetInstancePtr()->NUMBER_OF_UNITS = 1.0f;
    TBattleRunningIndexes running{};
    TakeUnitOutOfBattle(battle, running, *army->GetUnit(0), *army);
    TakeUnitOutOfBattle(battle, running, *army->GetUnit(1), *army);
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 60.0f);
    // 30 is the second entry, so the first call moved the index by exactly one.
    EXPECT_EQ(army->GetUnit(1)->GetLife(), 30.0f);
    EXPECT_EQ(running[1], 2);
}

TEST_F(BattleResultsTest, ThePlayersFallenGeneralIsNews) {
    Nations({1, 2}, 1);
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kGeneral});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, army, {{0.0f}});
    TBattleRunningIndexes running{};
    // No outcome is set and ApplyBattleResults is not involved: the general's life of 0 is enough
    // for this call to give the news.
    TakeUnitOutOfBattle(battle, running, *army->GetUnit(0), *army);
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 0.0f);
    EXPECT_TRUE(Saw("news 12 1 -1"));
}

TEST_F(BattleResultsTest, SurvivorsGainTheEntriesExperienceAndLoseMorale) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto winners = ArmyAt(t, 1, 4, {kRifles, kGeneral});
    auto losers = ArmyAt(t, 2, 6, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    // One list for two units: the general still gets an item in the record, and line by line the
    // experience below relies on it.
    Enter(battle, winners, {{100.0f}});
    Enter(battle, losers, {{50.0f}});
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    // The items exist once Enter has run, so experience can be written only after it.
    record->GetNation(1)->GetItem(0)->experience = 40.0f;
    record->GetNation(1)->GetItem(1)->experience = 10.0f;
    record->GetNation(2)->GetItem(0)->experience = 30.0f;
    // This is a side, not a nation id: 1 is the side named first in Pending, 0 the other. It must
    // be set before the units are taken out, since the general's bonus depends on it.
    battle.fightingSideWinner = 1;
    TBattleRunningIndexes running{};
    // Nations may be mixed in this walk because the running index is kept per nation.
    for (const auto& [nation, unit] : battle.units) TakeUnitOutOfBattle(battle, running, *unit, *battle.GetUnitArmy(unit));
    EXPECT_FLOAT_EQ(winners->GetUnit(0)->GetExperience(), 40.0f);
    // 10 from the entry and 20 for the victory make 30.
    EXPECT_FLOAT_EQ(winners->GetUnit(1)->GetExperience(), 30.0f);  // a winning general gains 20 more
    EXPECT_FLOAT_EQ(losers->GetUnit(0)->GetExperience(), 30.0f);
    EXPECT_FLOAT_EQ(winners->GetUnit(0)->GetMorale(), 93.0f);
    EXPECT_FLOAT_EQ(losers->GetUnit(0)->GetMorale(), 85.0f);
    EXPECT_FLOAT_EQ(losers->GetUnit(0)->GetLife(), 50.0f);
}

TEST_F(BattleResultsTest, OnlyShowingStatisticsDoesNothing) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    // A life of 0 would kill the unit if it were applied, so the 100 found afterwards shows that
    // the entries were not read into it.
    Enter(battle, army, {{0.0f}});
    Result(BATTLE_MINOR_VICTORY, 1);
    manager->ApplyBattleResults(true, false, false);
    EXPECT_EQ(battle.victoryDegree, BATTLE_NO_RESULT);
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 100.0f);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), BATTLE_MINOR_VICTORY);
    // Only nation 1 entered units, so a count of 1 means that the record is untouched.
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNationCount(), 1);
}

TEST_F(BattleResultsTest, TakingTheResultCopiesItAndDeclaresWarOnlyFromPeace) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, army, {{100.0f}});
    // Winner and heroic side are both 0, which is a real side; a winner not yet known is -1.
    Result(BATTLE_HEROIC_VICTORY, 0, 0);
    manager->ApplyBattleResults(false, true, false);
    EXPECT_EQ(battle.victoryDegree, BATTLE_HEROIC_VICTORY);
    EXPECT_EQ(battle.fightingSideWinner, 0);
    EXPECT_EQ(battle.heroicSide, 0);
    // Without apply nothing reaches the units and the record stays.
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 100.0f);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNationCount(), 1);
}

TEST_F(BattleResultsTest, ABattleWithoutResultIsResolvedFirst) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto attackers = ArmyAt(t, 1, 4, {kRifles, kRifles});
    auto defenders = ArmyAt(t, 2, 6, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, attackers, {{100.0f}});
    Enter(battle, defenders, {{100.0f}});
    // Without this the test could pass on a result that was already there, and resolving would not
    // be exercised.
    ASSERT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), BATTLE_NO_RESULT);
    manager->ApplyBattleResults(false, true, false);
    // Just the presence of a degree and a winner is checked, so the way the battle is resolved can
    // change without touching this test.
    EXPECT_NE(battle.victoryDegree, BATTLE_NO_RESULT);
    EXPECT_NE(battle.fightingSideWinner, -1);
}

TEST_F(BattleResultsTest, ASpecialWeaponAgainstThePlayerIsAMajorDefeatAndForHimAMajorVictory) {
    for (int player : {2, 1}) {
        SCOPED_TRACE(player);
        Nations({1, 2}, player);
        // Both passes share one world, so ids are shifted by the player: territory 7 with armies 6
        // and 12 first, then territory 6 with armies 5 and 11.
        C_MANTerritory& t = world.Territory(5 + player, 2);
        auto bombs = ArmyAt(t, 1, 4 + player, {kV2});
        auto ground = ArmyAt(t, 2, 10 + player, {kRifles});
        CMANBattle& battle = Pending(t, {1}, {2});
        battle.bombingRun = true;
        battle.specialWeapon = 2;
        Enter(battle, bombs, {{100.0f}});
        Enter(battle, ground, {{100.0f}});
        // The minor degree is there to be replaced, while the winner, side 0, has to survive.
        Result(BATTLE_MINOR_VICTORY, 0);
        manager->ApplyBattleResults(false, true, true);
        // The degree is seen from the player: nation 2 is struck and gets the defeat, nation 1
        // strikes and gets the victory.
        EXPECT_EQ(battle.victoryDegree, player == 2 ? BATTLE_MAJOR_DEFEAT : BATTLE_MAJOR_VICTORY);
        EXPECT_EQ(battle.fightingSideWinner, 0);
        // The weapon is spent; the record is back to idle.
        EXPECT_EQ(bombs->GetUnit(0), nullptr);
        EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNationCount(), 0);
        EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), BATTLE_NO_RESULT);
    }
}

TEST_F(BattleResultsTest, AfterARaidTheRaidersAreOutOfBattleWhoeverWon) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto raid = ArmyAt(t, 1, 4, {kFighter});
    auto ground = ArmyAt(t, 2, 6, {kFlak});
    CMANBattle& battle = Pending(t, {1}, {2});
    battle.bombingRun = true;
    Enter(battle, raid, {{100.0f}});
    Enter(battle, ground, {{100.0f}});
    // Side 1 is the raid's own, so it has won here, and being beaten cannot be what puts it out of
    // battle.
    Result(BATTLE_MINOR_VICTORY, 1);
    manager->ApplyBattleResults(false, true, true);
    EXPECT_TRUE(raid->IsOutOfBattle());
    EXPECT_FALSE(ground->IsOutOfBattle());
}

TEST_F(BattleResultsTest, LosersAreOutOfBattleAndDeadArmiesGo) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto beaten = ArmyAt(t, 1, 4, {kRifles, kRifles});
    auto destroyed = ArmyAt(t, 1, 7, {kRifles});
    auto holders = ArmyAt(t, 2, 6, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    // Both armies of nation 1 draw on that nation's one running index, so the second army's entry
    // follows the two of the first.
    Enter(battle, beaten, {{100.0f}, {0.0f}});
    Enter(battle, destroyed, {{0.0f}});
    Enter(battle, holders, {{80.0f}});
    // Side 0 wins, which is nation 2, although the degree is a defeat: winner and degree are
    // separate values.
    Result(BATTLE_MINOR_DEFEAT, 0);
    manager->ApplyBattleResults(false, true, true);
    // The unit with life 0 is removed, but one survivor keeps the army in being.
    EXPECT_EQ(beaten->GetNumUnits(), 1);
    EXPECT_TRUE(beaten->IsOutOfBattle());
    EXPECT_FALSE(holders->IsOutOfBattle());
    EXPECT_FLOAT_EQ(holders->GetUnit(0)->GetLife(), 80.0f);
    // An army without living units is queued rather than destroyed on the spot, so the pointer
    // held here can still be used.
    EXPECT_TRUE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(destroyed.get()));
    EXPECT_FALSE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(beaten.get()));
}

TEST_F(BattleResultsTest, AHeroicVictoryMakesAHeroOfAtLeast100Experience) {
    Nations({1, 2}, 1);
    C_MANTerritory& t = world.Territory(5, 2);
    auto heroes = ArmyAt(t, 1, 4, {kRifles, kRifles, kGeneral});
    auto beaten = ArmyAt(t, 2, 6, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, heroes, {{100.0f}});
    Enter(battle, beaten, {{0.0f}});
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->GetNation(1)->GetItem(0)->experience = 20.0f;
    record->GetNation(1)->GetItem(1)->experience = 60.0f;
    // The highest value goes to the general on purpose: choosing by experience alone would pick
    // him instead of the rifles with 60.
    record->GetNation(1)->GetItem(2)->experience = 90.0f;  // the general never becomes a hero
    Result(BATTLE_HEROIC_VICTORY, 1, 1);
    manager->ApplyBattleResults(false, true, true);
    EXPECT_FALSE(heroes->GetUnit(0)->IsHero());
    // The experience of 60 has to be lifted to at least 100 when the unit becomes a hero.
    ASSERT_TRUE(heroes->GetUnit(1)->IsHero());
    EXPECT_GE(heroes->GetUnit(1)->GetExperience(), 100.0f);
    EXPECT_FALSE(heroes->GetUnit(2)->IsHero());
    EXPECT_TRUE(Saw("news 10 1 -1"));
    EXPECT_TRUE(Saw("advisor 21049 111 -1"));
    EXPECT_TRUE(Saw("advisor 21101 111 -1"));
}

TEST_F(BattleResultsTest, NoHeroWithoutAHeroicVictory) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto winners = ArmyAt(t, 1, 4, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, winners, {{100.0f}});
    // The unit wins and survives, so the degree is what keeps it from becoming a hero.
    Result(BATTLE_MAJOR_VICTORY, 1);
    manager->ApplyBattleResults(false, true, true);
    EXPECT_FALSE(winners->GetUnit(0)->IsHero());
}

TEST_F(BattleResultsTest, CoastalGunsHitAShipOncePerHostileTerritory) {
    Nations({1, 2, 3});
    // A relation is set for an ordered pair, so peace with nation 3 needs both directions.
    CMANFactionManager::GetInstancePtr()->SetRelationState(1, 3, 1);
    CMANFactionManager::GetInstancePtr()->SetRelationState(3, 1, 1);
    MANConst::COASTAL_GUNS_NETWORK_BONUS_AFFECTOR = 0.1f;
    // Sea 5 next to guns of nation 2 (twice in the list), guns of nation 3 (at peace) and a land
    // territory without guns.
    C_MANTerritory& sea = world.Territory(5, 46, true, {6, 7, 6, 8});
    for (auto [id, owner, guns] : {std::tuple{6, 2, true}, std::tuple{7, 3, true}, std::tuple{8, 2, false}}) {
        C_MANTerritory& land = world.Territory(id, owner);
        if (guns) {
            BuildingRecord(12, 10);
            TerritoryQueryTestAccess::AddBuilding(land, 12);
        }
    }
    auto fleet = ArmyAt(sea, 1, 4, {kBattleship});
    auto enemy = ArmyAt(sea, 2, 6, {kBattleship});
    CMANBattle& battle = Pending(sea, {1}, {2});
    Enter(battle, fleet, {{100.0f}});
    Enter(battle, enemy, {{0.0f}});
    Result(BATTLE_MINOR_VICTORY, 1);
    manager->ApplyBattleResults(false, true, true);
    // One hit takes 0.1 of 100 and leaves 90. A second hit for the repeated territory 6, or one
    // from nation 3's guns, would leave less.
    EXPECT_FLOAT_EQ(fleet->GetUnit(0)->GetLife(), 90.0f);
}

TEST_F(BattleResultsTest, TheRecordIsResetAndTheStatisticsShownOnlyWithApply) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto army = ArmyAt(t, 1, 4, {kRifles});
    CMANBattle& battle = Pending(t, {1}, {2});
    Enter(battle, army, {{70.0f}});
    Result(BATTLE_MINOR_VICTORY, 1);
    manager->ApplyBattleResults(false, true, false);
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 100.0f);
    // The result taken by the first call is still in the battle and the entries are still in the
    // record, so applying can follow in a separate call.
    manager->ApplyBattleResults(true, false, true);
    EXPECT_EQ(army->GetUnit(0)->GetLife(), 70.0f);
    EXPECT_EQ(battle.victoryDegree, BATTLE_MINOR_VICTORY);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNationCount(), 0);
    // -1 is the map number of a record that holds no battle.
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetMapNumber(), -1);
}

TEST_F(BattleResultsTest, AtTheEndOfThePhaseBeatenArmiesLeaveTheEnemyAndAllMayFightAgain) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2, false, {6});
    C_MANTerritory& back = world.Territory(6, 1, false, {5});
    C_MANTerritory& quiet = world.Territory(7, 1);
    AddSquares(back, 4);
    auto beaten = ArmyAt(t, 1, 4, {kRifles});
    beaten->SetPreviousTerritId(6);
    auto holders = ArmyAt(t, 2, 6, {kRifles});
    auto alone = ArmyAt(quiet, 1, 8, {kRifles});
    // Set by hand here, in place of a lost battle. Both armies carry the mark, but only one shares
    // its territory with an enemy.
    beaten->SetOutOfBattle(true);
    alone->SetOutOfBattle(true);
    manager->WithdrawBeatenArmies();
    EXPECT_FALSE(beaten->IsOutOfBattle());
    EXPECT_FALSE(alone->IsOutOfBattle());
    EXPECT_EQ(beaten->GetTerritId(), 6);
    // The army's own territory id and the lists of both territories must agree after the move.
    EXPECT_TRUE(back.HasArmy(beaten));
    EXPECT_FALSE(t.HasArmy(beaten));
    EXPECT_EQ(alone->GetTerritId(), 7);  // no enemy there: it stays
    EXPECT_EQ(holders->GetTerritId(), 5);
}

TEST_F(BattleResultsTest, ABeatenArmyWithNowhereToGoIsLost) {
    Nations({1, 2});
    C_MANTerritory& t = world.Territory(5, 2);
    auto beaten = ArmyAt(t, 1, 4, {kRifles});
    // The enemy is needed: without one the army would simply stay, as in the test before.
    ArmyAt(t, 2, 6, {kRifles});
    // The territory has no neighbours and the army no previous territory set, so there is no way
    // out.
    beaten->SetOutOfBattle(true);
    manager->WithdrawBeatenArmies();
    EXPECT_TRUE(CMANArmyManager::GetInstancePtr()->IsQueuedForDeletion(beaten.get()));
}

}  // namespace
