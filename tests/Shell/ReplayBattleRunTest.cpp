// The same battle replays the same: the built game started twice, each in its own folder, on the
// map's battle with a fixed battle seed and a fixed frame step, the same scripted player at
// sixteen times the speed for thirty seconds of the battle's clock: both end with the same tally
// and the same state hash, whatever the machine's load did to the frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
