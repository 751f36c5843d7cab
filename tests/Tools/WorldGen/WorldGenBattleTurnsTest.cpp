// The generated world played headless for 50 turns with battles: every army takes one step a turn
// (ordered by the test from the turn and its id), armies of nations at war that meet fight it out
// automatically (each battle decided, applied and the hand-over record emptied before the scan goes
// on), losers retreat or die, territories change hands, and the invariants hold every turn. Two runs from the same seeds end in the same state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/MANBattle.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 50;

class WorldGenBattleTurns : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        m_savedSide = C_Config::GetInstancePtr()->BANDO;
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->BANDO = m_savedSide;
        CMANBattleManager::ReleaseInstance();
        MANConstantsLoader::ClearConstants();
        TurnsTest::TearDown();
    }

    std::uint64_t Play() {
        TurnChecks checks;
        checks.hashArmySize = false;
        checks.checkUnitLife = true;
        checks.hashUnitLife = true;
        checks.hashPetroleum = false;
        // The factions' generators are seeded from the runtime generator: a fixed seed here.
        CrtSrand(1939);
        // Nobody plays: every battle is the computer's, decided at once.
        C_Config::GetInstancePtr()->BANDO = -1;
        GetGameRandomizer().SetState(1939, 9, 1);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
        m_conquests = 0;
        battles->GetRandomizer().SetState(1939, 9, 1);
        std::uint64_t last = CheckTurn(0, checks);
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            StepEveryArmy(turn);
            RunMovesPhase(turn);
            std::vector<int> owners;
            for (int id = 1; id <= 600; ++id) owners.push_back(table->GetTerritPtr(id) ? table->GetTerritPtr(id)->GetOwner() : -1);
            int passes = 0;
            const CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
            while (!battles->ProcessNextBattle() && ++passes < 5000) {
                // Every battle found is decided and applied, and the record emptied, before the
                // scan goes on.
                const CMANBattle* battle = battles->GetPendingBattle();
                EXPECT_NE(battle, nullptr) << turn;
                if (battle == nullptr) break;
                EXPECT_NE(battle->victoryDegree, BATTLE_NO_RESULT) << turn;
                EXPECT_EQ(record->GetNationCount(), 0) << turn;
                EXPECT_EQ(record->GetVictoryDegree(), BATTLE_NO_RESULT) << turn;
            }
            EXPECT_LT(passes, 5000) << turn;
            // As the turn's battle phase does once the scan ends: the armies left decide the owners.
            table->RebuildArmyIndexes();
            for (int id = 1; id <= 600; ++id)
                if (table->GetTerritPtr(id) && table->GetTerritPtr(id)->GetOwner() != owners[static_cast<std::size_t>(id - 1)])
                    ++m_conquests;
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            NextMonth(date);
            last = CheckTurn(turn, checks);
            if (HasFailure()) break;
        }
        m_battles = battles->GetBattleCount();

        return last;
    }

    int m_battles = 0;
    int m_conquests = 0;
    int m_savedSide = 0;
};

TEST_F(WorldGenBattleTurns, FiftyTurnsWithBattlesKeepTheInvariantsAndTwoRunsAgree) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    MANConstantsLoader constants;
    EXPECT_TRUE(constants.LoadConstants());
    const std::uint64_t first = Play();
    ASSERT_FALSE(HasFailure());
    const int battlesFirst = m_battles;
    const int conquestsFirst = m_conquests;
    EXPECT_GT(battlesFirst, 0);
    EXPECT_GT(conquestsFirst, 0);
    ReleaseWorld();
    CMANBattleManager::ReleaseInstance();
    const std::uint64_t second = Play();
    EXPECT_EQ(m_battles, battlesFirst);
    EXPECT_EQ(m_conquests, conquestsFirst);
    EXPECT_EQ(first, second);
    std::printf("%d battles, %d territories taken in %d turns\n", battlesFirst, conquestsFirst, kTurns);
}

}  // namespace
