// The battle scripts ask a unit's enemies controller with any index and get nil or false outside
// its lists.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptServices.h"

namespace {

TEST(EnemiesControllerScriptBindingsTest, IndexesOutsideTheListsGiveNilOrFalse) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallBattleScriptServices();
    RegisterMANScriptBindings(state);
    RegisterRTSScriptBindings(state);
    RTSObjectManager::ReleaseInstance();

    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    record.idtipo = 0;
    record.narmas = 1;
    record.idarma = {7};
    C_RTSInfantryUnit soldier;
    ASSERT_TRUE(soldier.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    luabind::globals(state)["mec"] = &soldier.GetMEC();
    ASSERT_EQ(luaL_dostring(state,
                            "mec:UnassignTarget(9)\n"
                            "return mec:GetEnemyInRange(5) == nil, mec:GetEnemyInRange(-1) == nil,\n"
                            "  mec:GetEnemy(3) == nil, mec:GetEnemy(0) == nil, mec:HasTargetAssigned(-2),\n"
                            "  mec:GetNumWeapons(), mec:ReadyToEngage()"),
              0)
        << lua_tostring(state, -1);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(lua_toboolean(state, i)) << i;
    EXPECT_FALSE(lua_toboolean(state, 5));
    EXPECT_EQ(lua_tointeger(state, 6), 1);
    // The battle clock has not passed 3000 ms.
    EXPECT_FALSE(lua_toboolean(state, 7));
    lua_settop(state, 0);

    luabind::globals(state)["mec"] = luabind::object();
    engine->Release();
    RTSObjectManager::ReleaseInstance();
}

}  // namespace
