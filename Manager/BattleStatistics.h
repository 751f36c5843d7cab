// Queries over a battle's statistics tables, and the choice of the windows and music that show them.
#pragma once

#include <map>
#include <string>

#include "Manager/MANBattle.h"

// Categories 7 and 12 stand for the groups of aircraft (8..11) and ships (13..18).
constexpr int kBattleStatAircraftGroup = 7;
constexpr int kBattleStatShipGroup = 12;
constexpr int kBattleStatAntiAircraft = 3;
constexpr int kBattleStatSpecialWeapons = 19;

int CountTableUnits(const TBattleStatTable& table);
int CountTableMen(const TBattleStatTable& table);
int CountTableUnitsIn(const TBattleStatTable& table, int categoryOrGroup);
int CountTableMenIn(const TBattleStatTable& table, int categoryOrGroup);
float SumTablePotential(const TBattleStatTable& table);
float SumTablePotentialIn(const TBattleStatTable& table, int categoryOrGroup);

// Every nation's units are aircraft, ships, anti-aircraft guns or special weapons.
bool IsAirBattleTables(const std::map<int, TBattleStatTable>& tables);
// "AttackResolution..." of the battle as it entered.
std::string ChooseAttackResolutionWindow(const CMANBattle& battle, bool seaTerritory);
// "BattleStatistics..." of the battle.
std::string ChooseBattleStatisticsWindow(const CMANBattle& battle, bool seaTerritory);
// "Mgr_Victoria.bik", "Mgr_Derrota.bik" or empty for no music.
std::string BattleStatisticsMusic(int degree);
