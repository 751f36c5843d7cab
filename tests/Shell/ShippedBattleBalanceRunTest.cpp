// The shipped battle of map 1 in the built game (interface mode 1, the shipped side and map), headless
// and driven by an input script that only presses Return through the fly-in and hurries the clock:
// the battle ends by itself, every unit the map places belongs to one of the map's two armies, and
// the closing balance is followed by a line per army and unit type whose units and losses add up
// to the army's.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string ShippedBalanceTail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

struct T_ShippedArmy {
    int units = 0, losses = 0;
    long shots = 0;
};

TEST(ShippedBattleBalanceRunTest, TheShippedBattleEndsByItselfAndItsBalanceGivesEachArmyByUnitType) {
    testsupport::ScopedTempDir dir;
    // No deployment: the shipped side (nation 0) is not one of map 1's nations. The clock is
    // doubled five times (test mode) once the battle runs.
    const std::string script =
        "wait log \"Side final ordering\" 600000\n"
        "repeat\n"
        "after 500 key RETURN\n"
        "until log EndFlyIn 120000\n"
        "after 500 key HOME\n"
        "after 300 key MULTIPLY\n"
        "after 300 key MULTIPLY\n"
        "after 300 key MULTIPLY\n"
        "after 300 key MULTIPLY\n"
        "after 300 key MULTIPLY\n"
        "wait log \"The battle ends\" 1500000\n"
        "after 1000 quit\n";
    testsupport::WriteFile("road.txt", script);
    // A small picture without grass, clouds, bloom, trees or shadows: the battle is what is looked at.
    BattleFolder({{"INTERFACE_MODE", "1"}, {"PRUEBAS", "1"}, {"EXECUTION_TIME", "1800000"},
                  {"INPUT_SCRIPT", "\"road.txt\""}, {"RTS_RESX", "320"}, {"RTS_RESY", "240"}, {"RENDER_HIERBA", "0"},
                  {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_TREES", "0"},
                  {"RENDER_SHADOWMAPS", "0"}});
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << ShippedBalanceTail(log);
    EXPECT_NE(log.find("the battle runs at once"), std::string::npos) << ShippedBalanceTail(log);

    static const std::regex ends("The battle ends: degree (-?[0-9]+), winning side (-?[0-9]+)");
    std::smatch end;
    ASSERT_TRUE(std::regex_search(log, end, ends)) << ShippedBalanceTail(log);
    EXPECT_TRUE(std::set<int>({-1, 0, 1}).count(std::stoi(end[2].str()))) << end[0].str();

    // Every unit the map places stands for one of its two nations.
    static const std::regex loaded("LoadMapObjects : ([0-9]+) unidades");
    std::smatch made;
    ASSERT_TRUE(std::regex_search(log, made, loaded)) << ShippedBalanceTail(log);
    EXPECT_EQ(std::stoi(made[1].str()), 76);
    const std::size_t summaryAt = log.find("Balance de la batalla: ");
    ASSERT_NE(summaryAt, std::string::npos) << ShippedBalanceTail(log);
    const std::string summary = log.substr(summaryAt, log.find('\n', summaryAt) - summaryAt);
    static const std::regex armyPart("ejercito ([0-9]+): ([0-9]+) unidades, ([0-9]+) bajas, ([0-9]+) disparos");
    std::map<int, T_ShippedArmy> armies;
    for (std::sregex_iterator it(summary.begin(), summary.end(), armyPart), last; it != last; ++it)
        armies[std::stoi((*it)[1].str())] = {std::stoi((*it)[2].str()), std::stoi((*it)[3].str()), std::stol((*it)[4].str())};
    ASSERT_EQ(armies.size(), 2u) << summary;
    EXPECT_TRUE(armies.count(4) && armies.count(5)) << summary;
    int standing = 0;
    for (const auto& [army, tally] : armies) standing += tally.units;
    EXPECT_EQ(standing, 76) << summary;

    // The lines after it, one per army and unit type, exactly so.
    static const std::regex typeLine(
        "LogBattleTally : Balance de la batalla, ejercito ([0-9]+), ([a-z_0-9]+): ([0-9]+) unidades, ([0-9]+) bajas, "
        "([0-9]+) disparos, ([0-9]+) impactos\r?$");
    static const std::set<std::string> words = {
        "infantry_regular", "sniper", "machinegunner", "mortar", "antitank", "engineer", "medic", "general",
        "antitank_static", "antiaircraft", "antiaircraft_static", "artillery", "tank", "transport", "supply",
        "fighter", "bomber_tactical", "bomber_level"};
    std::map<int, T_ShippedArmy> byTypes;
    std::set<std::pair<int, std::string>> seen;
    std::size_t at = log.find('\n', summaryAt);
    int lines = 0;
    while (at != std::string::npos && at + 1 < log.size()) {
        const std::size_t next = log.find('\n', at + 1);
        const std::string line = log.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        if (line.find("Balance de la batalla, ") == std::string::npos) break;
        std::smatch part;
        ASSERT_TRUE(std::regex_search(line, part, typeLine)) << line;
        ++lines;
        const int army = std::stoi(part[1].str());
        const std::string type = part[2].str();
        EXPECT_TRUE(words.count(type)) << line;
        EXPECT_TRUE(seen.insert({army, type}).second) << "one line per army and type: " << line;
        const int units = std::stoi(part[3].str()), losses = std::stoi(part[4].str());
        const long shots = std::stol(part[5].str()), hits = std::stol(part[6].str());
        EXPECT_GT(units, 0) << line;
        EXPECT_LE(losses, units) << line;
        EXPECT_LE(hits, shots) << line;
        byTypes[army].units += units;
        byTypes[army].losses += losses;
        byTypes[army].shots += shots;
    }
    EXPECT_GE(lines, 2 * 8) << "the soldiers', vehicles', guns' and aircraft's types of both armies";
    for (const auto& [army, tally] : armies) {
        SCOPED_TRACE("army " + std::to_string(army));
        EXPECT_EQ(byTypes[army].units, tally.units);
        EXPECT_EQ(byTypes[army].losses, tally.losses);
        // The types' shots count the bombs released too.
        EXPECT_GE(byTypes[army].shots, tally.shots);
    }
}

}  // namespace
