// zrhab-mapgen's scenery in "Objects.fld": a village with a windmill, a walled farmyard closed all
// round, fences and sandbags, two control points apart and, on a coast map, a bridge over a river; every
// piece but the bridge on free, dry, gentle ground inside the battle's frame; CR LF line ends; the
// nation file's counts agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// One record of Objects.fld. The members are grouped by type, not in file order: in the file x
// stands between model and fixed, and y, z and heading follow fixed.
struct T_SceneryLine {
    int kind = 0, type = 0, model = 0, fixed = 0, snap = 0;
    float x = 0, y = 0, z = 0, heading = 0;
};

// A square height grid of size by size samples. The row index runs along x and the column along z,
// and one sample step is 0.02 units of height, so a sample of 500 is a height of 10.
struct T_SceneryMap {
    int size = 0, water = 0;
    std::vector<std::uint16_t> samples;
    // Ground height between samples, taken from the two flat triangles each cell is split into.
    // Indexes are clamped, so points beyond the edge read the border sample, but samples must hold
    // size * size values because nothing here checks that.
    float Height(float x, float z) const {
        auto at = [&](int r, int c) {
            r = std::clamp(r, 0, size - 1);
            c = std::clamp(c, 0, size - 1);
            return samples[static_cast<std::size_t>(r) * size + c] * 0.02f;
        };
        const int r = static_cast<int>(std::floor(x)), c = static_cast<int>(std::floor(z));
        const float ax = x - r, az = z - c;
        // The near triangle, measured from corner (r, c). At x 10.25, z 20.25 the fractions add up
        // to 0.5, so this one is used; at 10.75, 20.75 they add up to 1.5 and the far triangle
        // below works back from corner (r + 1, c + 1).
        if (ax + az <= 1.0f) return at(r, c) + ax * (at(r + 1, c) - at(r, c)) + az * (at(r, c + 1) - at(r, c));
        return at(r + 1, c + 1) + (1 - ax) * (at(r, c + 1) - at(r + 1, c + 1)) + (1 - az) * (at(r + 1, c) - at(r + 1, c + 1));
    }
    // The battle's test of a cell: the normal's y over the cell.
    float NormalY(int cx, int cz) const {
        const float x = cx + 0.5f, z = cz + 0.5f;
        // Rise across the whole cell, edge to edge through its centre. The run is 1, so the
        // difference is the slope itself; a result of 0.9 is a slope of about 0.48.
        const float dx = Height(x + 0.5f, z) - Height(x - 0.5f, z);
        const float dz = Height(x, z + 0.5f) - Height(x, z - 0.5f);
        return 1.0f / std::sqrt(dx * dx + 1.0f + dz * dz);
    }
};

// Reads the number after the first occurrence of key, for both the "KEY = n" text and XML
// attributes: quotes or blanks between '=' and the first digit are skipped, and so is a minus
// sign. Gives -1 when the key or a digit is not found.
int SceneryKey(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    const std::size_t digit = text.find_first_of("0123456789", text.find('=', at));
    return digit == std::string::npos ? -1 : std::atoi(text.c_str() + digit);
}

T_SceneryMap ReadSceneryMap(const fs::path& folder) {
    T_SceneryMap map;
    const std::string info = testsupport::ReadFile(folder / "Map.fld");
    map.size = SceneryKey(info, "HMAP_WIDTH");
    map.water = SceneryKey(info, "WATER_HEIGHT");
    const std::string raw = testsupport::ReadFile(folder / "Heightmap.raw");
    map.samples.resize(raw.size() / 2);
    // Samples are 16 bits, low byte first: bytes 34 12 (hex) make 0x1234. The cast to uint8_t
    // comes before the shift because a plain char may be signed, and a byte from 0x80 up would
    // then spread ones over the high bits.
    for (std::size_t i = 0; i < map.samples.size(); ++i)
        map.samples[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                                    (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
    return map;
}

// Parses the count line and the records after it. The checks are EXPECT and not ASSERT because a
// fatal gtest assertion can't be used in a function that returns a value.
std::vector<T_SceneryLine> ReadSceneryLines(const std::string& text) {
    std::vector<T_SceneryLine> lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line end without CR at " << i;
        }
    const int count = std::atoi(text.c_str());
    std::size_t at = text.find("\r\n");
    // The second condition ends the loop at the file's closing CR LF, which would otherwise give
    // one empty record.
    while (at != std::string::npos && at + 2 < text.size()) {
        const std::size_t begin = at + 2;
        at = text.find("\r\n", begin);
        const std::string line = text.substr(begin, at - begin);
        T_SceneryLine l;
        EXPECT_EQ(std::sscanf(line.c_str(), "%d %d %d %f %d %f %f %f %d", &l.kind, &l.type, &l.model, &l.x, &l.fixed,
                              &l.y, &l.z, &l.heading, &l.snap),
                  9)
            << line;
        lines.push_back(l);
    }
    EXPECT_EQ(static_cast<int>(lines.size()), count);
    return lines;
}

// The cells a wall, fence or gateway section covers: 4 along its x, one across.
std::vector<std::pair<int, int>> SectionCells(const T_SceneryLine& l) {
    // The four cells are centred on the piece: at x 200 the sample points are 198.5 to 201.5, so
    // cells 198 to 201. A heading other than a quarter turn (half pi) counts as lying along x.
    std::vector<std::pair<int, int>> cells;
    const bool quarter = std::fabs(l.heading - 1.5708f) < 0.01f;
    for (int k = -2; k < 2; ++k) {
        if (quarter) cells.emplace_back(static_cast<int>(std::floor(l.x)), static_cast<int>(std::floor(l.z + k + 0.5f)));
        else cells.emplace_back(static_cast<int>(std::floor(l.x + k + 0.5f)), static_cast<int>(std::floor(l.z)));
    }
    return cells;
}

}  // namespace

