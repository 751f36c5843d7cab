// The campaign a save is read into, or a fixture's save is written from, in the test's process:
// the game folder's name maps and tables, the unit data, the factions, the territories with their
// capitals and first armies, as the campaign's own load has them before it reads a save. Released
// again at the end.
#pragma once

#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"

namespace gamerun {

class LoadedCampaign {
public:
    LoadedCampaign() {
        Release();
        C_Config* config = C_Config::GetInstancePtr();
        config->BANDO = 0;
        config->HISTORIC_RIGOR = 1;
        CDataFile working;
        CDataFileManager::GetInstancePtr()->BuildNameMaps(&working);
        working.CloseIfOpen();
        CFixedDataManager::GetInstancePtr()->LoadTables();
        CMANUnitDataManager::GetInstancePtr()->Init();
        CMANNameManager::GetInstancePtr()->Init(true);
        CMANFactionManager::GetInstancePtr()->CreateFactions();
        CMANScoreManager::GetInstance()->Init();
        CMANArmyManager::GetInstancePtr();
        CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
        CMANGlobeTerritories::GetInstancePtr()->LoadTerritories();
        CMANBuildingManager::GetInstancePtr()->CreateCapitalBuildings();
        CMANGlobeTerritories::GetInstancePtr()->InitializeInitialArmies();
        CMANTurn::GetInstancePtr();
        CMANSavedGames::SetCampaignRunning(true);
    }
    ~LoadedCampaign() {
        CMANSavedGames::SetCampaignRunning(false);
        Release();
    }
    LoadedCampaign(const LoadedCampaign&) = delete;
    LoadedCampaign& operator=(const LoadedCampaign&) = delete;

private:
    static void Release() {
        CMANTurn::ReleaseInstance();
        CMANScoreManager::ReleaseInstance();
        CMANNameManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
};

// The player's (Germany's) armies standing in the territory, by id.
inline std::vector<CMANArmy*> PlayerArmiesIn(int territoryId) {
    std::vector<CMANArmy*> found;
    CMANArmyManager& armies = *CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        CMANArmy* army = armies.ArmyAt(id);
        if (army != nullptr && army->GetTerritId() == territoryId && army->GetNation() == 0) found.push_back(army);
    }
    return found;
}

}  // namespace gamerun
