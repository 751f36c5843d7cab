// The mission script's end of a battle: IsBattleOver and EvaluateBattle called with their
// fallbacks, the BattleResult type and degree names the scripts see, and the game's own mission.
#include "Shell/BattleScriptBindings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Script/ScriptEngine.h"
#include "TestSupport.h"
#include "../Comun/DataFileTestSupport.h"

namespace {

// Strengths by army for the mission's side sums.
class BattleScriptStrengths : public IRTSControlServices {
public:
    // Army 1 answers with the attackers' strength and army 2 with the defenders'; any other number
    // counts as an army with nothing left. The fields are public so that a test can change them
    // between two calls into the script.
    float GetArmyStrength(int army) override { return army == 1 ? attackers : army == 2 ? defenders : 0.0f; }
    float attackers = 100.0f, defenders = 100.0f;
};

// The data file manager, the script engine and the battle control are singletons that outlive a
// test, so the fixture resets them on both sides of each one.
class BattleScriptBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        // The bindings go into the Lua state that Init sets up, so registering them has to come
        // last.
        engine = Script::ScriptEngine::GetInstancePtr();
        engine->Release();
        engine->Init(false);
        RegisterBattleScriptBindings(engine->GetLuaState());
    }
    void TearDown() override {
        engine->Release();
        // The control holds a pointer to a strengths object that belongs to the test, so it is
        // cleared here, before the fixture's own member is destroyed.
        C_RTSControl::SetServices(nullptr);
        C_RTSControl::GetInstancePtr()->SetSides({});
        C_RTSControl::GetInstancePtr()->SetPlayerNation(-1);
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // The script alone in the scripts pack, as the game reads it.
    bool Load(const std::string& name, const std::string& text) {
        // The pack entry is named in capitals, SCRIPTS\GOOD.LUA for Good.lua, while the load below
        // asks with the name as given. The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        std::string upper = "SCRIPTS\\" + name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Each call overwrites the same scripts.dat, so the manager is dropped first and the load
        // starts from a new instance, not from one that has read the previous pack.
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        testsupport::WriteFile(m_dir.Path() / "data_files" / "scripts.dat", datatest::MakeDat({{upper, text}}));
        return engine->LoadScript(("Scripts\\" + name).c_str());
    }
    // The game's own mission, the player defending as army 2 against army 1.
    bool LoadTheGamesMission() {
        // The mission is read from the source tree, and an empty read returns false, so the
        // caller's ASSERT_TRUE stops the test before anything is judged.
        const std::string mission = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Scripts/RTSMission.lua");
        if (mission.empty() || !Load("RTSMission.lua", mission)) return false;
        C_RTSControl::SetServices(&strengths);
        C_RTSControl* control = C_RTSControl::GetInstancePtr();
        // Each record gives the army first and its side second: army 1 is on side 1 and army 2,
        // the player's, on side 0. Winners are told as sides, so a win for the attackers reads 1
        // and one for the defenders 0.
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
    // The script never sets heroicSide, so it stays at -1.
    EXPECT_EQ(good.heroicSide, -1);
    ASSERT_TRUE(Load("Bad.lua",
                     "function IsBattleOver() error('broken') end\n"
                     "function EvaluateBattle() return 12 end\n"));
    // Bad.lua redefines both functions in the same Lua state. The raised error gives the fallback
    // 0 passed in, not the 1 that Good.lua answered.
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    EXPECT_EQ(CallScriptEvaluateBattle(state, fallback).victoryDegree, 3) << "not a BattleResult";
}

TEST_F(BattleScriptBindingsTest, TheGamesMissionEndsWhenASideHasLostNineTenths) {
    ASSERT_TRUE(LoadTheGamesMission());
    lua_State* state = engine->GetLuaState();
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0) << "the start is measured";
    // A tenth of the starting 100 is 10: 11 is still above it and the battle goes on, 9 is below
    // it and the battle ends.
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
        // A side, not an army: with the attackers at 0 the winner is side 0, which is army 2.
        int winner;
    } cases[] = {{0.0f, 100.0f, 1}, {100.0f, 0.0f, 0}, {5.0f, 60.0f, 1}};
    lua_State* state = engine->GetLuaState();
    for (const auto& c : cases) {
        // Reset clears the previous case, and the strengths must be back at 100 before Start,
        // which measures them. The case's own values come after it, so the first IsBattleOver
        // already sees the loss.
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
    // Zero is not above a tenth of zero, so a bare comparison would call the empty side beaten and
    // end the battle at once.
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
}

