// zrhab-mapgen's tactical files of the default map, as the build writes them: a zone id per cell,
// zones that meet only through their choke points, connections that stand on their choke point
// beside their zone, a bridge over the river, and towns in game zones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// One link of a choke point, read from the XML: the game zone it leads to and the cell it stands
// on.
struct T_Connection {
    int zone = 0, x = 0, z = 0;
};

// Collects each name="value" pair of a tag's text; a repeated name keeps its last value. Callers
// read the map with [], so a missing attribute comes back as an empty string, on which std::stoi
// throws and the test fails.
std::map<std::string, std::string> Attributes(const std::string& text) {
    std::map<std::string, std::string> out;
    static const std::regex attribute("(\\w+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it)
        out[(*it)[1]] = (*it)[2];
    return out;
}

// Ids 2 to 59 are game zones and 60 to 255 choke points; 0 and 1 are neither, so the neighbour
// scan passes over them.
bool IsGame(int zone) { return zone >= 2 && zone <= 59; }

TEST(MapGenTactical, TheDefaultMapsZonesMeetOnlyThroughTheirChokePoints) {
    testsupport::ScopedTempDir dir;
    const auto r = tooltest::RunToolProgram(ZRHAB_MAPGEN, {"--map", "0", "--texels", "8", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path folder = fs::path("out") / "RTS" / "Maps" / "map_000";
    const std::string raw = testsupport::ReadFile(folder / "TerrainTacticalData.raw");
    constexpr int n = 1024;
    // The exact size keeps zoneAt in bounds for x and z from 0 to 1023, since it checks no range
    // itself.
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(n) * n);
    // The file stores one run of 1024 bytes per x, so cell (3, 5) is byte 3 * 1024 + 5 = 3077.
    // Without the unsigned char cast, ids above 127 could turn negative.
    auto zoneAt = [&](int x, int z) { return static_cast<int>(static_cast<unsigned char>(raw[static_cast<std::size_t>(x) * n + z])); };

    // Choke point id -> type and connections, in file order.
    const std::string xml = testsupport::ReadFile(folder / "TerrainTacticalData.xml");
    std::map<int, std::string> types;
    std::map<int, std::vector<T_Connection>> connections;
    // Connections belong to the choke point tag read last; -1 makes one that comes before any
    // choke point fail.
    int current = -1;
    static const std::regex element("<(ChokePoint|ZoneConnection)([^>]*)>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
        auto a = Attributes((*it)[2]);
        if ((*it)[1] == "ChokePoint") {
            current = std::stoi(a["ID"]);
            // emplace refuses an id already present, so a choke point listed twice fails here.
            EXPECT_TRUE(types.emplace(current, a["Type"]).second) << current;
            EXPECT_GE(current, 60);
            EXPECT_LE(current, 255);
            EXPECT_TRUE(a["Type"] == "PASS_ZONE" || a["Type"] == "APPROACH_AVENUE" || a["Type"] == "BRIDGE") << a["Type"];
        } else {
            ASSERT_GE(current, 60);
            connections[current].push_back({std::stoi(a["ZoneID"]), std::stoi(a["CenterX"]), std::stoi(a["CenterZ"])});
        }
    }
    ASSERT_FALSE(types.empty());
    // An id the XML does not list gets an empty list from [], so the answer is false.
    auto connects = [&](int choke, int zone) {
        for (const T_Connection& c : connections[choke])
            if (c.zone == zone) return true;
        return false;
    };

    std::set<int> games, passes;
    int meetings = 0;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            const int a = zoneAt(x, z);
            if (IsGame(a)) games.insert(a);
            if (a >= 60) passes.insert(a);
            if (a < 2) continue;
            // Half of the eight directions is enough, as the neighbour's own turn covers the
            // opposite ones: (5,5) and (4,5) are compared once, from (4,5) with step {1, 0}.
            for (const auto& d : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
                const int i = x + d.first, j = z + d.second;
                if (i < 0 || j < 0 || i >= n || j >= n) continue;
                const int b = zoneAt(i, j);
                if (b < 2 || b == a) continue;
                ++meetings;
                ASSERT_FALSE(IsGame(a) && IsGame(b)) << "zones " << a << " and " << b << " meet at " << x << "," << z;
                // Either cell of a pair may be the scanned one, so both orders are tested. Two
                // touching choke points count as a meeting but need no connection.
                if (IsGame(a) && b >= 60) { ASSERT_TRUE(connects(b, a)) << b << " does not lead to " << a; }
                if (IsGame(b) && a >= 60) { ASSERT_TRUE(connects(a, b)) << a << " does not lead to " << b; }
            }
        }
    // Without a single meeting, the assertions in the scan would pass having tested nothing.
    EXPECT_GT(meetings, 0);
    EXPECT_GE(games.size(), 4u);
    // Every choke point has its cells; every connection stands on them, beside its zone.
    for (const auto& [id, type] : types) {
        EXPECT_TRUE(passes.count(id)) << id;
        ASSERT_FALSE(connections[id].empty()) << id;
        for (const T_Connection& c : connections[id]) {
            EXPECT_TRUE(games.count(c.zone)) << id << " -> " << c.zone;
            EXPECT_EQ(zoneAt(c.x, c.z), id);
            bool beside = false;
            for (int i = c.x - 1; i <= c.x + 1; ++i)
                for (int j = c.z - 1; j <= c.z + 1; ++j) beside = beside || zoneAt(i, j) == c.zone;
            EXPECT_TRUE(beside) << id << " -> " << c.zone << " at " << c.x << "," << c.z;
        }
    }
    // The reverse of the check above: an id painted in the cells must also be listed in the XML.
    for (int id : passes) EXPECT_TRUE(types.count(id)) << id;
    // The river's bridge is a choke point of its own.
    int bridges = 0;
    for (const auto& [id, type] : types) bridges += type == "BRIDGE" ? 1 : 0;
    EXPECT_EQ(bridges, 1);

    // Towns: populated game zones of the grid, each with its clusters, the largest first.
    const std::string towns = testsupport::ReadFile(folder / "TownData.xml");
    static const std::regex town("<(PopulatedZone|Cluster)([^>]*)>");
    int zone = -1, clusters = 0, lastSize = 0;
    for (auto it = std::sregex_iterator(towns.begin(), towns.end(), town); it != std::sregex_iterator(); ++it) {
        auto a = Attributes((*it)[2]);
        if ((*it)[1] == "PopulatedZone") {
            zone = std::stoi(a["ID"]);
            EXPECT_TRUE(games.count(zone)) << zone;
            // Larger than the sizes expected, so a new zone's first cluster is not compared with
            // the previous zone's last. Within a zone, 5, 3, 3 passes and 3, 5 fails.
            lastSize = 1 << 30;
        } else {
            ASSERT_NE(zone, -1);
            const int size = std::stoi(a["Size"]);
            EXPECT_GE(size, 1);
            EXPECT_LE(size, lastSize);
            lastSize = size;
            ++clusters;
        }
    }
    EXPECT_GE(clusters, 1);
}

}  // namespace
