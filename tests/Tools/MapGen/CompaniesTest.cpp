// zrhab-mapgen's forces in "Objects.fld": for the map's two nations (its catalogue row's player and
// enemy nations; 0 and 3 on a map the catalogue does not name) twenty riflemen, five
// machine-gunners, three snipers and two mortar teams in rows near their start points (0 and 1),
// each on his own free, dry, gentle cell clear of the scenery, facing the other force; behind them
// two tanks, a lorry, an anti-tank gun and a quad flak gun on clear ground; two fighters each and
// two bombers for the second nation at their start points; on the coast map ships 800 and 801 for
// the first nation on the naval points. The nation file announces them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

struct T_CompanyLine {
    int kind = 0, type = 0, model = 0, fixed = 0, snap = 0;
    float x = 0, y = 0, z = 0, heading = 0;
};

std::vector<T_CompanyLine> CompanyLines(const std::string& text) {
    std::vector<T_CompanyLine> lines;
    std::size_t at = text.find("\r\n");
    while (at != std::string::npos && at + 2 < text.size()) {
        const std::size_t begin = at + 2;
        at = text.find("\r\n", begin);
        T_CompanyLine l;
        EXPECT_EQ(std::sscanf(text.substr(begin, at - begin).c_str(), "%d %d %d %f %d %f %f %f %d", &l.kind, &l.type,
                              &l.model, &l.x, &l.fixed, &l.y, &l.z, &l.heading, &l.snap),
                  9);
        lines.push_back(l);
    }
    EXPECT_EQ(static_cast<int>(lines.size()), std::atoi(text.c_str())) << "the count line";
    return lines;
}

// The start points' (x, z) by type.
std::map<int, std::pair<float, float>> CompanyStartPoints(const std::string& text) {
    std::map<int, std::pair<float, float>> points;
    const std::regex start("<StartPoint type=\"(\\d)\" posX=\"([0-9.]+)\" posY=\"[0-9.-]+\" posZ=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), start); it != std::sregex_iterator(); ++it)
        points[std::stoi((*it)[1])] = {std::stof((*it)[2]), std::stof((*it)[3])};
    return points;
}

// The naval points' (x, z) in file order.
std::vector<std::pair<float, float>> CompanyNavalPoints(const std::string& text) {
    std::vector<std::pair<float, float>> points;
    const std::regex naval("<NavalPoint [^>]*posX=\"([0-9.]+)\" posY=\"[0-9.-]+\" posZ=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), naval); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stof((*it)[1]), std::stof((*it)[2]));
    return points;
}

int CompanyKey(const std::string& text, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(key + "=\"(\\d+)\""))) return -1;
    return std::stoi(m[1]);
}

}  // namespace

