// The entry points of a campaign's start and load on the generated world, run by the start-up
// itself: the campaign unit table, the building tables and the capital monuments, the start
// technologies of a later start date, the state tracker at the start, after a turn and after a
// load, and the trading questions as the scripts ask them.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <lua.hpp>

#include <string>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SavedGames.h"
#include "Manager/SessionControl.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/StrategicResources.h"
#include "Manager/Turn.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/TerritoryScriptBindings.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

class AlertRecorder : public ICampaignResearch {
public:
    void QueueAlert(const std::string& text) override { alerts.push_back(text); }
    std::vector<std::string> alerts;
};

class WorldGenEntryPoints : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        CampaignServices::SetResearch(&m_research);
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        CampaignServices::SetResearch(nullptr);
        C_Config::GetInstancePtr()->savedGameName.clear();
        CMANUnitDataManager::ReleaseInstance();
        // The release keeps the campaign constants and leaves the AI world state without its
        // faction records: the next test starts from the built-in constants and a fresh state.
        AI::CMANWorldState::Get().Reset();
        MANConstantsLoader::ClearConstants();
        TurnsTest::TearDown();
    }

    static void PlayTurn() {
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        ASSERT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
        CMANFactionManager::GetInstancePtr()->GoToNextTurn();
        int frames = 0;
        do {
            session->Control(0.02f, 20);
        } while (!CMANTurn::GetInstance()->IsPlayerTurn() && ++frames < 200000);
        ASSERT_LT(frames, 200000);
    }

    // The tracker holds what each playable faction holds, and both keep the same factors.
    static void ExpectTrackerMatchesFactions() {
        const CMANFactionStateTracker* tracker = CMANFactionStateTracker::GetInstancePtr();
        ASSERT_TRUE(tracker->IsInitialised());
        for (int nation = 0; nation < 7; ++nation) {
            SCOPED_TRACE(nation);
            const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
            ASSERT_NE(faction, nullptr);
            for (int j = 0; j < CMANFactionStateTracker::kRawMaterials; ++j)
                EXPECT_EQ(tracker->IsRawMaterialHeld(nation, j), faction->HasRawMaterial(j)) << "raw material " << j;
            for (int t = 0; t < CMANFactionStateTracker::kTechnologies; ++t)
                EXPECT_EQ(tracker->IsTechnologyHeld(nation, t), faction->HasTechnology(t)) << "technology " << t;
            const auto factors = tracker->GetBonusFactors(nation);
            for (int f = 0; f < CMANFactionStateTracker::kFactors; ++f)
                EXPECT_FLOAT_EQ(factors[static_cast<std::size_t>(f)], faction->GetBonusFactor(f)) << "factor " << f;
        }
    }

    AlertRecorder m_research;
};

TEST_F(WorldGenEntryPoints, ALaterStartBuildsItsTablesGrantsItsTechnologiesAndTracksThem) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    C_Config* config = C_Config::GetInstancePtr();
    config->HISTORIC_RIGOR = 0;
    config->BANDO = 1;  // starts on 7 December 1941
    CMANSessionControl::GetInstancePtr()->LoadCampaign();
    ASSERT_TRUE(CMANSessionControl::GetInstancePtr()->IsCampaignLoaded());

    // The campaign unit table and the building tables, read by the start-up.
    int unitRecords = 0;
    for (int id = 0; id < 1000; ++id)
        if (CMANUnitDataManager::GetInstancePtr()->GetUnitData(id)) ++unitRecords;
    EXPECT_GT(unitRecords, 50);
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    for (int kind = 0; kind < 30; ++kind) EXPECT_NE(buildings->GetBuildingFixedData(kind), nullptr) << kind;
    for (const auto& place : CMANBuildingManager::kMonumentPlaces) {
        const C_MANTerritory* capital = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(place.territoryId);
        ASSERT_NE(capital, nullptr) << place.territoryId;
        EXPECT_EQ(capital->GetBuildings()[static_cast<std::size_t>(place.kind)], buildings->GetBuildingPtr(250 + place.kind));
    }

    // The start technologies of December 1941, granted to every faction.
    const CMANTurn* turn = CMANTurn::GetInstance();
    EXPECT_EQ(turn->GetDay(), 7);
    EXPECT_EQ(turn->GetMonth(), 12);
    EXPECT_EQ(turn->GetYear(), 1941);
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        if (!faction) continue;
        for (int technology : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13})
            EXPECT_TRUE(faction->HasTechnology(technology)) << "nation " << nation << " technology " << technology;
    }

    // The start-up's tracker update ran before the grant; the first economy phase takes the
    // granted technologies in, with their bonus factors (sonar is factor 5).
    EXPECT_FALSE(CMANFactionStateTracker::GetInstancePtr()->IsTechnologyHeld(0, 3));
    ASSERT_NO_FATAL_FAILURE(PlayTurn());
    ExpectTrackerMatchesFactions();
    EXPECT_FLOAT_EQ(CMANFactionManager::GetInstancePtr()->GetFaction(0)->GetBonusFactor(5),
                    1.0f + CMANFactionStateTracker::GetFactorConstant(5));
}

