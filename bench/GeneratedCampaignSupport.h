// What the benchmarks on the generated world share: the world of seed 7 (or another) made by the world
// generator in a temporary folder (its tables read loose from there), every nation run by the
// computer with the least AI model, and one whole turn of it. Needs ZRHAB_WORLDGEN, the path of the
// generator.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace campaignbench {

class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

class GeneratedCampaign {
public:
    // ai: the campaign AI the factions load their models from (null: the least model);
    // beforeLoad: run in the world's folder before the campaign is loaded; seed: the world's
    // (1939 is the shipped world's).
    explicit GeneratedCampaign(ICampaignAI* ai = nullptr, std::function<void()> beforeLoad = {}, int seed = 7) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_dir = pattern;
        const std::string command = std::string("\"") + ZRHAB_WORLDGEN + "\" --seed " + std::to_string(seed) + " --out \"" + m_dir.string() +
                                    "\" --tile-size 32 > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir / "bench-log.txt").string());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName.clear();
        config->USE_OF_AFFINITY = true;
        config->USE_OF_RAW = true;
        config->USE_OF_OIL = true;
        config->PRUEBAS = false;
        config->HISTORIC_RIGOR = 1;
        config->BANDO = -1;
        config->TEXTURE_QUALITY = 3;
        CampaignServices::SetPresentation(&m_clock);
        CampaignServices::SetAI(ai != nullptr ? ai : &m_ai);
        if (beforeLoad) beforeLoad();
        CrtSrand(12345);
        GetGameRandomizer().SetState(7, 11, 13);
        CMANUnitDataManager::GetInstancePtr()->Init();
        CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->RefreshAllFactions(true);
        factions->UpdateCapitals();
        m_ready = CMANArmyManager::GetInstancePtr()->GetArmyCount() > 0;
    }
    ~GeneratedCampaign() {
        CMANSavedGames::SetCampaignRunning(false);
        CMANTurn::ReleaseInstance();
        CMANScoreManager::ReleaseInstance();
        CMANNameManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
        CMANBattleManager::ReleaseInstance();
        CampaignServices::Reset();
        C_Log::GetInstancePtr()->Close();
        std::error_code ec;
        if (!m_previous.empty()) std::filesystem::current_path(m_previous, ec);
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    bool Ready() const { return m_ready; }

    void WholeTurn() {
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
        const auto turnStart = Clock::now();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        factions->SetAITurnNumber(++m_turn);
        factions->RunActionSelectionPhase();
        const auto pathsStart = Clock::now();
        int steps = 1;
        for (int frames = 0; !factions->RunActionsPhase() && frames < 100000; ++frames) ++steps;
        factions->ResetActionCursors();
        for (int frames = 0; !factions->RunMovesPhase() && frames < 200000; ++frames) ++steps;
        const auto battleStart = Clock::now();
        CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
        battles->ResetSceneStep();
        for (int frames = 0; !battles->ProcessNextBattle() && frames < 10000; ++frames) ++steps;
        // As the turn's battle phase does once the scan ends: the armies left decide the owners.
        CMANGlobeTerritories::GetInstancePtr()->RebuildArmyIndexes();
        const auto battleEnd = Clock::now();
        armies->PurgeDeletedArmies();
        factions->RunEconomyPhase(m_date);
        armies->PurgeDeletedArmies();
        m_date.month = m_date.month % 12 + 1;
        if (m_date.month == 1) ++m_date.year;
        const auto turnEnd = Clock::now();
        m_planningSeconds += seconds(turnStart, pathsStart);
        m_pathSeconds += seconds(pathsStart, battleStart);
        m_battleSeconds += seconds(battleStart, battleEnd);
        m_economySeconds += seconds(battleEnd, turnEnd);
        m_turnSeconds += seconds(turnStart, turnEnd);
        m_steps += steps;
        ++m_timedTurns;
    }
    // Per turn, over the turns run: the action selection (planning), the actions and moves phases
    // (paths), the economy phase (ms), and the phase steps the game spreads over its frames.
    double PlanningMs() const { return PerTurnMs(m_planningSeconds); }
    double PathsMs() const { return PerTurnMs(m_pathSeconds); }
    double EconomyMs() const { return PerTurnMs(m_economySeconds); }
    double StepsPerTurn() const { return m_timedTurns > 0 ? static_cast<double>(m_steps) / m_timedTurns : 0.0; }
    // The battle phase's time per turn (ms) and its share of the whole turns, over the turns run.
    double BattlePhaseMs() const { return m_timedTurns > 0 ? 1000.0 * m_battleSeconds / m_timedTurns : 0.0; }
    double BattlePhaseShare() const { return m_turnSeconds > 0.0 ? m_battleSeconds / m_turnSeconds : 0.0; }
    void ResetPhaseTimes() {
        m_planningSeconds = m_pathSeconds = m_battleSeconds = m_economySeconds = m_turnSeconds = 0.0;
        m_steps = 0;
        m_timedTurns = 0;
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
    SteppingClock m_clock;
    CLeastCampaignAI m_ai;
    CMANFaction::TurnDate m_date{1, 9, 1939};
    int m_turn = 0;
    bool m_ready = false;
    double PerTurnMs(double total) const { return m_timedTurns > 0 ? 1000.0 * total / m_timedTurns : 0.0; }

    double m_planningSeconds = 0.0;
    double m_pathSeconds = 0.0;
    double m_battleSeconds = 0.0;
    double m_economySeconds = 0.0;
    double m_turnSeconds = 0.0;
    long long m_steps = 0;
    int m_timedTurns = 0;
};

}  // namespace campaignbench
