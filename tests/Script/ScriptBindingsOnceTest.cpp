// Binding registrars run once per Lua state, however often a mode registers its bindings: a battle
// entered from the campaign registers the battle's bindings into a state that already has them.
#include <gtest/gtest.h>

#include "Script/ScriptBindings.h"
#include "ScriptTestSupport.h"

namespace {

int g_bindingsOnceCampaignRuns = 0;
int g_bindingsOnceBattleRuns = 0;
void BindingsOnceCampaign(lua_State*) { ++g_bindingsOnceCampaignRuns; }
void BindingsOnceBattle(lua_State*) { ++g_bindingsOnceBattleRuns; }

class ScriptBindingsOnceTest : public scripttest::EngineFixture {};

TEST_F(ScriptBindingsOnceTest, EachRegistrarRunsOncePerStateAndAgainInAFreshState) {
    AddMANScriptBindings(&BindingsOnceCampaign);
    AddRTSScriptBindings(&BindingsOnceBattle);
    Engine()->Init(false);
    lua_State* state = Engine()->GetLuaState();
    ASSERT_NE(state, nullptr);
    RegisterMANScriptBindings(state);
    RegisterRTSScriptBindings(state);
    RegisterRTSScriptBindings(state);
    RegisterMANScriptBindings(state);
    EXPECT_EQ(g_bindingsOnceCampaignRuns, 1);
    EXPECT_EQ(g_bindingsOnceBattleRuns, 1);
    // A fresh state takes them again.
    Engine()->Clear();
    Engine()->Init(false);
    RegisterRTSScriptBindings(Engine()->GetLuaState());
    EXPECT_EQ(g_bindingsOnceBattleRuns, 2);
    EXPECT_EQ(g_bindingsOnceCampaignRuns, 1);
    RegisterMANScriptBindings(nullptr);
    EXPECT_EQ(g_bindingsOnceCampaignRuns, 1);
}

}  // namespace
