#include "Shell/BattleScriptBindings.h"

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include "Comun/MANRTSBattleData.h"
#include "Script/ScriptBindings.h"
#include "Services/Log.h"

namespace {

// Pushes the global function name; false (logged, stack as before) when there is none.
bool PushFunction(lua_State* state, const char* name) {
    if (state == nullptr) return false;
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_isfunction(state, -1)) return true;
    lua_pop(state, 1);
    ZR_LOG(LOG_LEVEL_ERROR, "CallBattleScript", "Script engine: no function %s", name);
    return false;
}

// Calls the function on the stack with no arguments; its one result stays on the stack.
bool CallPushed(lua_State* state, const char* name) {
    if (lua_pcall(state, 0, 1, 0) == 0) return true;
    const char* message = lua_tostring(state, -1);
    ZR_LOG(LOG_LEVEL_ERROR, "CallBattleScript", "Script engine: error in %s: %s", name, message ? message : "?");
    lua_pop(state, 1);
    return false;
}

// RTSSideStrength(side): the summed strength of the armies on that fighting side.
int LuaSideStrength(lua_State* state) {
    const int side = static_cast<int>(lua_tointeger(state, 1));
    lua_pushnumber(state, C_RTSControl::GetInstancePtr()->GetSideStrength(side));
    return 1;
}

// RTSFightingSides(): the judged fighting sides, ascending, as a list.
int LuaFightingSides(lua_State* state) {
    const std::vector<int> sides = C_RTSControl::GetInstancePtr()->GetFightingSides();
    lua_createtable(state, static_cast<int>(sides.size()), 0);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        lua_pushinteger(state, sides[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// RTSPlayerSide(): the player's fighting side, -1 when the player has no side record.
int LuaPlayerSide(lua_State* state) {
    const T_BattleSide* side = C_RTSControl::GetInstancePtr()->GetPlayerSide();
    lua_pushinteger(state, side ? side->side : -1);
    return 1;
}

}  // namespace

void RegisterBattleResultScriptBindings(lua_State* state) {
    if (state == nullptr || IsScriptClassBound(state, typeid(BattleResult))) return;
    luabind::value_vector degrees;
    for (const int degree : {3, 10, 8, 6, 4, 12}) degrees.push_back(luabind::value(GetBattleResultName(degree), degree));
    luabind::module(state)[
        luabind::class_<BattleResult>("BattleResult")
            .enum_("constants")[degrees]
            .def(luabind::constructor<>())
            .def_readwrite("fightingSideWinner", &BattleResult::fightingSideWinner)
            .def_readwrite("victoryDegree", &BattleResult::victoryDegree)
    ];
}

void RegisterBattleScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // The common group has it in the game; a state that skipped that group gets it here.
    RegisterBattleResultScriptBindings(state);
    lua_register(state, "RTSSideStrength", &LuaSideStrength);
    lua_register(state, "RTSPlayerSide", &LuaPlayerSide);
    lua_register(state, "RTSFightingSides", &LuaFightingSides);
    for (const int degree : {3, 4, 6, 8, 10, 12}) {
        lua_pushinteger(state, degree);
        lua_setglobal(state, GetBattleResultName(degree));
    }
}

void InstallBattleScriptBindings() {
    AddCommonScriptBindings(&RegisterBattleResultScriptBindings);
    AddRTSScriptBindings(&RegisterBattleScriptBindings);
}

int CallScriptIsBattleOver(lua_State* state, int fallback) {
    if (!PushFunction(state, "IsBattleOver")) return fallback;
    if (!CallPushed(state, "IsBattleOver")) return fallback;
    const int result = lua_isnumber(state, -1) ? static_cast<int>(lua_tointeger(state, -1)) : fallback;
    lua_pop(state, 1);
    return result;
}

BattleResult CallScriptEvaluateBattle(lua_State* state, const BattleResult& fallback) {
    if (!PushFunction(state, "EvaluateBattle")) return fallback;
    if (!CallPushed(state, "EvaluateBattle")) return fallback;
    BattleResult result = fallback;
    try {
        luabind::object value(luabind::from_stack(state, -1));
        if (const auto cast = luabind::object_cast_nothrow<BattleResult>(value)) {
            result = *cast;
            // The scripts cannot see the heroic side.
            result.heroicSide = -1;
        } else {
            ZR_LOG(LOG_LEVEL_ERROR, "CallBattleScript", "Script engine: EvaluateBattle gave no BattleResult");
        }
    } catch (...) {
        ZR_LOG(LOG_LEVEL_ERROR, "CallBattleScript", "Script engine: EvaluateBattle gave no BattleResult");
    }
    lua_pop(state, 1);
    return result;
}
