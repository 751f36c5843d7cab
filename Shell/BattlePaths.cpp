/*
 * Starts, prepares and ends the battle path manager and installs it as the path search.
 * StartBattlePaths must come before PrepareBattlePaths, which does nothing while another search is
 * installed.
 */
#include "Shell/BattlePaths.h"

#include "Config/Config.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/PathFinder.h"
#include "Services/Log.h"

bool AreBattlePathsInstalled() {
    return AI::RTSPathManager::IsCreated() && RTSPathFinder::Get() == AI::RTSPathManager::GetInstancePtr();
}

void StartBattlePaths() {
    // Ending first makes a second start harmless: the old battle's data is released before Init.
    EndBattlePaths();
    AI::RTSPathManager* manager = AI::RTSPathManager::GetInstance();
    manager->SetMap(nullptr);
    manager->SetClock(nullptr);
    manager->Init();
    RTSPathFinder::Install(manager);
}

void PrepareBattlePaths(int mapNumber) {
    if (!AreBattlePathsInstalled()) return;
    AI::RTSPathManager* manager = AI::RTSPathManager::GetInstancePtr();
    const C_Config* config = C_Config::GetInstancePtr();
    // The trajectory display keeps the records for its overlay.
    manager->GetTrajectories().SetKeepRecords(config->PRUEBAS && config->VER_TRAYECTORIAS);
    manager->PrepareTrajectories(mapNumber);
}

void EndBattlePaths() {
    if (!AI::RTSPathManager::IsCreated()) return;
    AI::RTSPathManager* manager = AI::RTSPathManager::GetInstancePtr();
    // Uninstalled before its data is released, so no search reaches an emptied manager; a
    // different installed search is left in place.
    if (RTSPathFinder::Get() == manager) RTSPathFinder::Install(nullptr);
    manager->ReleaseBattle();
}
