// The scripts see the building kinds and their tests through the class "MANBuilding".
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Manager/MANBuildingManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BuildingScriptBindings.h"

namespace {

// Checks the building constants, kind tests and cost lookup that scripts reach through the
// MANBuilding table, on a freshly started engine. The bindings are installed before
// RegisterMANScriptBindings puts the classes into the state, and the chunk calls the functions
// with a dot, without a building object.
TEST(BuildingScriptBindingsTest, KindsTestsAndCost) {
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    // The cost lookup for kind 15 reads record 265, so result 8 is 1600. Kinds 14 and 30 have no
    // cost set here and give -1.
    buildings->CreateMANBuildingFixedDataRecord(265)->cost = 1600;

    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallBuildingScriptBindings();
    RegisterMANScriptBindings(state);

    ASSERT_EQ(luaL_dostring(state,
                            "local B = MANBuilding\n"
                            "return B.DOCK, B.MILITARY_RESEARCH_CENTRE, B.HEAVY_VEHICLE_FACTORY,\n"
                            "       B.IsFactory(B.DOCK), B.IsFactory(9), B.IsAirfield(B.AIRFIELD),\n"
                            "       B.IsResearchCentre(15), B.GetBuildingtConstructionCost(15),\n"
                            "       B.GetBuildingtConstructionCost(14), B.GetBuildingtConstructionCost(30)"),
              0)
        << lua_tostring(state, -1);
    // Confirms that all ten values came back before they are read by position.
    ASSERT_EQ(lua_gettop(state), 10);
    EXPECT_EQ(lua_tointeger(state, 1), 10);
    EXPECT_EQ(lua_tointeger(state, 2), 15);
    EXPECT_EQ(lua_tointeger(state, 3), 5);
    EXPECT_TRUE(lua_toboolean(state, 4));
    EXPECT_FALSE(lua_toboolean(state, 5));
    EXPECT_TRUE(lua_toboolean(state, 6));
    EXPECT_TRUE(lua_toboolean(state, 7));
    EXPECT_EQ(lua_tointeger(state, 8), 1600);
    EXPECT_EQ(lua_tointeger(state, 9), -1);
    EXPECT_EQ(lua_tointeger(state, 10), -1);
    lua_settop(state, 0);

    engine->Release();
    // Drops the record made above, so its cost does not reach later tests in the process.
    CMANBuildingManager::ReleaseInstance();
}

}  // namespace
