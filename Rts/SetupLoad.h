// The pieces of the battle object manager's set-up load (RTSObjectManager::LoadUnitMasters) that
// stand on their own.
#pragma once

class C_Config;
class CMANRTSBattleData;

// A battle set up in the menus: its players and units come from "MainMenu\battleInfo.rts".
bool IsMenuBattle(const C_Config& config);

// The battle load's call: RTSObjectManager::LoadUnitMasters with the configured side (BANDO), the
// asset-viewer flags of VISOR and battle true. False when the battle is refused.
bool LoadBattleUnitMasters();
