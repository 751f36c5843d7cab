// The scripts see a faction, its economy record (read-only) and its armies through the campaign bindings.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <lua.hpp>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/TerritoryScriptBindings.h"

namespace {

// Builds one territory, one faction and one army in the campaign singletons, hands the faction and
// the army to a fresh Lua state as globals, and runs a single chunk whose eleven results are
// checked against the C++ side. The expected values come from the setup: faction 3, territory 7,
// unit model 40. The bindings have to be registered before the globals are set, and the teardown
// at the end runs in an order that keeps pointers valid.
TEST(FactionScriptBindingsTest, ScriptsReadTheFactionItsDataAndItsArmies) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    TF_MANTerritory* data = table->CreateTerritoryData(7);
    ASSERT_NE(data, nullptr);
    data->id = 7;
    table->GetTerritorySlots()[7] = new C_MANTerritory(7);  // the table owns it
    C_MANTerritory* territory = table->GetTerritPtr(7);
    territory->SetData(data);
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(3);
    faction->AddTerritory(territory);
    faction->GetFactionData().taxIncomes = 125.5f;
    TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(40);
    record->idclase = 0;
    record->idtipo = 1;
    // This value is what the script gets back as the construction cost of model 40; model -1 has
    // no record and costs 0.
    record->value = 320;
    const int models[1] = {40};
    auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 7, 1, models, nullptr);
    ASSERT_TRUE(army);

    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    // The engine is a singleton, so releasing it before Init keeps globals and bindings of an
    // earlier test out of this one.
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallTerritoryScriptBindings();
    InstallFactionScriptBindings();
    InstallFactionScriptBindings();  // added once only
    RegisterMANScriptBindings(state);
    // luabind can push these pointers only once their classes are registered in this state, so the
    // globals follow the registration.
    luabind::globals(state)["faction"] = faction;
    luabind::globals(state)["army"] = army.get();

    // luaL_dostring keeps every returned value, so result n of the chunk sits at stack index n. On
    // an error the message is on top of the stack instead, which the failure output prints.
    ASSERT_EQ(luaL_dostring(state,
                            "local d = faction:GetFactionData()\n"
                            "assert(not pcall(function() d.credits = 42 end), 'the record is read-only')\n"
                            "local list = faction:GetTerritoryList()\n"
                            "return faction:GetNation(), faction:GetTerritoryNumber(), list[1]:GetId(), d.taxIncomes,\n"
                            "       faction:IsTerritOwner(7), MAX_MAN_UNIT_TYPES, army:GetIdArmy(), army:IsSpy(),\n"
                            "       MANArmy.GetUnitConstructionCost(40), MANArmy.GetUnitConstructionCost(-1), #faction:GetFactionArmiesNumber()"),
              0)
        << lua_tostring(state, -1);
    ASSERT_EQ(lua_gettop(state), 11);
    EXPECT_EQ(lua_tointeger(state, 1), 3);
    EXPECT_EQ(lua_tointeger(state, 2), 1);
    EXPECT_EQ(lua_tointeger(state, 3), 7);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(state, 4)), 125.5f);
    EXPECT_TRUE(lua_toboolean(state, 5));
    EXPECT_EQ(lua_tointeger(state, 6), 10);
    EXPECT_EQ(lua_tointeger(state, 7), army->GetIdArmy());
    EXPECT_FALSE(lua_toboolean(state, 8));
    EXPECT_EQ(lua_tointeger(state, 9), 320);
    EXPECT_EQ(lua_tointeger(state, 10), 0);
    EXPECT_EQ(static_cast<std::size_t>(lua_tointeger(state, 11)), faction->GetFactionArmiesNumber().size());
    // The scripts read the record and never write it.
    EXPECT_NE(faction->GetFactionData().credits, 42.0f);
    // Emptied while the state still exists, since the engine's release comes next.
    lua_settop(state, 0);

    // The Lua globals are raw pointers to the faction and the army, so the scripts go before the
    // objects they point to.
    engine->Release();
    army.reset();
    CMANArmyManager::ReleaseInstance();
    // The table owns the territory, so the faction drops its link before the table is released and
    // is not left pointing to a deleted object.
    faction->RemoveTerritory(territory);
    CMANGlobeTerritories::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    CFixedDataManager::ReleaseInstance();
}

}  // namespace
