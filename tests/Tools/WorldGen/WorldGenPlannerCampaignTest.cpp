// The campaign played by the planners alone, on the generated world: the program's script
// bindings and scripts are started as its start-up starts them, every nation is the computer's and
// each faction is run by the high-level model of "MANHighLevelAIModel.xml". Forty turns end through
// GoToNextTurn with the campaign frames between them; no test orders a move. Armies march,
// territories change hands in the battles resolved on their own, the factions research, build and
// propose treaties, the campaign's invariants hold every turn, and a second run from the same seeds
// gives the same state hash turn by turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/FactionPlannerModel.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/CampaignAIScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/TerritoryScriptBindings.h"
#include "tests/Tools/WorldGen/WorldGenSessionSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using worldgensession::Frame;
using worldgensession::RunToPlayerTurn;

using namespace worldgenturns;

constexpr int kTurns = 40;

// Counts the treaties the factions' treaty managers put forward; the campaign's own rules decide.
class CountingDiplomacy final : public AI::IMANTreatyDiplomacy {
public:
    void PutIntoEffect(AI::CMANAITreaty& treaty) override {
        ++proposals;
        IMANTreatyDiplomacy::PutIntoEffect(treaty);
    }
    bool Settle(AI::CMANAITreaty& treaty) override {
        ++proposals;
        return IMANTreatyDiplomacy::Settle(treaty);
    }
    int proposals = 0;
};

struct RunRecord {
    std::vector<std::uint64_t> hashes;
    int armyMoves = 0;          // an army found in another territory than a turn before
    int ownerChanges = 0;       // a territory found with another owner than a turn before
    int technologies = 0;       // technologies gained by all nations
    int newUnits = 0;           // units that were in no army before
    int buildingsGained = 0;    // buildings standing at the end over those at the start
    int treaties = 0;
    int plannerUpdates = 0;
};