TEST(MapGenScenery, VillageFarmyardFencesAndRiver) {
    testsupport::ScopedTempDir dir;
    const fs::path trees = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Trees";
    const auto r = tooltest::RunToolProgram(
        ZRHAB_MAPGEN, {"--map", "150", "--map", "1", "--texels", "8", "--trees", trees.string(), "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const int number : {150, 1}) {
        SCOPED_TRACE(number);
        char name[16];
        std::snprintf(name, sizeof name, "map_%03d", number);
        const fs::path folder = fs::path("out") / "RTS" / "Maps" / name;
        const T_SceneryMap map = ReadSceneryMap(folder);
        // Fatal, since Height indexes samples by size without looking at how many there are.
        ASSERT_EQ(map.samples.size(), static_cast<std::size_t>(map.size) * map.size);
        const std::vector<T_SceneryLine> lines = ReadSceneryLines(testsupport::ReadFile(folder / "Objects.fld"));

        int houses = 0, windmills = 0, barns = 0, walls = 0, gateways = 0, fences = 0, sandbags = 0, controls = 0,
            bridges = 0, buildings = 0, elements = 0, treeCount = 0;
        // wallCells feeds the fill of the yard, taken the check of the trees. Bridges and trees
        // leave the loop early and enter neither.
        std::set<std::pair<int, int>> wallCells, taken;
        for (const T_SceneryLine& l : lines) {
            // The companies' soldiers (kind 0) have a test of their own.
            if (l.kind == 0) continue;
            EXPECT_EQ(l.kind, 1);
            if (l.type == 2) {
                ++treeCount;
                continue;
            }
            if (l.type == 0) {
                ++buildings;
                houses += l.model == 0 || l.model == 1 || l.model == 5;
                windmills += l.model == 3;
                barns += l.model == 2;
            } else if (l.type == 1) {
                ++elements;
                walls += l.model == 0;
                gateways += l.model == 6;
                fences += l.model == 2;
                sandbags += l.model == 3;
                // The gateway's cells count as wall, so the yard must be closed with its gateway
                // included.
                if (l.model == 0 || l.model == 6)
                    for (const auto& c : SectionCells(l)) wallCells.insert(c);
            } else if (l.type == 8) {
                controls += l.model == 0;
            } else if (l.type == 9) {
                ++elements;
                ++bridges;
                EXPECT_EQ(l.model, 1);
                EXPECT_EQ(l.fixed, 1);
                // Over deep water, its two ends on land.
                EXPECT_LT(map.Height(l.x, l.z), map.water - 1.0f);
                const bool acrossZ = std::fabs(l.heading - 1.5708f) < 0.01f;
                for (const float end : {-12.0f, 12.0f}) {
                    const float ex = acrossZ ? l.x : l.x + end, ez = acrossZ ? l.z + end : l.z;
                    EXPECT_GT(map.Height(ex, ez), static_cast<float>(map.water)) << ex << " " << ez;
                    EXPECT_NEAR(map.Height(ex, ez), l.y, 1.0f);
                }
                // A bridge stands over water and is fixed, so it must skip the ground checks
                // below.
                continue;
            }
            // Free, dry, gentle ground inside the battle's frame.
            const int cx = static_cast<int>(l.x), cz = static_cast<int>(l.z);
            // Both limits leave the same margin: with size 512 the cells allowed are 150 to 361,
            // 150 free on each side.
            EXPECT_GE(cx, 150);
            EXPECT_LE(cx, map.size - 151);
            EXPECT_GE(cz, 150);
            EXPECT_LE(cz, map.size - 151);
            EXPECT_GE(map.NormalY(cx, cz), 0.9f) << l.x << " " << l.z;
            if (map.water > 0) {
                EXPECT_GT(map.Height(l.x, l.z), map.water + 0.9f) << l.x << " " << l.z;
            }
            EXPECT_EQ(l.fixed, 0);
            taken.insert({cx, cz});
        }
        EXPECT_GE(houses, 3);
        EXPECT_EQ(windmills, 1);
        EXPECT_EQ(gateways, 1);
        EXPECT_GE(barns, 1);
        EXPECT_GE(walls, 20);
        EXPECT_GE(fences, 3);
        EXPECT_GE(sandbags, 1);
        EXPECT_EQ(controls, 2) << "two control points";
        EXPECT_EQ(bridges, number == 150 ? 1 : 0);
        EXPECT_GT(treeCount, 20);

        // The yard is closed: from outside its walls, an eight-way fill never reaches its middle.
        ASSERT_FALSE(wallCells.empty());
        // The fill runs in the walls' bounding box widened by one cell on each side. Its start
        // corner lies in that outer ring, so it is never a wall cell and the ring leads round the
        // whole yard.
        int x0 = 1 << 30, x1 = -1, z0 = 1 << 30, z1 = -1;
        for (const auto& [x, z] : wallCells) x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
        std::set<std::pair<int, int>> reached{{x0 - 1, z0 - 1}};
        std::deque<std::pair<int, int>> queue{{x0 - 1, z0 - 1}};
        while (!queue.empty()) {
            const auto [x, z] = queue.front();
            queue.pop_front();
            // Diagonal steps count too, so two wall cells touching only at a corner leak, and the
            // walls must join edge to edge.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const std::pair<int, int> next{x + dx, z + dz};
                    if (next.first < x0 - 1 || next.first > x1 + 1 || next.second < z0 - 1 || next.second > z1 + 1) continue;
                    // A cell is marked when it is queued, so it enters the queue at most once and
                    // the fill ends.
                    if (wallCells.count(next) || !reached.insert(next).second) continue;
                    queue.push_back(next);
                }
        }
        EXPECT_EQ(reached.count({(x0 + x1) / 2, (z0 + z1) / 2}), 0u) << "the yard's inside is reachable";
        EXPECT_EQ(reached.count({x0 + 1, z0 + 1}), 0u);

        // No tree on a piece of scenery's cell.
        for (const T_SceneryLine& l : lines)
            if (l.kind == 1 && l.type == 2) {
                // Needs taken complete, hence a second pass: a tree may come before a building in
                // the file. Only the cell of a piece's position is compared, not its whole extent.
                EXPECT_EQ(taken.count({static_cast<int>(l.x), static_cast<int>(l.z)}), 0u) << l.x << " " << l.z;
            }

        // The nation file announces the same counts.
        const std::string nations = testsupport::ReadFile(folder / "RTSInitialNations.xml");
        // Elements here are type 1 pieces plus bridges; control points are in none of the three
        // counts.
        EXPECT_EQ(SceneryKey(nations, "buildings="), buildings) << nations;
        EXPECT_EQ(SceneryKey(nations, "scenario_elements="), elements) << nations;
        EXPECT_EQ(SceneryKey(nations, "trees="), treeCount) << nations;
    }
}

// The first map, where battles start straight from the menu: two control points, far apart.
TEST(MapGenScenery, TheFirstMapHasTwoControlPointsApart) {
    testsupport::ScopedTempDir dir;
    const auto r = tooltest::RunToolProgram(ZRHAB_MAPGEN, {"--map", "0", "--texels", "8", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path folder = fs::path("out") / "RTS" / "Maps" / "map_000";
    std::vector<T_SceneryLine> controls;
    for (const T_SceneryLine& l : ReadSceneryLines(testsupport::ReadFile(folder / "Objects.fld")))
        if (l.kind == 1 && l.type == 8) controls.push_back(l);
    // Fatal, because both entries are indexed next.
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].model, 0);
    EXPECT_EQ(controls[1].model, 0);
    // Distance on the ground plane, height left out: 30 apart on both axes gives about 42.4 and
    // passes.
    EXPECT_GE(std::hypot(controls[0].x - controls[1].x, controls[0].z - controls[1].z), 40.0f);
}
