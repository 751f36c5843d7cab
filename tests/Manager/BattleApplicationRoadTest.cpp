// The road of a battle through the manager on the battle test world: built, prepared into the
// hand-over record, decided, and applied. The lives written at preparation come back to the very
// units that wrote them, the record is left idle, and the losers stay out of the next scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BattleFixture.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleManager.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANBattle.h"
#include "Manager/Tables/ConstantsLoader.h"

namespace {

namespace bf = battlefixture;

class BattleApplicationRoadTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        m_division = {MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR, MANConst::RTS_UNITS_DIVISION_TANQUE};
        m_morale = {MANConst::MORAL_DECREMENT_BATTLE_WINNER, MANConst::MORAL_DECREMENT_BATTLE_LOSER};
        // Riflemen stand for three battle units, so a campaign unit spans several entries.
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = 3;
        MANConst::RTS_UNITS_DIVISION_TANQUE = 1;
        MANConst::MORAL_DECREMENT_BATTLE_WINNER = -7.0f;
        MANConst::MORAL_DECREMENT_BATTLE_LOSER = -15.0f;
        manager = CMANBattleManager::GetInstancePtr();
        manager->GetRandomizer().SetState(101u, 202u, 303u);
        CCharacterManager::GetInstancePtr()->Reset(true);
    }
    void TearDown() override {
        CMANBattleManager::ReleaseInstance();
        CCharacterManager::ReleaseInstance();
        MANConst::RTS_UNITS_DIVISION_INFANTRY_REGULAR = m_division[0];
        MANConst::RTS_UNITS_DIVISION_TANQUE = m_division[1];
        MANConst::MORAL_DECREMENT_BATTLE_WINNER = m_morale[0];
        MANConst::MORAL_DECREMENT_BATTLE_LOSER = m_morale[1];
        bf::BattleFixtureTest::TearDown();
    }

    // Builds the territory's battle, hands it to the manager and writes it into the record.
    CMANBattle* Prepare(int territory) {
        std::unique_ptr<CMANBattle> battle = BuildTerritoryBattle(Territory(territory), 0);
        if (!battle) return nullptr;
        CMANBattle* held = battle.get();
        manager->SetPendingBattle(std::move(battle));
        manager->PrepareBattle();
        return held;
    }

    CMANBattleManager* manager = nullptr;

private:
    std::vector<int> m_division;
    std::vector<float> m_morale;
};

