// The battle's units think through their kinds' behaviour tables: installed when a battle's AI
// starts, taken away when its objects go. A general's model also steps his planner when his army
// is the computer's. Aircraft and ships keep the basic model when the script state lacks their
// tables.
#pragma once

#include <memory>

class C_RTSBaseUnit;

namespace AI {
class UnitAIModel;
}

// The kind's scripted model, made and initialised, for a unit whose kind thinks through its
// table; null (the basic model follows) for any other.
std::unique_ptr<AI::UnitAIModel> CreateBattleUnitAIModel(C_RTSBaseUnit& unit);
// From now on new units get their kind's model; without the behaviour tables in the script state
// (logged) every unit keeps the basic model.
void InstallBattleUnitAIModels();
// New units get the basic model again.
void RemoveBattleUnitAIModels();
// Soldiers think through their kinds' tables (on by default; off puts them on the basic model).
void SetInfantryThinksThroughTables(bool on);
bool InfantryThinksThroughTables();