class WorldGenPlannerCampaign : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedBando = config->BANDO;
        config->BANDO = -1;  // nobody plays: every nation is the computer's
        m_services = std::make_unique<worldgensession::InstalledServices>();
        AI::IMANTreatyDiplomacy::Set(&m_diplomacy);
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        AI::IMANTreatyDiplomacy::Set(nullptr);
        AI::CMANWorldState::Get().Reset();
        Script::ScriptEngine::GetInstancePtr()->Release();
        m_services.reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName.clear();
        config->BANDO = m_savedBando;
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    // The files of the data tree the generated world does not carry: the weapon table, the
    // campaign scripts with their configuration and the planner library.
    static void CopyGameData() {
        const std::filesystem::path data = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data";
        const auto copy = std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive;
        for (const char* path : {"Tables/Weapons", "Tables/Scripts", "Tables/AI", "Scripts"}) {
            std::filesystem::create_directories(path);
            std::filesystem::copy(data / path, path, copy);
        }
        ClearLoosePathCache();
    }

    // What a run leaves in the process goes, so that both runs start from the same tables: the
    // battle tables read again, the campaign's managers made anew.
    static void FreshTables() {
        ReleaseWorld();
        CMANBattleManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        EXPECT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables());
    }

    // The script engine with the bindings as the program's start-up installs them.
    static void StartScripts() {
        InstallBuildingScriptBindings();
        InstallTerritoryScriptBindings();
        InstallFactionScriptBindings();
        InstallHLAIDebugger();
        InstallPlannerParameterScriptBindings();
        InstallAIManager();
        InstallCampaignAIScriptBindings();
        Script::ScriptEngine::GetInstancePtr()->Release();
        StartScriptEngine(false);
    }

    static std::map<int, int> ArmyPlaces() {
        std::map<int, int> places;
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
            const auto army = armies->GetArmy(id);
            if (army && !armies->IsQueuedForDeletion(army.get())) places[id] = army->GetTerritId();
        }
        return places;
    }

    static int Technologies() {
        int count = 0;
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
            if (const CMANFaction* f = CMANFactionManager::GetInstancePtr()->GetFaction(nation)) count += f->GetTechnologyCount();
        return count;
    }

    static int Buildings() {
        int count = 0;
        for (int id = 1; id <= 600; ++id)
            if (const C_MANTerritory* t = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)) count += t->GetNumBuildings();
        return count;
    }

    static void CollectUnits(std::set<const CMANBaseUnit*>& seen, int* added) {
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
            const auto army = armies->GetArmy(id);
            if (!army || armies->IsQueuedForDeletion(army.get())) continue;
            for (const auto& unit : army->GetUnits())
                if (seen.insert(unit.get()).second && added) ++*added;
        }
    }

    // One campaign from the same seeds, played for forty turns.
    RunRecord Play() {
        RunRecord record;
        // Each run from the same start: fresh services (their clock too), no saved game of an
        // earlier run to pick up.
        m_services.reset();
        m_services = std::make_unique<worldgensession::InstalledServices>();
        AI::IMANTreatyDiplomacy::Set(&m_diplomacy);
        std::error_code ec;
        std::filesystem::remove_all("SaveGames", ec);
        FreshTables();
        StartScripts();
        m_diplomacy.proposals = 0;
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        // The campaign's seed: every generator starts from it.
        session->SetCampaignSeed(12345);
        session->LoadCampaign();
        EXPECT_TRUE(session->IsCampaignLoaded());
        if (!session->IsCampaignLoaded()) return record;
        std::vector<const CMANFactionPlannerModel*> planners;
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
            const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
            const auto* planner = faction ? dynamic_cast<const CMANFactionPlannerModel*>(faction->GetAIModel()) : nullptr;
            EXPECT_NE(planner, nullptr) << "nation " << nation << " is run by its planner";
            if (planner) planners.push_back(planner);
        }
        std::map<int, int> places = ArmyPlaces();
        std::vector<int> owners;
        record.hashes.push_back(CheckTurn(0, TurnChecks{}, &owners));
        const int technologies = Technologies();
        const int buildings = Buildings();
        std::set<const CMANBaseUnit*> seen;
        CollectUnits(seen, nullptr);

        for (int turn = 1; turn <= kTurns; ++turn) {
            SCOPED_TRACE(turn);
            EXPECT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
            CMANFactionManager::GetInstancePtr()->GoToNextTurn();
            RunToPlayerTurn();
            EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
            std::vector<int> now;
            record.hashes.push_back(CheckTurn(turn, TurnChecks{}, &now));
            for (std::size_t id = 1; id < now.size() && id < owners.size(); ++id) record.ownerChanges += now[id] != owners[id];
            owners = now;
            const std::map<int, int> moved = ArmyPlaces();
            for (const auto& [id, territory] : moved) {
                const auto was = places.find(id);
                if (was != places.end() && was->second != territory) ++record.armyMoves;
            }
            places = moved;
            CollectUnits(seen, &record.newUnits);
            if (HasFailure()) break;
        }
        record.technologies = Technologies() - technologies;
        record.buildingsGained = Buildings() - buildings;
        record.treaties = m_diplomacy.proposals;
        for (const CMANFactionPlannerModel* planner : planners) record.plannerUpdates += planner->GetUpdates();
        session->ReleaseCampaign();
        AI::CMANWorldState::Get().Reset();
        return record;
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;
    CountingDiplomacy m_diplomacy;
    int m_savedBando = 0;
};

TEST_F(WorldGenPlannerCampaign, FortyTurnsPlayedByThePlannersAgreeTwice) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(CopyGameData());
    const RunRecord first = Play();
    ASSERT_FALSE(HasFailure());
    std::printf("planner updates %d, army moves %d, owner changes %d, technologies %d, new units %d, "
                "buildings %+d, treaties %d\n",
                first.plannerUpdates, first.armyMoves, first.ownerChanges, first.technologies, first.newUnits,
                first.buildingsGained, first.treaties);
    EXPECT_GE(first.plannerUpdates, kTurns * 7) << "the computer's factions ran their planners every turn";
    EXPECT_GT(first.armyMoves, 0);
    EXPECT_GT(first.ownerChanges, 0);
    EXPECT_GT(first.technologies, 0);
    EXPECT_GT(first.newUnits, 0);
    EXPECT_GT(first.buildingsGained, 0);
    EXPECT_GT(first.treaties, 0);

    // The library's scripts ran without an error.
    C_Log::GetInstancePtr()->Close();
    const std::string log = testsupport::ReadFile(m_dir.Path() / "capture.txt");
    C_Log::GetInstancePtr()->Open(LOG_LEVEL_NORMAL);
    EXPECT_NE(log.find("Campaign seed: 12345"), std::string::npos);
    EXPECT_EQ(log.find(" calling "), std::string::npos) << log.substr(log.find(" calling ") - 300, 600);

    const RunRecord second = Play();
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    for (std::size_t turn = 0; turn < first.hashes.size(); ++turn)
        EXPECT_EQ(second.hashes[turn], first.hashes[turn]) << "turn " << turn;
}

}  // namespace