TEST_F(BattleApplicationRoadTest, EachUnitGetsBackTheEntriesItWrote) {
    // Inland territory 2 of nation 0, attacked by nation 3.
    auto holders = Army(2, 0, {bf::kRifles, bf::kTank, bf::kRifles}, 90.0f);
    auto raiders = Army(2, 3, {bf::kRifles, bf::kTank}, 100.0f);
    CMANBattle* battle = Prepare(2);
    ASSERT_NE(battle, nullptr);
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    // 90 x 3 = 270: entries 100, 100, 70; the tank one entry of 90.
    const TBattleEntryRange* first = battle->GetEntryRange(holders->GetUnit(0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->count, 3);
    // The battle leaves the first riflemen 100, 0, 40 and wipes the second; the tank keeps 50.
    CMANRTSBattleData::CNationData* side0 = record->GetNation(0);
    ASSERT_NE(side0, nullptr);
    side0->GetItem(first->first + 1)->life = 0.0f;
    side0->GetItem(first->first + 2)->life = 40.0f;
    const TBattleEntryRange* tank = battle->GetEntryRange(holders->GetUnit(1));
    ASSERT_NE(tank, nullptr);
    side0->GetItem(tank->first)->life = 50.0f;
    const TBattleEntryRange* second = battle->GetEntryRange(holders->GetUnit(2));
    ASSERT_NE(second, nullptr);
    for (int i = second->first; i < second->first + second->count; ++i) side0->GetItem(i)->life = 0.0f;
    record->SetResult(BATTLE_MINOR_VICTORY, 0, -1);

    manager->ApplyBattleResults(false, true, true);
    ASSERT_EQ(holders->GetNumUnits(), 2);  // the wiped riflemen are gone
    EXPECT_NEAR(holders->GetUnit(0)->GetLife(), 140.0f / 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(holders->GetUnit(1)->GetLife(), 50.0f);
    EXPECT_FLOAT_EQ(holders->GetUnit(0)->GetMorale(), 93.0f);
    // The attackers came out whole: their lives stay, they lost and sit out the next scan.
    for (const auto& unit : raiders->GetUnits()) {
        EXPECT_FLOAT_EQ(unit->GetLife(), 100.0f);
        EXPECT_FLOAT_EQ(unit->GetMorale(), 85.0f);
    }
    EXPECT_TRUE(raiders->IsOutOfBattle());
    EXPECT_FALSE(holders->IsOutOfBattle());
    EXPECT_EQ(record->GetNationCount(), 0);
    EXPECT_EQ(record->GetVictoryDegree(), BATTLE_NO_RESULT);
    EXPECT_EQ(BuildTerritoryBattle(Territory(2), 0), nullptr);
}

TEST_F(BattleApplicationRoadTest, AnUndecidedBattleIsResolvedAndAppliedWithinBounds) {
    auto holders = Army(2, 0, {bf::kRifles, bf::kMachineGun, bf::kTank}, 80.0f, 150.0f);
    auto raiders = Army(2, 3, {bf::kRifles, bf::kTank, bf::kArtillery}, 100.0f, 50.0f);
    CMANBattle* battle = Prepare(2);
    ASSERT_NE(battle, nullptr);
    manager->ApplyBattleResults(false, true, true);
    EXPECT_NE(battle->victoryDegree, BATTLE_NO_RESULT);
    ASSERT_TRUE(battle->fightingSideWinner == 0 || battle->fightingSideWinner == 1);
    // The dead are gone; the living have lives and experience in range.
    for (const auto& army : {holders, raiders}) {
        for (const auto& unit : army->GetUnits()) {
            EXPECT_GT(unit->GetLife(), 0.0f);
            EXPECT_LE(unit->GetLife(), 100.0f);
            EXPECT_GE(unit->GetExperience(), 0.0f);
            EXPECT_LE(unit->GetExperience(), 500.0f);
        }
    }
    // The losers' armies (those still there) are out of battle, the winners' are not.
    const auto& losers = battle->fightingSideWinner == 0 ? battle->attackers : battle->defenders;
    for (const auto& army : {holders, raiders}) {
        const bool lost = std::find(losers.begin(), losers.end(), army->GetNation()) != losers.end();
        EXPECT_EQ(army->IsOutOfBattle(), lost);
    }
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetNationCount(), 0);
}

TEST_F(BattleApplicationRoadTest, ARaidKeepsTheRaidersOutAndLeavesTheBombersWhole) {
    auto ground = Army(2, 0, {bf::kRifles, bf::kAntiAircraft});
    auto raid = Army(2, 3, {bf::kLevelBomber, bf::kLevelBomber});
    CMANBattle* battle = Prepare(2);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->bombingRun);
    CMANRTSBattleData::GetInstancePtr()->SetResult(BATTLE_MINOR_DEFEAT, 0, -1);
    manager->ApplyBattleResults(false, true, true);
    EXPECT_TRUE(raid->IsOutOfBattle());
    EXPECT_FALSE(ground->IsOutOfBattle());
    EXPECT_LT(ground->GetUnit(0)->GetLife(), 100.0f);   // the riflemen were bombed
    EXPECT_FLOAT_EQ(ground->GetUnit(1)->GetLife(), 100.0f);  // anti-aircraft guns never are
    for (const auto& unit : raid->GetUnits()) EXPECT_FLOAT_EQ(unit->GetLife(), 100.0f);
}

}  // namespace
