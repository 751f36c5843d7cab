// The generated world played headless for 50 turns with every faction run by the computer: each
// turn the factions select their actions (the fixed army steps, then a small model standing in for
// the scripted one, which builds units and sends armies at the enemy through the faction's script
// operations), the spy orders, moves, battles and economy phases run, and the invariants of the
// campaign hold every turn. Two runs from the same seed end in the same state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/MANUnitDataManager.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 50;

// The campaign AI of the test: the script global "faction" and a model per faction that builds and
// attacks. It decides only from the faction's own state, the turn and army ids.
class TestCampaignAI : public ICampaignAI, public ICampaignAIRuntime {
public:
    struct Counters {
        int unitOrders = 0;
        int attackOrders = 0;
        int otherMoves = 0;
    };

    class Model : public IFactionTurnModel {
    public:
        explicit Model(TestCampaignAI& owner) : m_owner(owner) {}
        void Update(int turn) override {
            if (CMANFaction* faction = m_owner.m_global) m_owner.Play(*faction, turn);
        }

    private:
        TestCampaignAI& m_owner;
    };

    std::unique_ptr<IFactionAIModel> LoadFactionModel(int, const std::string&) override {
        return std::make_unique<Model>(*this);
    }
    void SetScriptFaction(CMANFaction* faction) override { m_global = faction; }
    void DebugLine(const std::string&) override { ++m_debugLines; }

    Counters counters;
    int m_debugLines = 0;

private:
    void Play(CMANFaction& faction, int turn) {
        for (int group : {static_cast<int>(UNIT_GROUP_INFANTRY), static_cast<int>(UNIT_GROUP_ARMOUR)}) {
            if (faction.GetCredits() <= 0.0f) break;
            const int model = faction.GetBestUnitIdToBuild(group);
            if (model < 0) continue;
            if (C_MANTerritory* where = faction.GetTerritoryToBuildUnit(model))
                if (faction.BuildUnit(model, where) > 0) ++counters.unitOrders;
        }
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        std::vector<std::shared_ptr<CMANArmy>> armies;
        for (const auto& handle : faction.GetArmies())
            if (auto army = handle.lock()) armies.push_back(std::move(army));
        for (const auto& army : armies) {
            if (!army->IsAlive() || army->GetNumUnits() == 0 || army->IsTransported() || army->IsSpy()) continue;
            const C_MANTerritory* here = table->GetTerritPtr(army->GetTerritId());
            if (here == nullptr || here->GetNumNeighbours() == 0) continue;
            const int count = here->GetNumNeighbours();
            int target = -1;
            for (int k = 0; k < count && target < 0; ++k) {
                const int next = here->GetNeighbour((turn + army->GetIdArmy() + k) % count);
                const C_MANTerritory* there = table->GetTerritPtr(next);
                if (there && there->GetOwner() != C_MANTerritory::kNoOwner && faction.GetFactionStatus(there->GetOwner()) == 3 &&
                    army->CanMoveArmy(next) > 0)
                    target = next;
            }
            if (target >= 0) {
                if (army->MoveArmy(target)) ++counters.attackOrders;
                continue;
            }
            if ((turn + army->GetIdArmy()) % 4 != 0) continue;
            for (int k = 0; k < count; ++k) {
                const int next = here->GetNeighbour((turn + army->GetIdArmy() + k) % count);
                if (army->CanMoveArmy(next) > 0) {
                    if (army->MoveArmy(next)) ++counters.otherMoves;
                    break;
                }
            }
        }
    }

    CMANFaction* m_global = nullptr;
};

