// An army's plans form a group and march it in the same planner update: the new formation has not
// counted its units yet, and its march still starts where it forms and goes through the zone
// connections on the way to the enemy (map 0, a small battle of two computer armies).
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <string>

#include "Config/Config.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Support/InfantryBattleSetup.h"

namespace armymarch {

// The shipped march task, run on a formation made just before it by the army's own script calls.
constexpr const char* kMarch = R"(
local units = RTSUnitGroup(-1, army)
local x, z, n = 0, 0, 0
for i = 0, army:GetJoinedUnitCount() - 1 do
	local u = army:GetUnit(i)
	if u ~= nil and not u:IsDestroyed() then
		units:AddUnit(u)
		local p = u:GetPos()
		x, z, n = x + p.x, z + p.z, n + 1
	end
end
local formation = army:CreateFormation(0, Vector3(x / n, 0, z / n), Vector3(1, 0, 0), units, -1)
assert(formation ~= nil, "no formation")
local centre = formation:GetCenter()
marchTest = { fresh = centre.x == 0 and centre.z == 0, before = RTSAI.Stats(army:GetId()).waypoints }
TaskFormation = { GetPointer = function() return formation end }
Destination = { GetValue = function() return Vector3(targetX, 0, targetZ) end }
instance = { GetId = function() return 1000000 end, AdoptOutputParameter = function() end }
RTSMoveAlongConnectionsTask.Execute({})
marchTest.waypoints = RTSAI.Stats(army:GetId()).waypoints - marchTest.before
)";

double Number(lua_State* L, const char* field) {
    lua_getglobal(L, "marchTest");
    lua_getfield(L, -1, field);
    const double value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? 1.0 : 0.0) : lua_tonumber(L, -1);
    lua_pop(L, 2);
    return value;
}

TEST(ArmyMarchRunTest, AFormationMadeInThePlansUpdateMarchesThroughTheConnectionsOnItsWay) {
    C_Config* config = C_Config::GetInstancePtr();
    const int savedGameMode = config->gameMode;
    const int savedSide = config->BANDO;
    config->gameMode = 1;
    config->BANDO = -1;
    {
        infantrybattle::Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.soldiersPerSide = 12;
        options.render = false;
        options.tallies = false;
        options.computerSides = true;
        options.installServices = [] {
            InstallBattleScriptServices();
            InstallPlannerParameterScriptBindings();
            InstallAIManager();
        };
        infantrybattle::InfantryBattle battle(options);
        ASSERT_TRUE(battle.Start()) << battle.Error();
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        RTSArmy* army = objects->GetArmy(options.nations[0]);
        ASSERT_NE(army, nullptr);
        // Where the other side stands.
        float x = 0.0f, z = 0.0f;
        int n = 0;
        for (C_RTSBaseUnit* unit : objects->GetUnits()) {
            if (!unit || unit->IsDestroyed() || unit->GetArmyId() != options.nations[1]) continue;
            const vector3<float> at = unit->GetPositionVector();
            x += at.x, z += at.z, ++n;
        }
        ASSERT_GT(n, 0);
        lua_State* L = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
        ASSERT_NE(L, nullptr);
        lua_getglobal(L, "RTSMoveAlongConnectionsTask");
        ASSERT_TRUE(lua_istable(L, -1)) << "the army plans' script is loaded";
        lua_pop(L, 1);
        luabind::globals(L)["army"] = army;
        luabind::globals(L)["targetX"] = x / static_cast<float>(n);
        luabind::globals(L)["targetZ"] = z / static_cast<float>(n);
        ASSERT_EQ(luaL_dostring(L, kMarch), 0) << lua_tostring(L, -1);
        EXPECT_EQ(Number(L, "fresh"), 1.0) << "the formation had not counted its units";
        EXPECT_GE(Number(L, "waypoints"), 2.0) << "in and out of a choke point at least";
        luabind::globals(L)["army"] = luabind::object();
    }
    config->gameMode = savedGameMode;
    config->BANDO = savedSide;
}

}  // namespace armymarch
