// A generated world played headless for 30 turns: every army is ordered by the test (one step to a
// neighbour it may enter, chosen from the turn and its id), the moves and economy phases run, and
// the invariants of the campaign hold every turn. Two runs end in the same state hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Comun/LoosePath.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Shell/Config/Config.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tests/Manager/TerritoryWorldSupport.h"

namespace {

constexpr int kTurns = 30;

// The campaign clock of a headless game: each reading is a second later, so the pauses between
// the factions' turn panels pass without a wait.
class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

class WorldGenTurns : public territoryworld::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_savedQuality = C_Config::GetInstancePtr()->TEXTURE_QUALITY;
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
        CampaignServices::SetPresentation(&m_clock);
    }
    void TearDown() override {
        CampaignServices::SetPresentation(nullptr);
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = m_savedQuality;
        WorldTest::TearDown();
    }

    struct Hash {
        std::uint64_t value = 1469598103934665603ull;
        void Add(std::uint64_t v) {
            for (int i = 0; i < 8; ++i) {
                value ^= (v >> (8 * i)) & 0xffu;
                value *= 1099511628211ull;
            }
        }
        void AddFloat(float f) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            Add(bits);
        }
    };

    // Checks the invariants and returns the state hash of the turn.
    static std::uint64_t CheckTurn(int turn) {
        SCOPED_TRACE(turn);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        Hash hash;
        std::map<const CMANArmy*, int> listed;
        for (int id = 1; id <= 600; ++id) {
            C_MANTerritory* t = table->GetTerritPtr(id);
            if (!t) continue;
            EXPECT_GE(t->GetOwner(), 0) << id;
            EXPECT_LE(t->GetOwner(), 46) << id;
            hash.Add(static_cast<std::uint64_t>(t->GetOwner()));
            std::set<const CMANArmy*> here;
            for (const auto& weak : t->GetTempUnits()) {
                const auto army = weak.lock();
                if (!army || armies->IsQueuedForDeletion(army.get())) continue;
                if (here.insert(army.get()).second) ++listed[army.get()];
            }
        }
        std::set<const CMANBaseUnit*> units;
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
            const auto army = armies->GetArmy(id);
            if (!army || armies->IsQueuedForDeletion(army.get())) continue;
            EXPECT_EQ(listed[army.get()], 1) << "army " << id << " in territory " << army->GetTerritId();
            hash.Add(static_cast<std::uint64_t>(id));
            hash.Add(static_cast<std::uint64_t>(army->GetTerritId() + 1));
            hash.Add(static_cast<std::uint64_t>(army->GetNumUnits()));
            for (const auto& unit : army->GetUnits()) {
                EXPECT_TRUE(units.insert(unit.get()).second) << "a unit of army " << id << " is in two armies";
                hash.Add(static_cast<std::uint64_t>(unit->GetModelId()));
            }
        }
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
            const CMANFaction* f = factions->GetFaction(nation);
            if (!f) continue;
            EXPECT_FALSE(std::isnan(f->GetCredits())) << nation;
            hash.AddFloat(f->GetCredits());
            hash.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(f->GetPetroleum())));
        }
        return hash.value;
    }

    // Loads the world, plays the turns and returns the last state hash.
    std::uint64_t Play(int& armyCount) {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        armyCount = armies->GetArmyCount();
        std::uint64_t last = CheckTurn(0);
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            m_ordered.clear();
            for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
                const auto army = armies->GetArmy(id);
                if (!army || !army->IsAlive() || army->IsTransported()) continue;
                C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
                if (!here || here->GetNumNeighbours() == 0) continue;
                const int count = here->GetNumNeighbours();
                for (int k = 0; k < count; ++k) {
                    const int next = here->GetNeighbour((turn + id + k) % count);
                    if (army->CanMoveArmy(next) > 0) {
                        if (army->MoveArmy(next)) m_ordered[id] = next;
                        break;
                    }
                }
            }
            factions->ResetActionCursors();
            int frames = 0;
            while (!factions->RunMovesPhase() && ++frames < 200000) {
            }
            EXPECT_LT(frames, 200000) << turn;
            for (const auto& [id, target] : m_ordered) {
                const auto army = armies->GetArmy(id);
                if (army && army->GetTerritId() == target) ++m_arrived;
            }
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            date.month = date.month % 12 + 1;
            if (date.month == 1) ++date.year;
            last = CheckTurn(turn);
            if (HasFailure()) break;
        }
        return last;
    }

    int m_savedQuality = 0;
    SteppingClock m_clock;
    std::map<int, int> m_ordered;  // army id -> ordered neighbour, this turn
    int m_arrived = 0;             // ordered steps that ended in the ordered territory
};

TEST_F(WorldGenTurns, ThirtyTurnsKeepTheInvariantsAndTwoRunsAgree) {
    const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ClearLoosePathCache();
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
