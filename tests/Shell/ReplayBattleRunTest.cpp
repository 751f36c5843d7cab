// The same battle replays the same: the built game started twice, each in its own folder, on the
// map's battle with a fixed battle seed and a fixed frame step, the same scripted player at
// sixteen times the speed for thirty seconds of the battle's clock: both end with the same tally
// and the same state hash, whatever the machine's load did to the frames. And in one process: the
// game started once plays the map's quick battle from the menus, gives it up through the pause box
// at the same moment of its clock, goes back to the menus and plays it again, to the same end. A
// campaign started twice from the same seed and frame step, ten turns ended by the player's button,
// logs the same campaign state hash at the end of every computer turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

// The text of the first line holding `head`, from it to the end of the line; empty when none.
std::string LineFrom(const std::string& log, const std::string& head) {
    const std::size_t at = log.find(head);
    if (at == std::string::npos) return std::string();
    return log.substr(at, log.find('\n', at) - at);
}

struct Played {
    int code = -1;
    std::string log, tally, hash;
};

Played PlayIn(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // A small picture without grass, clouds, bloom, trees or shadows: the battle is what counts.
    BattleFolder({{"EXECUTION_TIME", "1000000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"RTS_RESX", "320"},
                  {"RTS_RESY", "240"}, {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"},
                  {"RENDER_TREES", "0"}, {"RENDER_SHADOWMAPS", "0"}, {"BATTLE_SEED", "1941"}, {"FIXED_FRAME_MS", "50"}});
    Played played;
    played.code = RunScripted({"battle", "speed:16", "fight:30000", "quit"});
    played.log = testsupport::ReadFile("AppLog.txt");
    played.tally = LineFrom(played.log, "Balance de la batalla: ");
    played.hash = LineFrom(played.log, "Battle state hash: ");
    std::filesystem::current_path(back);
    return played;
}

// The text after `head` on every line holding it, in the log's order.
std::vector<std::string> EveryLineFrom(const std::string& log, const std::string& head) {
    std::vector<std::string> lines;
    for (std::size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + head.size()))
        lines.push_back(log.substr(at, log.find('\n', at) - at));
    return lines;
}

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

// From the main menu into the quick battle on map 1, twenty seconds of its clock, then given up
// through the pause box's "yes"; it waits for the end's tally.
std::string QuickBattleGivenUp() {
    return "after 300 click 0.5 0.3125\n"  // main menu: single player
           "wait screen SinglePlayer 20000\n"
           "after 300 click 0.5 0.5\n"  // quick battle
           "wait screen SingleQuickBattle 20000\n"
           "after 300 click 0.1413 0.3217\n"  // map 1
           "after 300 click 0.9375 0.8108\n"  // forward
           "wait log \"unidades,\" 300000\n"
           "wait ms 20000\n"
           "repeat\n"
           "key ESCAPE\n"
           "until log \"The pause box opens\" 20000\n"
           "wait log \"The pause box is shown\" 10000\n"
           "repeat\n"
           "click 0.422 0.429\n"
           "until log \"The battle ends\" 10000\n"
           "wait log \"Battle state hash\" 60000\n";
}

TEST(ReplayBattleRunTest, TheSameBattlePlayedTwiceInOneRunOfTheGameEndsTheSame) {
    testsupport::ScopedTempDir dir;
    LinkGameFolder();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "2"}, {"EXECUTION_TIME", "100000000"}, {"INPUT_SCRIPT", "\"road.txt\""},
                                       {"RTS_RESX", "320"}, {"RTS_RESY", "240"}, {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"},
                                       {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_TREES", "0"}, {"RENDER_SHADOWMAPS", "0"},
                                       {"BATTLE_SEED", "1941"}, {"FIXED_FRAME_MS", "50"}}));
    testsupport::WriteFile("road.txt", "wait screen MainMenu 120000\n" + QuickBattleGivenUp() + "wait screen MainMenu 120000\n" +
                                           QuickBattleGivenUp() + "wait ms 2000\nquit\n");
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(code, 0) << tail;
    EXPECT_EQ(EveryLineFrom(log, "Semilla de la batalla 1941").size(), 2u) << tail;
    const std::vector<std::string> tallies = EveryLineFrom(log, "Balance de la batalla: ");
    const std::vector<std::string> hashes = EveryLineFrom(log, "Battle state hash: ");
    ASSERT_EQ(tallies.size(), 2u) << tail;
    ASSERT_EQ(hashes.size(), 2u) << tail;
    EXPECT_EQ(tallies[0], tallies[1]);
    EXPECT_EQ(hashes[0], hashes[1]);
    std::printf("%s\n%s\n%s\n", tallies[0].c_str(), hashes[0].c_str(), hashes[1].c_str());
}

