// The scripts reach the territory table through the global "MANGlobeTerritories".
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/TerritoryScriptBindings.h"

namespace {

// Fills the territory table from C++ with a land and a sea territory, then questions it from a Lua
// chunk through the bound global. The table and the script engine are singletons, so the test
// starts the engine afresh and releases both at the end.
TEST(TerritoryScriptBindingsTest, ScriptsAskTheTableAndItsTerritories) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    for (int n : {1, 2}) {
        TF_MANTerritory* data = table->CreateTerritoryData(n);
        ASSERT_NE(data, nullptr);
        data->id = n;
        data->type = n == 2 ? TERRITORY_TYPE_SEA : TERRITORY_TYPE_LAND;
        // The slot must be filled before the next line, which fetches the territory back through
        // GetTerritPtr.
        table->GetTerritorySlots()[n] = new C_MANTerritory(n);  // the table owns it
        table->GetTerritPtr(n)->SetData(data);
    }
    // Territory 1 borders only number 3, which this test never creates, so the enemy neighbour
    // query must answer false.
    const std::int32_t neighbours[1] = {3};
    table->GetTerritoryData(1)->SetNeighbours(neighbours, 1);

    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    // Fetched only after Init, since the Release above ends any earlier state.
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallTerritoryScriptBindings();
    InstallTerritoryScriptBindings();  // added once only
    RegisterMANScriptBindings(state);

    // Ids 0 and 601 must come back as nil; on success the five results lie at stack indices 1 to 5
    // in return order.
    ASSERT_EQ(luaL_dostring(state,
                            "local t = MANGlobeTerritories\n"
                            "return t:GetTerritPtr(1):GetId(), t:GetTerritPtr(0) == nil, t:GetTerritPtr(601) == nil,\n"
                            "       t:GetTerritPtr(2):IsSeaTerritory(), t:HasEnemyNeighbourTerritory(1, false)"),
              0)
        << lua_tostring(state, -1);
    ASSERT_EQ(lua_gettop(state), 5);
    EXPECT_EQ(lua_tointeger(state, 1), 1);
    EXPECT_TRUE(lua_toboolean(state, 2));
    EXPECT_TRUE(lua_toboolean(state, 3));
    EXPECT_TRUE(lua_toboolean(state, 4));
    EXPECT_FALSE(lua_toboolean(state, 5));
    lua_settop(state, 0);

    engine->Release();
    CMANGlobeTerritories::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
}

}  // namespace