namespace {

// Strengths by side for battles of three and four sides: army n fights on side n - 1.
class BattleScriptSideStrengths : public IRTSControlServices {
public:
    // The range check keeps army - 1 within the four entries.
    float GetArmyStrength(int army) override { return army >= 1 && army <= 4 ? strengths[army - 1] : 0.0f; }
    float strengths[4] = {100.0f, 100.0f, 100.0f, 100.0f};
};

// With three or four sides each side is judged as its own army: the battle is over once all but
// one are down to a tenth, and the one left standing wins, told from the player's side.
TEST_F(BattleScriptBindingsTest, WithThreeOrFourSidesTheMissionEndsWhenOneSideIsLeftAndNamesIt) {
    ASSERT_TRUE(LoadTheGamesMission());
    BattleScriptSideStrengths sides;
    // This replaces the two-army strengths that LoadTheGamesMission installed, so it has to follow
    // that call.
    C_RTSControl::SetServices(&sides);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    lua_State* state = engine->GetLuaState();
    const struct {
        const char* what;
        int count;    // sides 0..count-1, armies 1..count
        int player;   // the player's army
        std::vector<float> now;  // after 100 each at the start
        // The winner is a side, one less than its army. Rows with over at 0 carry -1 for winner
        // and degree, which are not compared.
        int over, winner, degree;
    } cases[] = {
        {"three sides, one beaten", 3, 1, {100, 5, 100}, 0, -1, -1},
        {"three sides, two beaten", 3, 1, {100, 5, 4}, 1, 0, BATTLE_MAJOR_VICTORY},
        {"three sides, the player beaten", 3, 1, {5, 8, 40}, 1, 2, BATTLE_MINOR_DEFEAT},
        {"four sides, the last standing is side 3", 4, 2, {0, 1, 2, 50}, 1, 3, BATTLE_MAJOR_DEFEAT},
        {"four sides, the player the one left", 4, 4, {9, 9, 9, 12}, 1, 3, BATTLE_MINOR_VICTORY},
        {"four sides, two standing", 4, 4, {9, 60, 9, 12}, 0, -1, -1},
        {"four sides, all beaten at once", 4, 3, {9, 2, 1, 5}, 1, 0, BATTLE_MINOR_DEFEAT},
    };
    // In {5, 8, 40} only the third side is above 10, so side 2 wins and the player, on side 0, is
    // defeated. In {9, 2, 1, 5} nobody is, and the win goes to side 0, the strongest with 9. In
    // these rows a winner with 50 or more left gives a major degree, one with 40 or less a minor
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<T_BattleSide> records;
        // Army numbers start at 1 and sides at 0, so the player's army 4 stands on side 3.
        for (int side = 0; side < c.count; ++side) records.push_back(T_BattleSide{side + 1, side, {}, {}});
        control->SetSides(records);
        control->SetPlayerNation(c.player);
        engine->CallTableFunction("RTSMission", "Reset");
        for (float& s : sides.strengths) s = 100.0f;
        engine->CallTableFunction("RTSMission", "Start");
        // With three sides the fourth strength stays at 100. Army 4 has no record then, so it must
        // not keep the battle going: {100, 5, 4} is still over.
        for (std::size_t k = 0; k < c.now.size(); ++k) sides.strengths[k] = c.now[k];
        EXPECT_EQ(CallScriptIsBattleOver(state, 0), c.over);
        if (!c.over) continue;
        const BattleResult result = CallScriptEvaluateBattle(state, BattleResult{});
        EXPECT_EQ(result.fightingSideWinner, c.winner);
        EXPECT_EQ(result.victoryDegree, c.degree);
    }
}

}  // namespace
