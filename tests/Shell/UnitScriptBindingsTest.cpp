// The battle scripts see a unit's script names, give it orders and narrow objects with RTSCasts.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptServices.h"

namespace {

TEST(UnitScriptBindingsTest, ScriptsAskAUnitNarrowItAndGiveItAnOrder) {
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
    record.idtipo = UNIT_TYPE_GENERAL;
    C_RTSGeneralUnit general;
    ASSERT_TRUE(general.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    luabind::globals(state)["unit"] = static_cast<CRTSBaseObject*>(&general);
    ASSERT_EQ(luaL_dostring(state,
                            "local u = RTSCasts.GetBaseUnit(unit)\n"
                            "local o = Order(1)\n"
                            "o.pos3D = Vector3(9, 0, 9)\n"
                            "u:SetOrder(o)\n"
                            "return u:IsInfantryUnit(), RTSCasts.GetVehicleUnit(unit) == nil,\n"
                            "  RTSCasts.GetGeneralUnit(unit):GetUnitType(), u:HasAmmo(), u:GetOrder().type,\n"
                            "  u:GetOrder().pos3D.x, RTSCasts.GetBuilding(unit) == nil, u:InRetreat(),\n"
                            "  RTSBaseUnit.CLASS_NAVY"),
              0)
        << lua_tostring(state, -1);
    EXPECT_TRUE(lua_toboolean(state, 1));
    EXPECT_TRUE(lua_toboolean(state, 2));
    EXPECT_EQ(lua_tointeger(state, 3), UNIT_TYPE_GENERAL);
    EXPECT_TRUE(lua_toboolean(state, 4));
    EXPECT_EQ(lua_tointeger(state, 5), AI::Order::GOTO_POS);
    EXPECT_EQ(lua_tonumber(state, 6), 9.0);
    EXPECT_TRUE(lua_toboolean(state, 7));
    EXPECT_FALSE(lua_toboolean(state, 8));
    EXPECT_EQ(lua_tointeger(state, 9), UNIT_CLASS_NAVAL);
    lua_settop(state, 0);
    ASSERT_NE(general.GetOrder(), nullptr);
    EXPECT_EQ(general.GetOrder()->pos3D.z, 9.0f);

    luabind::globals(state)["unit"] = luabind::object();
    engine->Release();
    RTSObjectManager::ReleaseInstance();
}

}  // namespace
