#include "Shell/BattleUnitAIModels.h"

extern "C" {
#include <lua.h>
}

#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace {

// Soldiers think through their tables; a test may ask for the basic model instead.
bool g_infantryThroughTables = true;

// Aircraft and ships think through their tables once the script state has them.
bool g_airSeaTables = false;

// A general thinks through his table like the soldiers; his model also plans for a computer's army.
bool ThinksThroughTable(const C_RTSBaseUnit& unit) {
    if (unit.GetUnitClass() == UNIT_CLASS_INFANTRY) return g_infantryThroughTables;
    if (unit.GetUnitClass() == UNIT_CLASS_AIR || unit.GetUnitClass() == UNIT_CLASS_NAVAL) return g_airSeaTables;
    return unit.GetUnitClass() == UNIT_CLASS_VEHICLE;
}

bool HasTable(lua_State* state, const char* name) {
    const int top = lua_gettop(state);
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    const bool table = lua_istable(state, -1);
    lua_settop(state, top);
    return table;
}

bool HasGlobal(lua_State* state, const char* name) {
    const int top = lua_gettop(state);
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    const bool there = !lua_isnil(state, -1);
    lua_settop(state, top);
    return there;
}

// The rules' `NewBattle` forgets what units of an earlier battle in this script state
// remembered; a rules table without one keeps nothing.
void StartRulesBattle(lua_State* state, const char* rules) {
    const int top = lua_gettop(state);
    lua_pushstring(state, rules);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_istable(state, -1)) {
        lua_pushstring(state, "NewBattle");
        lua_gettable(state, -2);
        if (lua_isfunction(state, -1) && lua_pcall(state, 0, 0, 0) != 0)
            ZR_LOG(LOG_LEVEL_ERROR, "InstallBattleUnitAIModels", "%s.NewBattle failed: %s", rules,
                   lua_isstring(state, -1) ? lua_tostring(state, -1) : "?");
    }
    lua_settop(state, top);
}

}  // namespace

std::unique_ptr<AI::UnitAIModel> CreateBattleUnitAIModel(C_RTSBaseUnit& unit) {
    if (!ThinksThroughTable(unit)) return nullptr;
    std::unique_ptr<AI::ScriptedUnitAIModel> model = AI::CreateUnitKindAIModel(unit);
    if (!model) return nullptr;
    model->Init();
    return model;
}

void InstallBattleUnitAIModels() {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    lua_State* state = engine ? engine->GetLuaState() : nullptr;
    if (!state || !HasTable(state, AI::InfantryUnitAIModel::kTableName) ||
        !HasTable(state, AI::VehicleUnitAIModel::kTableName)) {
        ZR_LOG(LOG_LEVEL_ERROR, "InstallBattleUnitAIModels",
               "No unit behaviour tables in the script state: the units keep the basic AI model");
        AI::SetUnitAIModelFactory(nullptr);
        return;
    }
    // The tables act through the battle's classes.
    if (!HasGlobal(state, "UnitAIModel") || !HasGlobal(state, "RTSInfantryUnit")) {
        ZR_LOG(LOG_LEVEL_ERROR, "InstallBattleUnitAIModels",
               "The unit classes are not bound in the script state: the units keep the basic AI model");
        AI::SetUnitAIModelFactory(nullptr);
        return;
    }
    g_airSeaTables = HasTable(state, AI::AirUnitAIModel::kTableName) && HasTable(state, AI::NavalUnitAIModel::kTableName) &&
                     HasGlobal(state, "RTSAirUnit");
    if (!g_airSeaTables)
        ZR_LOG(LOG_LEVEL_ERROR, "InstallBattleUnitAIModels",
               "No aircraft or ship behaviour tables in the script state: they keep the basic AI model");
    StartRulesBattle(state, "UnitRules");
    StartRulesBattle(state, "AirSeaRules");
    AI::SetUnitAIModelFactory(&CreateBattleUnitAIModel);
}

void RemoveBattleUnitAIModels() {
    AI::SetUnitAIModelFactory(nullptr);
    g_airSeaTables = false;
}

void SetInfantryThinksThroughTables(bool on) { g_infantryThroughTables = on; }

bool InfantryThinksThroughTables() { return g_infantryThroughTables; }
