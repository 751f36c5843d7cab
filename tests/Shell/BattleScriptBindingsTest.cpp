// The mission script's end of a battle: IsBattleOver and EvaluateBattle called with their
// fallbacks, the BattleResult type and degree names the scripts see, and the game's own mission.
#include "Shell/BattleScriptBindings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Script/ScriptEngine.h"
#include "TestSupport.h"
#include "../Comun/DataFileTestSupport.h"

namespace {

// Strengths by army for the mission's side sums.
class BattleScriptStrengths : public IRTSControlServices {
public:
    float GetArmyStrength(int army) override { return army == 1 ? attackers : army == 2 ? defenders : 0.0f; }
    float attackers = 100.0f, defenders = 100.0f;
};

class BattleScriptBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        engine = Script::ScriptEngine::GetInstancePtr();
        engine->Release();
        engine->Init(false);
        RegisterBattleScriptBindings(engine->GetLuaState());
    }
    void TearDown() override {
        engine->Release();
        C_RTSControl::SetServices(nullptr);
        C_RTSControl::GetInstancePtr()->SetSides({});
        C_RTSControl::GetInstancePtr()->SetPlayerNation(-1);
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // The script alone in the scripts pack, as the game reads it.
    bool Load(const std::string& name, const std::string& text) {
        std::string upper = "SCRIPTS\\" + name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        testsupport::WriteFile(m_dir.Path() / "data_files" / "scripts.dat", datatest::MakeDat({{upper, text}}));
        return engine->LoadScript(("Scripts\\" + name).c_str());
    }
    // The game's own mission, the player defending as army 2 against army 1.
    bool LoadTheGamesMission() {
        const std::string mission = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Scripts/RTSMission.lua");
        if (mission.empty() || !Load("RTSMission.lua", mission)) return false;
        C_RTSControl::SetServices(&strengths);
        C_RTSControl* control = C_RTSControl::GetInstancePtr();
        control->SetSides({T_BattleSide{1, 1, {}, {}}, T_BattleSide{2, 0, {}, {}}});
        control->SetPlayerNation(2);
        return true;
    }
    testsupport::ScopedTempDir m_dir;
    Script::ScriptEngine* engine = nullptr;
    BattleScriptStrengths strengths;
};

TEST_F(BattleScriptBindingsTest, TheScriptsAnswerOrTheFallbacksStand) {
    lua_State* state = engine->GetLuaState();
    const BattleResult fallback{3, -1, -1};
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0) << "no function";
    EXPECT_EQ(CallScriptEvaluateBattle(state, fallback).victoryDegree, 3);
    ASSERT_TRUE(Load("Good.lua",
                     "function IsBattleOver() return 1 end\n"
                     "function EvaluateBattle() local r = BattleResult() r.victoryDegree = BATTLE_MINOR_VICTORY "
                     "r.fightingSideWinner = 1 return r end\n"));
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 1);
    const BattleResult good = CallScriptEvaluateBattle(state, fallback);
    EXPECT_EQ(good.victoryDegree, 6);
    EXPECT_EQ(good.fightingSideWinner, 1);
    EXPECT_EQ(good.heroicSide, -1);
    ASSERT_TRUE(Load("Bad.lua",
                     "function IsBattleOver() error('broken') end\n"
                     "function EvaluateBattle() return 12 end\n"));
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    EXPECT_EQ(CallScriptEvaluateBattle(state, fallback).victoryDegree, 3) << "not a BattleResult";
}

TEST_F(BattleScriptBindingsTest, TheGamesMissionEndsWhenASideHasLostNineTenths) {
    ASSERT_TRUE(LoadTheGamesMission());
    lua_State* state = engine->GetLuaState();
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0) << "the start is measured";
    strengths.defenders = 11.0f;
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    strengths.defenders = 9.0f;
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 1);
    const BattleResult result = CallScriptEvaluateBattle(state, BattleResult{});
    EXPECT_EQ(result.fightingSideWinner, 1);
    EXPECT_EQ(result.victoryDegree, 10) << "the player defended and lost nine tenths";
}

}  // namespace

TEST_F(BattleScriptBindingsTest, ASideDestroyedBeforeTheMissionsFirstLookLosesTheBattle) {
    ASSERT_TRUE(LoadTheGamesMission());
    const struct {
        float defenders, attackers;  // at the first look, after 100 each at the start
        int winner;
    } cases[] = {{0.0f, 100.0f, 1}, {100.0f, 0.0f, 0}, {5.0f, 60.0f, 1}};
    lua_State* state = engine->GetLuaState();
    for (const auto& c : cases) {
        engine->CallTableFunction("RTSMission", "Reset");
        strengths.defenders = strengths.attackers = 100.0f;
        engine->CallTableFunction("RTSMission", "Start");
        strengths.defenders = c.defenders;
        strengths.attackers = c.attackers;
        EXPECT_EQ(CallScriptIsBattleOver(state, 0), 1) << c.defenders << " / " << c.attackers;
        EXPECT_EQ(CallScriptEvaluateBattle(state, BattleResult{}).fightingSideWinner, c.winner);
    }
    // Sides that started empty are never judged.
    engine->CallTableFunction("RTSMission", "Reset");
    strengths.defenders = 0.0f;
    strengths.attackers = 100.0f;
    engine->CallTableFunction("RTSMission", "Start");
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
}
