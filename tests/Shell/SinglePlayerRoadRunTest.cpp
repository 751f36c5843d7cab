// The single-player set-up screens as a player goes through them, in the built game run headless
// and driven by an input script: a custom battle through its three steps (a map, two players with
// their nations, an army bought for the player) into a battle fought with the bought units and the
// computer's army; a new campaign as the chosen nation; a quick battle on a catalogue map with the
// map's own forces.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "GameRunSupport.h"
#include "Rts/BattleInfoFile.h"
#include "TestSupport.h"

namespace singleroadtest {

using namespace gamerun;

// The game folder linked rather than copied (the game only reads it); what the game writes is
// the test's own.
void LinkGameFolder() {
    std::filesystem::copy(std::string(ZRHAB_GAME_DIR), ".",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links |
                              std::filesystem::copy_options::skip_existing);
    for (const char* written : {"ZRHab - config.ini", "MainMenu", "KeyboardPresets", "SaveGames"})
        std::filesystem::remove_all(written);
    std::filesystem::create_directory("MainMenu");
}

int RunScript(const std::string& script, std::string* log) {
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "2"}, {"EXECUTION_TIME", "600000"},
                                                            {"INPUT_SCRIPT", "\"road.txt\""}}));
    testsupport::WriteFile("road.txt", script);
    const int code = RunGame("stderr.txt");
    *log = testsupport::ReadFile("AppLog.txt");
    return code;
}

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The battle units the map's object load made ("... : N unidades, ..."), -1 when not logged.
int UnitsMade(const std::string& log) {
    std::smatch m;
    static const std::regex line("LoadMapObjects : ([0-9]+) unidades");
    return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
}

// The first number after the text, -1 when the text is missing.
int NumberAfter(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + text.size());
}

// Where the screens put what the script clicks (fractions of the window).
constexpr const char* kSinglePlayer = "click 0.5 0.3125\n";     // main menu, first row
constexpr const char* kNewCampaign = "click 0.5 0.4375\n";      // hub
constexpr const char* kQuickBattle = "click 0.5 0.5\n";
constexpr const char* kCustomBattle = "click 0.5 0.5625\n";
constexpr const char* kForward = "click 0.9375 0.8108\n";       // every set-up screen
constexpr const char* kSecondMap = "click 0.1413 0.3120\n";     // custom battle: map 1
constexpr const char* kQuickSecondMap = "click 0.1413 0.3217\n";  // quick battle: map 1
constexpr const char* kRow0 = "click 0.0656 0.4455\n";          // step 2: the players' portraits
constexpr const char* kRow1 = "click 0.0656 0.5338\n";
constexpr const char* kNation0 = "click 0.6938 0.5517\n";       // step 2: the nation buttons
constexpr const char* kNation3 = "click 0.6631 0.6250\n";
constexpr const char* kBuyForMe = "click 0.6825 0.7021\n";      // step 3
constexpr const char* kCampaignNation3 = "click 0.5 0.3017\n";  // campaign start

TEST(SinglePlayerRoadRunTest, ACustomBattleIsSetUpInThreeStepsAndFoughtWithTheBoughtArmies) {
    testsupport::ScopedTempDir dir;
    LinkGameFolder();
    const std::string script = std::string("wait screen MainMenu 120000\n") + kSinglePlayer +
                               "wait screen SinglePlayer 20000\n" + kCustomBattle + "wait screen CustomBattle1 20000\n" +
                               "after 300 " + kSecondMap + "after 300 " + kForward + "wait screen CustomBattle2 20000\n" +
                               "after 300 " + kRow0 + "after 300 " + kNation3 + "after 300 " + kRow1 + "after 300 " +
                               kNation0 + "after 300 " + kForward + "wait screen CustomBattle3 20000\n" + "after 300 " +
                               kBuyForMe + "after 300 " + kForward + "wait log Comprada unidad 20000\n" +
                               "wait log unidades, 120000\nafter 2000 quit\n";
    std::string log;
    ASSERT_EQ(RunScript(script, &log), 0) << Tail(log);

    // The hand-over wrote the players and every bought unit; the battle read them back.
    const RTSInfoToLoadManager::CRTSInfoToLoadManager file(RTSInfoToLoadManager::kBattleInfoFile);
    ASSERT_TRUE(file.IsValid());
    const RTSInfoToLoadManager::T_BattleInfo_Type& info = file.GetInfo();
    ASSERT_EQ(info.GetPlayerCount(), 2);
    EXPECT_EQ(info.players[0].faction, 3);
    EXPECT_EQ(info.players[1].faction, 0);
    int player = 0, computer = 0;
    for (const RTSInfoToLoadManager::T_UnitsInfo_Type& unit : info.units) (unit.faction == 3 ? player : computer)++;
    EXPECT_GT(player, 3) << "the player's army";
    EXPECT_GT(computer, 3) << "the computer's army";
    EXPECT_EQ(Count(log, "Comprada unidad"), info.GetUnitCount());
    EXPECT_NE(log.find("Mapa 1 cargado"), std::string::npos) << "the chosen map";
    // The bought units stand on the field: each of them one or more battle units.
    EXPECT_GE(UnitsMade(log), info.GetUnitCount()) << Tail(log);
    EXPECT_NE(log.find("ejercito 0: "), std::string::npos);
    EXPECT_GT(NumberAfter(log, "ejercito 0: "), 0) << Tail(log);
    EXPECT_GT(NumberAfter(log, "ejercito 3: "), 0) << Tail(log);
}

TEST(SinglePlayerRoadRunTest, ANewCampaignStartsAsTheChosenNation) {
    testsupport::ScopedTempDir dir;
    LinkGameFolder();
    const std::string script = std::string("wait screen MainMenu 120000\n") + kSinglePlayer +
                               "wait screen SinglePlayer 20000\n" + kNewCampaign + "wait screen SingleCampaign 20000\n" +
                               "after 300 " + kCampaignNation3 + "after 300 " + kForward +
                               "wait screen SingleCampaign2 20000\n" + "after 300 " + kForward +
                               "wait log New campaign as nation 120000\nafter 3000 quit\n";
    std::string log;
    ASSERT_EQ(RunScript(script, &log), 0) << Tail(log);
    // The rules screen starts at difficulty 2.
    EXPECT_NE(log.find("New campaign as nation 3 at difficulty 2"), std::string::npos) << Tail(log);
}

TEST(SinglePlayerRoadRunTest, AQuickBattleFightsTheMapsOwnForces) {
    testsupport::ScopedTempDir dir;
    LinkGameFolder();
    const std::string script = std::string("wait screen MainMenu 120000\n") + kSinglePlayer +
                               "wait screen SinglePlayer 20000\n" + kQuickBattle +
                               "wait screen SingleQuickBattle 20000\n" + "after 300 " + kQuickSecondMap + "after 300 " +
                               kForward + "wait log unidades, 120000\nafter 2000 quit\n";
    std::string log;
    ASSERT_EQ(RunScript(script, &log), 0) << Tail(log);
    EXPECT_NE(log.find("Mapa 1 cargado"), std::string::npos) << Tail(log);
    // Map 1 sets nation 5 against nation 4 and names no battle-info file.
    EXPECT_FALSE(std::filesystem::exists("MainMenu/battleInfo.rts"));
    EXPECT_GT(UnitsMade(log), 0) << Tail(log);
    EXPECT_GT(NumberAfter(log, "ejercito 5: "), 0) << Tail(log);
    EXPECT_GT(NumberAfter(log, "ejercito 4: "), 0) << Tail(log);
}

}  // namespace singleroadtest
