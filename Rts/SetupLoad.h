// The pieces of the battle object manager's set-up load (RTSObjectManager::LoadUnitMasters) that
// stand on their own.
#pragma once

class C_Config;
class CFixedDataNationLoader;
class CMANRTSBattleData;

// A battle set up in the menus: its players and units come from "MainMenu\battleInfo.rts".
bool IsMenuBattle(const C_Config& config);

// What a map's nation file puts in the hand-over record when the program starts in the battle:
// the map and its factions (sides 0, 1, 2, 3, 0, ... in file order; none for a menu battle, whose
// players come from its file) and their relations (a status outside 0..3 kept as 4). The test
// armies replace them by Germany (side 0) and the USA (side 1) at relation 3.
void FillBattleDataFromNations(const CFixedDataNationLoader& nations, CMANRTSBattleData& record, int map,
                               bool menuBattle, bool testArmies);

// The battle load's call: RTSObjectManager::LoadUnitMasters with the configured side (BANDO), the
// asset-viewer flags of VISOR and battle true. False when the battle is refused.
bool LoadBattleUnitMasters();
