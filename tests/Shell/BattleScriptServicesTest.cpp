// The battle scripts see the armies the object manager exports, and the battle reads a campaign
// war leader's kind and bonuses.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Manager/HeroCandidates.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScriptExport.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptServices.h"

namespace {

// Runs Lua chunks against armies exported by the object manager, and reads a campaign leader
// through the battle's character reader. The two script tests keep one order: restart the engine,
// install the battle services, register the bindings on the new state, build the armies, export
// them, then query. Results are read by stack position, so a chunk's return list and the
// expectations under it must change together. The engine, the object manager and the hooks outlive
// a test, so the tests end by releasing them or setting hooks back to null.
TEST(BattleScriptServicesTest, ScriptsSeeTheExportedArmiesAndNilOnceCleared) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallBattleScriptServices();
    RegisterMANScriptBindings(state);

    RTSObjectManager::ReleaseInstance();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    // The arguments are the nation id, whether the player leads it, and its fighting side. Scripts
    // number the armies by creation order, so nation 3, made second, is both army1 and pcArmy.
    manager->NewArmy(0, false, 1);
    manager->NewArmy(3, true, 0);
    manager->ExportBattleData();
    ASSERT_EQ(luaL_dostring(state,
                            "return pcArmy:GetId(), army0:GetId(), army1:GetFightingSide(), army2 == nil, gameMode"),
              0)
        << lua_tostring(state, -1);
    EXPECT_EQ(lua_tointeger(state, 1), 3);
    EXPECT_EQ(lua_tointeger(state, 2), 0);
    EXPECT_EQ(lua_tointeger(state, 3), 0);
    EXPECT_TRUE(lua_toboolean(state, 4));
    EXPECT_EQ(lua_tointeger(state, 5), 0);
    // Empties the stack so that the next chunk's first result is at index 1 again.
    lua_settop(state, 0);

    manager->ClearBattleScriptGlobals();
    ASSERT_EQ(luaL_dostring(state, "return army0 == nil, army1 == nil, pcArmy == nil, gameMode"), 0);
    EXPECT_TRUE(lua_toboolean(state, 1));
    EXPECT_TRUE(lua_toboolean(state, 2));
    EXPECT_TRUE(lua_toboolean(state, 3));
    // gameMode is not nil after clearing: it goes from 0 during the battle to -1.
    EXPECT_EQ(lua_tointeger(state, 4), -1);
    lua_settop(state, 0);

    manager->Reset();
    RTSObjectManager::ReleaseInstance();
    SetBattleScriptGlobals(nullptr);
    engine->Release();
}

TEST(BattleScriptServicesTest, ScriptsReachTheArmyOperations) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallBattleScriptServices();
    RegisterMANScriptBindings(state);

    RTSObjectManager::ReleaseInstance();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    manager->NewArmy(1, false, 1);
    manager->NewArmy(3, true, 0);
    manager->ExportBattleData();
    ASSERT_EQ(luaL_dostring(state,
                            "return pcArmy:IsPC(), army0:IsPC(), pcArmy:GetNationId(), army0:GetFightingSide(),\n"
                            "  pcArmy:GetUnitCount(), pcArmy:GetTerrainUnitCount(), pcArmy:GetAliveTerrainUnitCount(),\n"
                            "  pcArmy:GetGeneralsUnitCount(), pcArmy:HaveAvailableAirUnits(27),\n"
                            "  pcArmy:HaveAvailableNavalUnits(32), pcArmy:IsEnemy(nil), pcArmy:IsAllied(nil),\n"
                            "  pcArmy.CreateFormation ~= nil,\n"
                            "  pcArmy:GetJoinedUnitCount()"),
              0)
        << lua_tostring(state, -1);
    EXPECT_TRUE(lua_toboolean(state, 1));
    EXPECT_FALSE(lua_toboolean(state, 2));
    EXPECT_EQ(lua_tointeger(state, 3), 3);
    EXPECT_EQ(lua_tointeger(state, 4), 1);
    // Results 5 to 8 are the unit counts, all zero because NewArmy adds no units.
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(lua_tointeger(state, i), 0) << i;
    // Results 9 to 12 include IsEnemy(nil) and IsAllied(nil): a nil army must give false to both,
    // not raise a script error.
    for (int i = 9; i <= 12; ++i) EXPECT_FALSE(lua_toboolean(state, i)) << i;
    // CreateFormation is looked up with a dot and compared with nil, so it is checked for being
    // bound but never called.
    EXPECT_TRUE(lua_toboolean(state, 13));
    EXPECT_EQ(lua_tointeger(state, 14), 0);
    lua_settop(state, 0);

    manager->ClearBattleScriptGlobals();
    manager->Reset();
    RTSObjectManager::ReleaseInstance();
    SetBattleScriptGlobals(nullptr);
    engine->Release();
}

TEST(BattleScriptServicesTest, ACampaignLeaderIsReadWithItsBonuses) {
    InstallBattleScriptServices();
    TRTSCharacter leader;
    leader.characterType = 1;
    leader.bonus = {1.5f, 1.1f};
    T_UnitCharacter read;
    ASSERT_TRUE(ReadBattleCharacter(&leader, &read));
    EXPECT_EQ(read.kind, 1);
    EXPECT_FLOAT_EQ(read.bonus[0], 1.5f);
    EXPECT_FLOAT_EQ(read.bonus[1], 1.1f);
    // Only two bonuses were given; an entry past them reads as the neutral 1.0.
    EXPECT_FLOAT_EQ(read.bonus[4], 1.0f);
    EXPECT_FALSE(ReadBattleCharacter(nullptr, &read));
    SetBattleScriptGlobals(nullptr);
    SetBattleCharacterReader(nullptr);
}

}  // namespace
