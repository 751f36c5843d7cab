// A generated world played headless for 30 turns: every army is ordered by the test (one step to a
// neighbour it may enter, chosen from the turn and its id), the moves and economy phases run, and
// the invariants of the campaign hold every turn. Two runs end in the same state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>

#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 30;

class WorldGenTurns : public TurnsTest {
protected:
    // Loads the world, plays the turns and returns the last state hash.
    std::uint64_t Play(int& armyCount) {
        const TurnChecks checks;
        // Uprisings draw from the battle manager's generator and the factions' generators are seeded
        // from the runtime generator: both runs start from the same words.
        CrtSrand(1939);
        GetGameRandomizer().SetState(1939, 9, 1);
        CMANBattleManager::ReleaseInstance();
        CMANBattleManager::GetInstancePtr()->SetGeneratorState(1939, 9, 1);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        armyCount = armies->GetArmyCount();
        std::uint64_t last = CheckTurn(0, checks);
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            m_ordered.clear();
            StepEveryArmy(turn, &m_ordered);
            RunMovesPhase(turn);
            for (const auto& [id, target] : m_ordered) {
                const auto army = armies->GetArmy(id);
                if (army && army->GetTerritId() == target) ++m_arrived;
            }
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            NextMonth(date);
            last = CheckTurn(turn, checks);
            if (HasFailure()) break;
        }
        return last;
    }

    std::map<int, int> m_ordered;  // army id -> ordered neighbour, this turn
    int m_arrived = 0;             // ordered steps that ended in the ordered territory
};

TEST_F(WorldGenTurns, ThirtyTurnsKeepTheInvariantsAndTwoRunsAgree) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    int armiesFirst = 0;
    const std::uint64_t first = Play(armiesFirst);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(armiesFirst, 0);
    const int arrivedFirst = m_arrived;
    EXPECT_GT(arrivedFirst, 0);
    ReleaseWorld();
    m_arrived = 0;
    int armiesSecond = 0;
    const std::uint64_t second = Play(armiesSecond);
    EXPECT_EQ(armiesFirst, armiesSecond);
    EXPECT_EQ(m_arrived, arrivedFirst);
    EXPECT_EQ(first, second);
    std::printf("%d armies, %d ordered steps arrived in %d turns\n", armiesFirst, arrivedFirst, kTurns);
}

}  // namespace
