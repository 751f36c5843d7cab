// The campaign of the game folder in the current directory, loaded in this process as the
// campaign's own start has it before it reads a save or plays: tests read saves into it or prepare
// one through the game's save code.
#pragma once

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"

namespace gamerun {

// The campaign a save is read into or written from: the game folder's name maps and tables, the unit data, the
// factions, the territories with their capitals and first armies, as the campaign's own load has
// them before it reads a save. Released again at the end.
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

}  // namespace gamerun
