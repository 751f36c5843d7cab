// The battle group of the script bindings as the program installs it: the conformance script
// (scripts/BattleBindings.lua) asserts every class, member and constant of the group.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include "Comun/FixedDataManager.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mines.h"
#include "Rts/ObjectManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/GameScriptBindings.h"

namespace {

// BindingMembers(classOrObject): a table whose keys are the member names (methods and properties,
// inherited ones too) of the class, or of an object's class; nil for anything else.
int BindingMembers(lua_State* state) {
    luabind::detail::class_rep* type = nullptr;
    if (luabind::detail::is_class_rep(state, 1))
        type = static_cast<luabind::detail::class_rep*>(lua_touserdata(state, 1));
    else if (luabind::detail::object_rep* object = luabind::detail::get_instance(state, 1))
        type = object->crep();
    if (!type) {
        lua_pushnil(state);
        return 1;
    }
    lua_newtable(state);
    const int names = lua_gettop(state);
    for (int table = 0; table < 2; ++table) {
        if (table == 0)
            type->get_table(state);
        else
            type->get_default_table(state);
        lua_pushnil(state);
        while (lua_next(state, -2)) {
            lua_pop(state, 1);
            lua_pushvalue(state, -1);
            lua_pushboolean(state, 1);
            lua_rawset(state, names);
        }
        lua_pop(state, 1);
    }
    return 1;
}

std::string ScriptPath(const char* name) {
    return (std::filesystem::path(ZRHAB_SOURCE_DIR) / "tests" / "Shell" / "scripts" / name).string();
}

class BattleBindingsConformanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameScriptBindings();
        m_engine->Release();
        m_engine->Init(false);
        lua_State* state = m_engine->GetLuaState();
        ASSERT_NE(state, nullptr);
        RegisterCommonScriptBindings(state);
        RegisterMANScriptBindings(state);
        RegisterRTSScriptBindings(state);
        lua_register(state, "BindingMembers", &BindingMembers);
    }
    void TearDown() override {
        m_engine->Release();
        RTSObjectManager::ReleaseInstance();
    }

    // Runs the named script file; its one result or the error text.
    std::string RunFile(const char* name) {
        lua_State* state = m_engine->GetLuaState();
        lua_settop(state, 0);
        const std::string path = ScriptPath(name);
        if (luaL_dofile(state, path.c_str()) != 0) {
            const char* text = lua_tostring(state, -1);
            const std::string message = text ? text : "script error";
            lua_settop(state, 0);
            return message;
        }
        const char* text = lua_tostring(state, -1);
        const std::string result = text ? text : "";
        lua_settop(state, 0);
        return result;
    }

    Script::ScriptEngine* m_engine = Script::ScriptEngine::GetInstancePtr();
};

TEST_F(BattleBindingsConformanceTest, EveryClassMemberAndConstantIsThere) {
    ASSERT_EQ(RunFile("BattleSurface.lua"), "");
    EXPECT_EQ(RunFile("BattleBindings.lua"), "done");
}