TEST_F(WorldGenEntryPoints, ALoadRebuildsTheTrackerFromTheSavedHoldingsWithoutAlerts) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    C_Config::GetInstancePtr()->BANDO = 0;
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    session->LoadCampaign();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANFaction* player = factions->GetFaction(0);
    ASSERT_NE(player, nullptr);

    // The player gives away every source of one raw material it holds; the saved game lacks it.
    int lost = -1;
    for (int j = 0; j < CMANFactionStateTracker::kRawMaterials && lost < 0; ++j) {
        if (j == 9 || !player->HasRawMaterial(j)) continue;
        bool capitalSource = false;
        for (const C_MANTerritory* t : player->GetTerritoryList())
            if (t->GetData() && t->GetData()->rawMaterials[j] > 0 && t->IsCapitalTerritory()) capitalSource = true;
        if (!capitalSource) lost = j;
    }
    ASSERT_GE(lost, 0);
    for (C_MANTerritory* t : std::vector<C_MANTerritory*>(player->GetTerritoryList()))
        if (t->GetData() && t->GetData()->rawMaterials[lost] > 0) t->SetOwner(4, false);
    player->CountRawMaterials();
    ASSERT_FALSE(player->HasRawMaterial(lost));
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Handover"));
    session->ReleaseCampaign();

    m_research.alerts.clear();
    C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Handover.sav";
    session->LoadCampaign();
    ASSERT_TRUE(session->GetLoadError().empty()) << session->GetLoadError();
    EXPECT_FALSE(CMANFactionManager::GetInstancePtr()->GetFaction(0)->HasRawMaterial(lost));
    ExpectTrackerMatchesFactions();
    EXPECT_TRUE(m_research.alerts.empty()) << "a load loses nothing: " << m_research.alerts.front();
}

TEST_F(WorldGenEntryPoints, ScriptsAskTheTradingQuestionsOfTheStrategicResources) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    C_Config::GetInstancePtr()->BANDO = -1;
    CMANSessionControl::GetInstancePtr()->LoadCampaign();
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(2);
    ASSERT_NE(faction, nullptr);
    // Poor and out of petroleum: the faction wants petroleum and whatever its units lack.
    faction->GetFactionData().credits = 100.0f;
    faction->AddPetroleum(-faction->GetPetroleum());
    faction->GetStrategicResources()->GetResources().clear();

    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* state = engine->GetLuaState();
    ASSERT_NE(state, nullptr);
    InstallTerritoryScriptBindings();
    InstallFactionScriptBindings();
    RegisterMANScriptBindings(state);
    luabind::globals(state)["faction"] = faction;
    ASSERT_EQ(luaL_dostring(state,
                            "local raw = faction:GetNonAvailableRawMaterials()\n"
                            "local tech = faction:GetNonAvailableTechnologies()\n"
                            "local partners = faction:GetNationsToNegotiateDiplomaticTreaty(7)\n"
                            "return #raw, #tech, faction:GetPetroleumNeededFromOtherNations(),\n"
                            "       faction:GetMoneyNeededFromOtherNations(), #partners, faction:GetTerritoryToBuy()"),
              0)
        << lua_tostring(state, -1);
    ASSERT_EQ(lua_gettop(state), 6);
    // The queries rebuilt the list first: petroleum is asked for again.
    EXPECT_FALSE(faction->GetStrategicResources()->GetResources().empty());
    EXPECT_GT(lua_tointeger(state, 3), 0);
    EXPECT_EQ(lua_tointeger(state, 3), faction->GetPetroleumNeededFromOtherNations());
    int count = 0;
    EXPECT_EQ(lua_tointeger(state, 1), static_cast<lua_Integer>(faction->GetNonAvailableRawMaterials(count).size()));
    EXPECT_EQ(lua_tointeger(state, 2), static_cast<lua_Integer>(faction->GetNonAvailableTechnologies(count).size()));
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(state, 4)), faction->GetMoneyNeededFromOtherNations());
    EXPECT_EQ(lua_tointeger(state, 5), static_cast<lua_Integer>(faction->GetNationsToNegotiateDiplomaticTreaty(7, count).size()));
    EXPECT_EQ(lua_tointeger(state, 6), faction->GetTerritoryToBuy());
    lua_settop(state, 0);
    engine->Release();
}

}  // namespace
