// The generated world played headless for 50 turns with battles: every army takes one step a turn
// (ordered by the test from the turn and its id), armies of nations at war that meet fight it out
// automatically, losers retreat or die, territories change hands, and the invariants hold every
// turn. Two runs from the same seeds end in the same state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 50;

class WorldGenBattleTurns : public TurnsTest {
protected:
    void TearDown() override {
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
        GetGameRandomizer().SetState(1939, 9, 1);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
        battles->GetRandomizer().SetState(1939, 9, 1);
        std::uint64_t last = CheckTurn(0, checks);
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            StepEveryArmy(turn);
            RunMovesPhase(turn);
            int passes = 0;
            while (!battles->ProcessNextBattle() && ++passes < 5000) {
            }
            EXPECT_LT(passes, 5000) << turn;
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            NextMonth(date);
            last = CheckTurn(turn, checks);
            if (HasFailure()) break;
        }
        m_battles = battles->GetBattleCount();
        m_conquests = battles->GetConquestCount();
        return last;
    }

    int m_battles = 0;
    int m_conquests = 0;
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