// The edge cases of the group on real objects of each kind the casts tell apart.
TEST_F(BattleBindingsConformanceTest, TheEdgeCasesHold) {
    auto record = [](int unitClass, int type) {
        TF_RTSUnit r;
        r.idclase = unitClass;
        r.idtipo = type;
        r.dimz = 4.0f;
        return r;
    };
    TF_RTSUnit generalRecord = record(UNIT_CLASS_INFANTRY, UNIT_TYPE_GENERAL);
    TF_RTSUnit staticRecord = record(UNIT_CLASS_VEHICLE, 16);
    TF_RTSUnit propelledRecord = record(UNIT_CLASS_VEHICLE, 17);
    TF_RTSUnit fighterRecord = record(UNIT_CLASS_AIR, 27);
    C_RTSGeneralUnit general;
    C_RTSStaticVehicleUnit staticGun;
    C_RTSVehicleUnit propelledGun;
    C_RTSAirUnit fighter;
    CRTSMine mine;
    ASSERT_TRUE(general.Init(0, 1, &generalRecord, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    ASSERT_TRUE(staticGun.Init(1, 1, &staticRecord, {8.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    ASSERT_TRUE(propelledGun.Init(2, 1, &propelledRecord, {11.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    ASSERT_TRUE(fighter.Init(3, 1, &fighterRecord, {14.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    lua_State* state = m_engine->GetLuaState();
    luabind::globals(state)["general"] = static_cast<CRTSBaseObject*>(&general);
    luabind::globals(state)["staticGun"] = static_cast<CRTSBaseObject*>(&staticGun);
    luabind::globals(state)["propelledGun"] = static_cast<CRTSBaseObject*>(&propelledGun);
    luabind::globals(state)["fighter"] = static_cast<CRTSBaseObject*>(&fighter);
    luabind::globals(state)["mine"] = static_cast<CRTSBaseObject*>(&mine);
    EXPECT_EQ(RunFile("BattleEdgeCases.lua"), "done");
    // The objects go before the state that points at them.
    m_engine->Release();
}

// A battle's end takes the battle objects out of the globals; the next battle on the same state
// finds its own world state under the name, not the one released.
TEST_F(BattleBindingsConformanceTest, ABattlesEndClearsItsGlobalsAndTheNextBattleFindsItsOwn) {
    lua_State* state = m_engine->GetLuaState();
    ASSERT_EQ(luaL_dostring(state, "aiModel, unit, event, order, goal, pushedGoal = 1, 2, Event(), Order(1), 5, 6"), 0);
    auto worldStateIs = [&](const AI::CRTSWorldState* expected) {
        luabind::object global = luabind::globals(state)["RTSWorldState"];
        const auto held = luabind::object_cast_nothrow<AI::CRTSWorldState*>(global);
        return held && *held == expected;
    };
    EXPECT_TRUE(worldStateIs(AI::CRTSWorldState::GetInstancePtr()));
    AI::ClearBattleScriptGlobals(state);
    AI::CRTSWorldState::ReleaseInstance();
    ASSERT_EQ(luaL_dostring(state, "return RTSWorldState == nil and aiModel == nil and unit == nil and event == nil "
                                   "and order == nil and goal == nil and pushedGoal == nil"),
              0);
    EXPECT_TRUE(lua_toboolean(state, -1));
    lua_settop(state, 0);
    RegisterRTSScriptBindings(state);
    AI::SetBattleSingletonScriptGlobals(state);
    EXPECT_TRUE(worldStateIs(AI::CRTSWorldState::GetInstancePtr()));
    ASSERT_EQ(luaL_dostring(state, "return RTSWorldState:HasPendingResourceRequests()"), 0) << lua_tostring(state, -1);
    EXPECT_FALSE(lua_toboolean(state, -1));
    lua_settop(state, 0);
}

// The common group by itself carries the battle result, the planner classes, the debugger and the
// value parameters, as the other two groups build on them.
TEST(CommonGroupConformanceTest, TheCommonGroupAloneHasTheResultThePlannerAndTheDebugger) {
    InstallGameScriptBindings();
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    RegisterCommonScriptBindings(state);
    const char* chunk =
        "local r = BattleResult()\n"
        "assert(r.victoryDegree == 3 and r.fightingSideWinner == -1, 'the result\\'s defaults')\n"
        "local degrees = { BATTLE_NO_RESULT = 3, BATTLE_MAJOR_DEFEAT = 10, BATTLE_MINOR_DEFEAT = 8,\n"
        "  BATTLE_MINOR_VICTORY = 6, BATTLE_MAJOR_VICTORY = 4, BATTLE_HEROIC_VICTORY = 12 }\n"
        "for name, value in pairs(degrees) do assert(BattleResult[name] == value, name) end\n"
        "for _, name in ipairs({ 'BaseAIModelObject', 'BaseAIModelInstance', 'BaseAIPlanningInstance', 'Predicate',\n"
        "    'Parameter', 'NumericalParameter', 'Vector3Parameter', 'HighLevelAIModel', 'Motivation', 'Task',\n"
        "    'TaskInstance', 'TaskManager', 'HLGoal', 'HLGoalInstance', 'HLGoalManager', 'AIResource',\n"
        "    'AIResourceManager', 'Plan', 'HLAIDebugger', 'StringParameter', 'BooleanParameter', 'Randomizer' }) do\n"
        "  assert(rawget(_G, name) ~= nil, name)\n"
        "end\n"
        "assert(hlAIDebugger ~= nil and HLAIDebugger.HIGH_LEVEL_OUTPUT == 1, 'the debugger')\n"
        "assert(NumericalParameter('n', 2.5):GetValue() == 2.5, 'a value parameter')\n"
        "assert(rawget(_G, 'MANFaction') == nil and rawget(_G, 'RTSBaseUnit') == nil, 'no other group')";
    EXPECT_EQ(luaL_dostring(state, chunk), 0) << lua_tostring(state, -1);
    engine->Release();
}

// From the campaign into a battle the battle group joins the campaign's state: what the campaign
// registered and what its scripts set stays.
TEST(ScriptTransitionTest, ABattleEnteredFromTheCampaignKeepsTheCampaignsGlobals) {
    InstallGameScriptBindings();
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    // The state as a return from a battle leaves it: common and campaign groups only.
    RegisterCommonScriptBindings(state);
    RegisterMANScriptBindings(state);
    ASSERT_EQ(luaL_dostring(state, "campaignValue = 7\n"
                                   "return rawget(_G, 'RTSBaseUnit') == nil and rawget(_G, 'RTSWorldState') == nil"),
              0);
    EXPECT_TRUE(lua_toboolean(state, -1));
    lua_settop(state, 0);
    RegisterBattleGroupOnCurrentState();
    ASSERT_EQ(luaL_dostring(state, "return campaignValue == 7 and MANWorldState ~= nil and\n"
                                   "  MANGlobeTerritories:GetTerritPtr(7) == nil and MANBuilding.IsFactory(4) and\n"
                                   "  RTSBaseUnit ~= nil and RTSWorldState:HasPendingResourceRequests() == false"),
              0)
        << lua_tostring(state, -1);
    EXPECT_TRUE(lua_toboolean(state, -1));
    lua_settop(state, 0);
    engine->Release();
    RTSObjectManager::ReleaseInstance();
}

}  // namespace
