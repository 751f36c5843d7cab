// The generated world played headless for 50 turns with battles: every army takes one step a turn
// (ordered by the test from the turn and its id), armies of nations at war that meet fight it out
// automatically, losers retreat or die, territories change hands, and the invariants hold every
// turn. Two runs from the same seeds end in the same state hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Shell/Config/Config.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tests/Manager/TerritoryWorldSupport.h"

namespace {

constexpr int kTurns = 50;

class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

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

class WorldGenBattleTurns : public territoryworld::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_savedQuality = C_Config::GetInstancePtr()->TEXTURE_QUALITY;
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
        CampaignServices::SetPresentation(&m_clock);
    }
    void TearDown() override {
        CampaignServices::SetPresentation(nullptr);
        CMANBattleManager::ReleaseInstance();
        MANConstantsLoader::ClearConstants();
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = m_savedQuality;
        WorldTest::TearDown();
    }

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
            for (const auto& unit : army->GetUnits()) {
                EXPECT_TRUE(units.insert(unit.get()).second) << "a unit of army " << id << " is in two armies";
                EXPECT_GE(unit->GetLife(), 0.0f);
                EXPECT_LE(unit->GetLife(), 100.0f);
                hash.Add(static_cast<std::uint64_t>(unit->GetModelId()));
                hash.AddFloat(unit->GetLife());
            }
        }
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
            const CMANFaction* f = factions->GetFaction(nation);
            if (!f) continue;
            EXPECT_FALSE(std::isnan(f->GetCredits())) << nation;
            hash.AddFloat(f->GetCredits());
        }
        return hash.value;
    }

    std::uint64_t Play() {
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
        std::uint64_t last = CheckTurn(0);
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
                const auto army = armies->GetArmy(id);
                if (!army || !army->IsAlive() || army->IsTransported()) continue;
                C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
                if (!here || here->GetNumNeighbours() == 0) continue;
                const int count = here->GetNumNeighbours();
                for (int k = 0; k < count; ++k) {
                    const int next = here->GetNeighbour((turn + id + k) % count);
                    if (army->CanMoveArmy(next) > 0) {
                        army->MoveArmy(next);
                        break;
                    }
                }
            }
            factions->ResetActionCursors();
            int frames = 0;
            while (!factions->RunMovesPhase() && ++frames < 200000) {
            }
            EXPECT_LT(frames, 200000) << turn;
            int passes = 0;
            while (!battles->ProcessNextBattle() && ++passes < 5000) {
            }
            EXPECT_LT(passes, 5000) << turn;
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            date.month = date.month % 12 + 1;
            if (date.month == 1) ++date.year;
            last = CheckTurn(turn);
            if (HasFailure()) break;
        }
        m_battles = battles->GetBattleCount();
        m_conquests = battles->GetConquestCount();
        return last;
    }

    int m_savedQuality = 0;
    SteppingClock m_clock;
    int m_battles = 0;
    int m_conquests = 0;
};

TEST_F(WorldGenBattleTurns, FiftyTurnsWithBattlesKeepTheInvariantsAndTwoRunsAgree) {
    const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ClearLoosePathCache();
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
