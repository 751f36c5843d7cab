// The game's own scripts, read from the packs of the built game folder as the program reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScriptTestSupport.h"

namespace {

using scripttest::EngineFixture;
using scripttest::FieldNumber;
using scripttest::FieldString;

// Checks that the scripts shipped with the game load and run in the engine. SetUp copies the two
// built packs into the fixture's own folder, then each test loads both configuration files. One
// test follows the load order through the log; the other calls the scripts' hooks, turn by turn
// and through a battle, and reads the outcome from fields of their global tables.
class GameScriptsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const std::filesystem::path game = std::filesystem::path(ZRHAB_GAME_DIR) / "data_files";
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        for (const char* pack : {"tables.dat", "scripts.dat"}) {
            // A fatal failure in SetUp keeps the test body from running, so an unbuilt pack gives
            // this one message instead of a string of load errors.
            ASSERT_TRUE(std::filesystem::exists(game / pack)) << (game / pack) << ": build the game_folder target";
            std::filesystem::copy_file(game / pack, m_dir.Path() / "data_files" / pack);
        }
    }
};

TEST_F(GameScriptsTest, BothConfigurationFilesLoadEveryScriptWithoutError) {
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    Engine()->Init(false);
    EXPECT_TRUE(Engine()->LoadConfigFile(Script::ScriptEngine::kMANConfigFile));
    EXPECT_TRUE(Engine()->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile));
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors) << LogText();

    const std::string loaded = "Script engine: Loaded script: Scripts\\";
    const std::string log = LogText();
    std::size_t at = 0;
    for (const char* name : {"Common.lua", "MANCampaign.lua", "MANAdvisor.lua", "RTSDifficulty.lua", "RTSBattle.lua"}) {
        // Each search starts at the previous find, so the names must appear in this order; the
        // line break keeps a longer name from matching.
        const std::size_t found = log.find(loaded + name + "\n", at);
        ASSERT_NE(found, std::string::npos) << name << "\n" << log;
        at = found;
    }
}

TEST_F(GameScriptsTest, TheHooksRunThroughCallTableFunction) {
    Engine()->Init(false);
    Engine()->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
    Engine()->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile);
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();

    Engine()->CallTableFunction("MANCampaign", "OnLoad");
    Engine()->CallTableFunction("MANCampaign", "OnTurnStart");
    Engine()->CallTableFunction("MANAdvisor", "OnTurnStart");
    EXPECT_EQ(FieldString(L(), "MANAdvisor", "Hint"), "FIRST_TURN");
    // One turn start above and nine here, 2 to 10, bring Turn to 10, where Season is 4 and the
    // advisor's next hint is WINTER.
    for (int turn = 2; turn <= 10; ++turn) Engine()->CallTableFunction("MANCampaign", "OnTurnStart");
    EXPECT_EQ(FieldNumber(L(), "MANCampaign", "Turn"), 10.0);
    EXPECT_EQ(FieldNumber(L(), "MANCampaign", "Season"), 4.0);
    Engine()->CallTableFunction("MANAdvisor", "OnTurnStart");
    EXPECT_EQ(FieldString(L(), "MANAdvisor", "Hint"), "WINTER");

    Engine()->CallTableFunction("RTSBattle", "OnBattleStart");
    EXPECT_EQ(FieldNumber(L(), "RTSBattle", "Battles"), 1.0);
    EXPECT_EQ(FieldNumber(L(), "RTSBattle", "Accuracy"), 1.0);
    Engine()->CallTableFunction("RTSBattle", "OnBattleEnd");
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors) << LogText();

    // A mode entry starts over with a fresh state and the same scripts.
    Engine()->Clear();
    Engine()->Init(false);
    Engine()->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
    Engine()->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile);
    // Turn was 10 and Battles 1 before Clear; 0 shows that the scripts were run anew.
    EXPECT_EQ(FieldNumber(L(), "MANCampaign", "Turn"), 0.0);
    EXPECT_EQ(FieldNumber(L(), "RTSBattle", "Battles"), 0.0);
}

}  // namespace
