// The battle map's tactical zones and towns for the battle AI: read with the map, dropped with the
// battle.
#pragma once

// The zone grid and choke points of the battle map; its passability must be known.
void LoadBattleTerrainTacticalData();
// The towns of the battle map.
bool InitBattleTowns();
void ReleaseBattleTerrainTacticalData();
void ReleaseBattleTowns();
