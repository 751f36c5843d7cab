// The mission script's side of a battle: the BattleResult type with the degree names, and the
// calls of the script functions IsBattleOver and EvaluateBattle.
#pragma once

#include "Rts/RTSControl.h"

struct lua_State;

void RegisterBattleScriptBindings(lua_State* state);
// Adds the registration to every fresh state's battle bindings.
void InstallBattleScriptBindings();
// The global function IsBattleOver(): its integer, or the fallback when it is missing, fails or
// answers no number (logged).
int CallScriptIsBattleOver(lua_State* state, int fallback);
// The global function EvaluateBattle(): the BattleResult it returns, or the fallback when it is
// missing, fails or answers something else (logged).
BattleResult CallScriptEvaluateBattle(lua_State* state, const BattleResult& fallback);