TEST(MapGenCompanies, TwoForcesFaceEachOtherNearTheirStartPoints) {
    testsupport::ScopedTempDir dir;
    const fs::path trees = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Trees";
    const auto r = tooltest::RunToolProgram(
        ZRHAB_MAPGEN, {"--map", "150", "--map", "1", "--texels", "8", "--trees", trees.string(), "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("60 soldiers, 10 vehicles, 6 aircraft, 2 ships"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("60 soldiers, 10 vehicles, 6 aircraft, 0 ships"), std::string::npos) << r.out;
    // Map 1's row gives nations 5 and 4; 150 has no row.
    const std::map<int, std::pair<int, int>> mapNations = {{150, {0, 3}}, {1, {5, 4}}};
    for (const auto& [number, pair] : mapNations) {
        SCOPED_TRACE(number);
        const bool coast = number == 150;
        const int firstNation = pair.first, secondNation = pair.second;
        char name[16];
        std::snprintf(name, sizeof name, "map_%03d", number);
        const fs::path folder = fs::path("out") / "RTS" / "Maps" / name;
        const std::vector<T_CompanyLine> lines = CompanyLines(testsupport::ReadFile(folder / "Objects.fld"));
        const std::string pointsText = testsupport::ReadFile(folder / "SpecialPoints.xml");
        const auto starts = CompanyStartPoints(pointsText);
        ASSERT_EQ(starts.size(), 4u);
        const auto naval = CompanyNavalPoints(pointsText);
        ASSERT_EQ(naval.size(), coast ? 4u : 0u);

        // Scenery cells (trees may stand beside a soldier; a building or wall may not stand on him).
        std::set<std::pair<int, int>> scenery, taken;
        for (const T_CompanyLine& l : lines)
            if (l.kind == 1 && l.type != 2) scenery.insert({static_cast<int>(l.x), static_cast<int>(l.z)});

        // Per nation: the count of each model within the nation's hundred.
        std::map<int, std::map<int, int>> parts;
        std::vector<int> ships;
        for (const T_CompanyLine& l : lines) {
            if (l.kind != 0) continue;
            EXPECT_EQ(l.type, 0);
            EXPECT_EQ(l.fixed, 0);
            EXPECT_EQ(l.snap, 1);
            const int cx = static_cast<int>(l.x), cz = static_cast<int>(l.z);
            EXPECT_FLOAT_EQ(l.x, cx + 0.5f);
            EXPECT_FLOAT_EQ(l.z, cz + 0.5f);
            if (l.model >= 800) {
                // A ship on its naval point's cell, after the first nation's other units.
                ships.push_back(l.model);
                ASSERT_LT(ships.size(), naval.size() + 1);
                const auto& point = naval[ships.size() - 1];
                EXPECT_EQ(cx, static_cast<int>(point.first));
                EXPECT_EQ(cz, static_cast<int>(point.second));
                EXPECT_FLOAT_EQ(l.y, 12.0f) << "on the water";
                continue;
            }
            const int nation = l.model / 100;
            ASSERT_TRUE(nation == firstNation || nation == secondNation) << l.model;
            EXPECT_TRUE(ships.empty() || nation == secondNation) << "ships come last in the first nation's lines";
            const int model = l.model % 100;
            ++parts[nation][model];
            const auto& own = starts.at(nation == firstNation ? 0 : 1);
            const auto& other = starts.at(nation == firstNation ? 1 : 0);
            const float dx = other.first - own.first, dz = other.second - own.second, d = std::hypot(dx, dz);
            EXPECT_NEAR(std::sin(l.heading), dx / d, 1e-3f);
            EXPECT_NEAR(std::cos(l.heading), dz / d, 1e-3f);
            if (model == 7 || model == 8) {
                // Aircraft stand parked at their start point's cell.
                EXPECT_EQ(cx, static_cast<int>(own.first));
                EXPECT_EQ(cz, static_cast<int>(own.second));
                continue;
            }
            // A soldier on his own cell, a vehicle on clear ground of 7 x 7 cells, near his own start
            // point, facing the other force's.
            const int clear = model == 5 || model == 14 || model == 24 || model == 34 ? 3 : 0;
            for (int x = cx - clear; x <= cx + clear; ++x)
                for (int z = cz - clear; z <= cz + clear; ++z) {
                    EXPECT_TRUE(taken.insert({x, z}).second) << "two units on " << x << "," << z;
                    EXPECT_EQ(scenery.count({x, z}), 0u) << x << "," << z;
                }
            EXPECT_GE(cx, 150);
            EXPECT_LT(cx, 362);
            EXPECT_GE(cz, 150);
            EXPECT_LT(cz, 362);
            EXPECT_LT(std::hypot(l.x - own.first, l.z - own.second), 70.0f) << l.x << " " << l.z;
        }
        const std::map<int, int> first = {{0, 20}, {1, 5}, {21, 2}, {23, 3}, {5, 2}, {14, 1}, {24, 1}, {34, 1}, {7, 2}};
        std::map<int, int> second = first;
        second[8] = 2;
        EXPECT_EQ(parts[firstNation], first);
        EXPECT_EQ(parts[secondNation], second);
        EXPECT_EQ(ships, coast ? std::vector<int>({800, 801}) : std::vector<int>{});

        const std::string nations = testsupport::ReadFile(folder / "RTSInitialNations.xml");
        EXPECT_EQ(CompanyKey(nations, "infantry_units"), 60) << nations;
        EXPECT_EQ(CompanyKey(nations, "vehicle_units"), 10);
        EXPECT_EQ(CompanyKey(nations, "air_units"), 6);
        const std::regex faction("<faction id=\"(\\d)\" numUnits=\"(\\d+)\"/>");
        std::map<int, int> factions;
        for (auto it = std::sregex_iterator(nations.begin(), nations.end(), faction); it != std::sregex_iterator(); ++it)
            factions[std::stoi((*it)[1])] = std::stoi((*it)[2]);
        EXPECT_EQ(factions, (std::map<int, int>{{firstNation, coast ? 39 : 37}, {secondNation, 39}})) << nations;
    }
}
