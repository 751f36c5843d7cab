// The campaign group of the script bindings as the program installs it: the conformance script
// (scripts/CampaignBindings.lua) asserts every constant and calls every registered name once on a
// small campaign of two nations, one territory each and one army.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <luabind/luabind.hpp>
#include <lua.hpp>

#include "Comun/FixedDataManager.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/GameScriptBindings.h"

namespace {

// Builds a small campaign in the process-wide managers, hands its objects to Lua as globals and
// lets a script exercise the bindings against them. SetUp works in dependency order: territories,
// then the factions that own them, then the unit record and the army that stands on one of them.
// Because the managers are singletons, TearDown has to empty them or the next test would see this
// campaign. The last test does without the fixture, so it meets the same bindings with no campaign
// behind them.
class CampaignScriptBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AI::CMANWorldState::Get().Reset();
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        // Territory 7 goes to nation 3 and territory 8 to nation 4; the faction loop below relies
        // on the same pairing.
        for (int id : {7, 8}) {
            TF_MANTerritory* data = table->CreateTerritoryData(id);
            ASSERT_NE(data, nullptr);
            data->id = id;
            data->idNation = id == 7 ? 3 : 4;
            // The slot index is the territory id, and the slot must be filled before
            // GetTerritPtr(id) is dereferenced on the next lines.
            table->GetTerritorySlots()[static_cast<std::size_t>(id)] = new C_MANTerritory(id);  // the table owns it
            table->GetTerritPtr(id)->SetData(data);
            table->GetTerritPtr(id)->InitFromData();
        }
        for (int nation : {3, 4}) {
            CMANFaction* faction = CMANFactionManager::GetInstancePtr()->CreateFaction(nation);
            ASSERT_NE(faction, nullptr);
            // The AI data has to exist before the army step at the end, which dereferences nation
            // 3's entry without a check.
            AI::CMANWorldState::Get().CreateFactionAIData(nation, faction);
            C_MANTerritory* territory = table->GetTerritPtr(nation == 3 ? 7 : 8);
            territory->SetOwner(nation, true);
            faction->AddTerritory(territory);
        }
        // The army below is made of unit type 1, so its record is filled in first.
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(1);
        record->idclase = 0;
        record->idtipo = 0;
        record->value = 200;
        const int models[1] = {1};
        m_army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, 7, 1, models, nullptr);
        ASSERT_TRUE(m_army);
        // Adds the army only when nation 3's pool holds no free army resource, so it is not
        // entered twice if creating it already put it there.
        if (!AI::CMANWorldState::Get().GetFactionAIData(3)->GetResourcePool().CountFree(AI::MAN_ARMY_AI_RESOURCE))
            AI::CMANWorldState::Get().AddArmy(m_army);
    }
    void TearDown() override {
        // The Lua state goes first, while the objects its globals point to still exist; the test's
        // own hold on the army is dropped before the army manager is released.
        Script::ScriptEngine::GetInstancePtr()->Release();
        AI::CMANWorldState::Get().Reset();
        m_army.reset();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        CampaignServices::Reset();
    }

    std::shared_ptr<CMANArmy> m_army;
};

TEST_F(CampaignScriptBindingsTest, TheConformanceScriptPasses) {
    // The registrars as the program's start-up adds them.
    InstallGameScriptBindings();
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    // Release before Init gives the script a fresh state, whatever an earlier test left in the
    // shared engine.
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    RegisterCommonScriptBindings(state);
    RegisterMANScriptBindings(state);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // The script finds its objects under these four names, so they must be set before it runs.
    // They are raw pointers: Lua does not keep the objects alive, the managers and m_army do.
    luabind::globals(state)["faction"] = factions->GetFaction(3);
    luabind::globals(state)["enemy"] = factions->GetFaction(4);
    luabind::globals(state)["army"] = m_army.get();
    luabind::globals(state)["territory"] = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(7);

    const std::string script =
        (std::filesystem::path(ZRHAB_SOURCE_DIR) / "tests" / "Shell" / "scripts" / "CampaignBindings.lua").string();
    // luaL_dofile yields 0 on success and leaves the script's results on the stack; on failure the
    // top holds the error text, which the assertion prints.
    ASSERT_EQ(luaL_dofile(state, script.c_str()), 0) << lua_tostring(state, -1);
    EXPECT_STREQ(lua_tostring(state, -1), "done");
    lua_settop(state, 0);
    // The treaties the script made belong to nation 3's treaty manager.
    EXPECT_EQ(AI::CMANWorldState::Get().GetFactionTreatyManager(3)->GetTreaties().size(), 2u);
}

// The group exists outside a campaign too: the territory table is there, empty.
TEST(CampaignScriptBindingsOutsideTest, TheTableAndTheConstantsExistWithoutACampaign) {
    InstallGameScriptBindings();
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    RegisterCommonScriptBindings(state);
    RegisterMANScriptBindings(state);
    // The six results land on the stack in order, so the checks below read them as indices 1 to 6.
    ASSERT_EQ(luaL_dostring(state,
                            "return MANGlobeTerritories ~= nil, MANGlobeTerritories:GetTerritPtr(7) == nil, "
                            "MAX_MAN_UNIT_TYPES, MAN_ARMY_AI_RESOURCE, MANBuilding.IsFactory(4), "
                            "#MANWorldState:GetFreeArmyAIResources(3, nil)"),
              0)
        << lua_tostring(state, -1);
    EXPECT_TRUE(lua_toboolean(state, 1));
    EXPECT_TRUE(lua_toboolean(state, 2));
    EXPECT_EQ(lua_tointeger(state, 3), 10);
    EXPECT_EQ(lua_tointeger(state, 4), 0);
    EXPECT_TRUE(lua_toboolean(state, 5));
    EXPECT_EQ(lua_tointeger(state, 6), 0);
    lua_settop(state, 0);
    // There is no fixture here, so the test releases the engine and the territory table itself.
    engine->Release();
    CMANGlobeTerritories::ReleaseInstance();
}

}  // namespace