class WorldGenComputerTurns : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedResearch = config->AUTO_RESEARCH;
        config->AUTO_RESEARCH = true;
        config->BANDO = -1;  // nobody plays: every faction is the computer's
    }
    void TearDown() override {
        CampaignServices::SetAI(nullptr);
        CampaignServices::SetAIRuntime(nullptr);
        CMANBattleManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        C_Config::GetInstancePtr()->AUTO_RESEARCH = m_savedResearch;
        TurnsTest::TearDown();
    }

    static TurnChecks Checks(bool shippedTables) {
        TurnChecks checks;
        checks.hashUnitLife = true;
        checks.transportedUnlisted = true;
        checks.factionTechnology = true;
        // The shipped tables' vehicles burn enough petroleum to run a stock below nothing.
        checks.petroleumMayRunOut = shippedTables;
        return checks;
    }

    struct Outcome {
        std::uint64_t hash = 0;
        int ownerChanges = 0;
        int battles = 0;
        int newArmies = 0;
        int startTechnologies = 0;  // held by all factions after the load
        int technologies = 0;       // and at the end
        TestCampaignAI::Counters counters;
        std::vector<std::uint64_t> turnHashes;
    };

    // With shippedTables the battle tables are the generated unit table and the shipped weapon
    // table, loaded through the game's reader before the initial armies; otherwise the test's own
    // records are added after them.
    Outcome Play(bool shippedTables = false) {
        // Fixed seeds: the runtime generator seeds each faction's generator, the game generator the
        // battles.
        CrtSrand(12345);
        GetGameRandomizer().SetState(7, 11, 13);
        CMANBattleManager::ReleaseInstance();
        // The records the last run added go, so both runs start from the same tables.
        CFixedDataManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        TestCampaignAI ai;
        CampaignServices::SetAI(&ai);
        CampaignServices::SetAIRuntime(&ai);
        EXPECT_TRUE(CMANUnitDataManager::GetInstancePtr()->Init());
        EXPECT_GT(CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData(), 0);
        if (shippedTables) {
            const std::filesystem::path weapons = "Tables/Weapons/Weapons.xml";
            std::filesystem::create_directories(weapons.parent_path());
            std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / weapons, weapons,
                                       std::filesystem::copy_options::overwrite_existing);
            ClearLoosePathCache();
            EXPECT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables());
        }
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        if (shippedTables) {
            // No model host: every model with a record counts as shown, as in the game.
            for (int id = 0; id < 1000; ++id)
                if (CFixedDataManager::GetInstancePtr()->GetUnitData(id)) armies->SetUnitModel(id, true);
        } else {
            AddBattleRecords();
        }
        factions->RefreshAllFactions(true);
        factions->UpdateCapitals();
        std::set<int> startIds;
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id)
            if (armies->GetArmy(id)) startIds.insert(id);
        std::vector<int> owners, previous;
        Outcome outcome;
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
            if (const CMANFaction* f = factions->GetFaction(nation)) outcome.startTechnologies += f->GetTechnologyCount();
        outcome.hash = CheckTurn(0, Checks(shippedTables), &previous);
        std::set<int> newIds;
        // A failure of an earlier run must not cut this one short: the runs would part for it.
        const bool failedBefore = HasFailure();
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int turn = 1; turn <= kTurns; ++turn) {
            factions->SetAITurnNumber(turn);
            factions->RunActionSelectionPhase();
            int frames = 0;
            while (!factions->RunActionsPhase() && ++frames < 100000) {
            }
            RunMovesPhase(turn);
            CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
            battles->ResetSceneStep();
            frames = 0;
            while (!battles->ProcessNextBattle() && ++frames < 10000) {
            }
            EXPECT_LT(frames, 10000) << turn;
            // As the turn's battle phase does once the scan ends: the armies left decide the owners.
            CMANGlobeTerritories::GetInstancePtr()->RebuildArmyIndexes();
            armies->PurgeDeletedArmies();
            factions->RunEconomyPhase(date);
            armies->PurgeDeletedArmies();
            NextMonth(date);
            outcome.hash = CheckTurn(turn, Checks(shippedTables), &owners);
            outcome.turnHashes.push_back(outcome.hash);
            for (int id = 1; id <= 600; ++id)
                if (owners[static_cast<std::size_t>(id)] != previous[static_cast<std::size_t>(id)]) ++outcome.ownerChanges;
            previous = owners;
            for (int id = 0; id < CMANArmyManager::kArmySlots; ++id)
                if (armies->GetArmy(id) && !startIds.count(id)) newIds.insert(id);
            if (HasFailure() && !failedBefore) break;
        }
        outcome.battles = CMANBattleManager::GetInstancePtr()->GetBattleCount();
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
            if (const CMANFaction* f = factions->GetFaction(nation)) outcome.technologies += f->GetTechnologyCount();
        outcome.newArmies = static_cast<int>(newIds.size());
        outcome.counters = ai.counters;
        EXPECT_GT(ai.m_debugLines, 0);
        CampaignServices::SetAI(nullptr);
        CampaignServices::SetAIRuntime(nullptr);
        return outcome;
    }

    bool m_savedResearch = false;
};

TEST_F(WorldGenComputerTurns, FiftyComputerTurnsKeepTheInvariantsAndTwoRunsAgree) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    const Outcome first = Play();
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(first.counters.attackOrders, 0);
    EXPECT_GT(first.counters.unitOrders, 0);
    EXPECT_GT(first.battles, 0);
    EXPECT_GT(first.ownerChanges, 0);
    EXPECT_GT(first.newArmies, 0);
    ReleaseWorld();
    const Outcome second = Play();
    EXPECT_EQ(first.hash, second.hash);
    for (std::size_t turn = 0; turn < first.turnHashes.size() && turn < second.turnHashes.size(); ++turn) {
        if (first.turnHashes[turn] != second.turnHashes[turn]) {
            ADD_FAILURE() << "the runs part after turn " << turn + 1;
            break;
        }
    }
    EXPECT_EQ(first.ownerChanges, second.ownerChanges);
    EXPECT_EQ(first.battles, second.battles);
    EXPECT_GT(first.technologies, first.startTechnologies);
    EXPECT_EQ(first.technologies, second.technologies);
    std::printf("technologies held: %d at the start, %d at the end\n", first.startTechnologies, first.technologies);
    std::printf("%d turns: %d unit orders, %d attack orders, %d other moves, %d battles, %d owner changes, %d new armies\n",
                kTurns, first.counters.unitOrders, first.counters.attackOrders, first.counters.otherMoves, first.battles,
                first.ownerChanges, first.newArmies);
}

// The same play on the battle tables the game ships: the initial armies come whole, the factions
// build from the generated models and fight, and two runs agree.
TEST_F(WorldGenComputerTurns, FiftyComputerTurnsOnTheShippedBattleTables) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    const Outcome first = Play(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(first.counters.unitOrders, 0);
    EXPECT_GT(first.battles, 0);
    EXPECT_GT(first.newArmies, 0);
    ReleaseWorld();
    const Outcome second = Play(true);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.battles, second.battles);
    std::printf("%d turns on the shipped tables: %d unit orders, %d attack orders, %d battles, %d owner changes, "
                "%d new armies\n",
                kTurns, first.counters.unitOrders, first.counters.attackOrders, first.battles, first.ownerChanges,
                first.newArmies);
    CFixedDataManager::ReleaseInstance();
}

}  // namespace