TEST(ReplayBattleRunTest, TwoRunsWithTheSameSeedAndFrameStepEndWithTheSameTallyAndStateHash) {
    testsupport::ScopedTempDir dir;
    const Played first = PlayIn(dir.Path() / "first");
    const Played second = PlayIn(dir.Path() / "second");
    for (const Played* run : {&first, &second}) {
        EXPECT_EQ(run->code, 0);
        EXPECT_EQ(run->log.find("ScriptedPlayer : timed out"), std::string::npos) << run->log;
        EXPECT_NE(run->log.find("Fixed frame step: 50 ms a frame turn"), std::string::npos) << run->log;
        EXPECT_NE(run->log.find("Semilla de la batalla 1941"), std::string::npos) << run->log;
        ASSERT_FALSE(run->tally.empty()) << run->log;
        ASSERT_FALSE(run->hash.empty()) << run->log;
    }
    EXPECT_EQ(first.tally, second.tally);
    EXPECT_EQ(first.hash, second.hash);
    std::printf("%s\n%s\n", first.tally.c_str(), first.hash.c_str());
}

// Ten turns of a campaign started by the configuration, each ended by the info panel's end-turn
// button; the first end of turn is hurried by the turn-pass button. The hashes of the ten ends.
std::vector<std::string> TenTurnsIn(const std::filesystem::path& folder, std::string* log) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    LinkGameFolder();
    std::string script = "wait log \"el globo se dibuja\" 180000\n";
    for (int turn = 0; turn < 10; ++turn) {
        script += "after 1500 close windows\nafter 2500 click 0.605 0.898\n";
        script += "wait log \"The player ends turn " + std::to_string(turn) + "\" 20000\n";
        if (turn == 0) script += "after 1000 click 0.03 0.95\nafter 700 click 0.03 0.95\n";
        script += "wait log \"The player's turn " + std::to_string(turn + 1) + " begins\" 900000\n";
    }
    script += "after 1000 quit\n";
    testsupport::WriteFile("turns.txt", script);
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "100000000"}, {"CAMPAIGN_SEED", "1939"},
                                       {"FIXED_FRAME_MS", "50"}, {"INPUT_SCRIPT", "\"turns.txt\""}}));
    const int code = RunGame("stderr.txt");
    *log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0) << log->substr(log->size() > 6000 ? log->size() - 6000 : 0);
    std::filesystem::current_path(back);
    return EveryLineFrom(*log, "Campaign state hash: ");
}

TEST(ReplayCampaignRunTest, TwoCampaignsFromTheSameSeedLogTheSameStateHashAtEveryTurnsEnd) {
    testsupport::ScopedTempDir dir;
    std::string firstLog, secondLog;
    const std::vector<std::string> first = TenTurnsIn(dir.Path() / "first", &firstLog);
    const std::vector<std::string> second = TenTurnsIn(dir.Path() / "second", &secondLog);
    EXPECT_NE(firstLog.find("Campaign seed: 1939"), std::string::npos);
    ASSERT_EQ(first.size(), 10u) << firstLog.substr(firstLog.size() > 6000 ? firstLog.size() - 6000 : 0);
    ASSERT_EQ(second.size(), 10u) << secondLog.substr(secondLog.size() > 6000 ? secondLog.size() - 6000 : 0);
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        EXPECT_EQ(first[turn], second[turn]) << "turn " << turn + 1;
        std::printf("%s | %s\n", first[turn].c_str(), second[turn].c_str());
    }
}

}  // namespace
