// The set-up screens' battle maps as zrhab-mapgen makes them: its copy of the catalogue agrees with
// the menus' own, it ships every catalogue map (and 150), each map's forces belong to its row's two
// nations, and each map's preview is drawn from its heights, with water where they are under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Menus/SinglePlayer/BattleMapCatalogue.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tools/MapGen/BattleMaps.h"

namespace fs = std::filesystem;

namespace cataloguetest {

tooltest::T_ToolResult RunMapGen(const std::vector<std::string>& args) {
    return tooltest::RunToolProgram(ZRHAB_MAPGEN, args);
}

fs::path MapFolder(const fs::path& out, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "map_%03d", number);
    return out / "RTS" / "Maps" / name;
}

fs::path PreviewPath(const fs::path& out, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "map%03d.dds", number);
    return out / "MainMenu" / "Textures" / name;
}

// Level 0 as B, G, R, A bytes, width * height * 4.
std::vector<std::uint8_t> Texels(const fs::path& path, Platform::ImageData* image) {
    const std::string bytes = testsupport::ReadFile(path);
    std::string detail;
    EXPECT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), *image, nullptr, &detail),
              Platform::ImageResult::Ok)
        << path << ": " << detail;
    Platform::ImageData plain = *image;
    if (Platform::IsDxtFormat(image->format)) {
        EXPECT_EQ(Platform::DecodeDxt(*image, plain), Platform::ImageResult::Ok);
    }
    std::vector<std::uint8_t> out;
    if (plain.levels.empty()) return out;
    const auto& level = plain.levels[0];
    for (std::uint32_t y = 0; y < plain.height; ++y)
        out.insert(out.end(), level.bytes.begin() + static_cast<std::ptrdiff_t>(y * level.rowPitch),
                   level.bytes.begin() + static_cast<std::ptrdiff_t>(y * level.rowPitch + plain.width * 4));
    return out;
}

int Key(const std::string& text, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(key + "\\s*=\\s*\"?(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

}  // namespace cataloguetest

// The tools cannot link the menus, so they keep a copy of the catalogue: it is the same, row by row.
TEST(MapGenCatalogue, TheToolsCopyOfTheCatalogueIsTheMenus) {
    ASSERT_EQ(mapgen::kCatalogueMaps.size(), GameMenu::kBattleMaps.size());
    for (std::size_t i = 0; i < GameMenu::kBattleMaps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mapgen::kCatalogueMaps[i].number, GameMenu::kBattleMaps[i].mapId);
        EXPECT_EQ(mapgen::kCatalogueMaps[i].playerNation, GameMenu::kBattleMaps[i].playerNation);
        EXPECT_EQ(mapgen::kCatalogueMaps[i].enemyNation, GameMenu::kBattleMaps[i].enemyNation);
        EXPECT_NE(mapgen::kCatalogueMaps[i].playerNation, mapgen::kCatalogueMaps[i].enemyNation);
    }
}

// The tool ships every catalogue map and 150, nothing else, and the pack layout packs exactly those.
TEST(MapGenCatalogue, EveryCatalogueMapIsShippedAndPacked) {
    const auto r = cataloguetest::RunMapGen({"--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<int> listed;
    std::istringstream lines(r.out);
    int number = 0, size = 0, water = 0;
    std::string environment;
    while (lines >> number >> environment >> size >> water) {
        listed.insert(number);
        EXPECT_EQ(size, number == 0 ? 1025 : 513) << number;
    }
    std::set<int> expected = {150};
    for (const GameMenu::TBattleMapEntry& row : GameMenu::kBattleMaps) expected.insert(row.mapId);
    EXPECT_EQ(listed, expected);

    const std::string layout = testsupport::ReadFile(fs::path(ZRHAB_SOURCE_DIR) / "tools" / "pack-layout.txt");
    std::set<int> packed;
    const std::regex rule(R"((^|\n)(\d+)\s+map_(\d{3})\.dat\s+RTS/Maps/map_(\d{3})\s*(?=\n|$))");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), rule); it != std::sregex_iterator(); ++it) {
        const int n = std::stoi((*it)[3]);
        EXPECT_EQ(std::stoi((*it)[4]), n);
        EXPECT_EQ(std::stoi((*it)[2]), 43 + n) << "map " << n << " is read with slot 43 + n";
        packed.insert(n);
    }
    EXPECT_EQ(packed, expected);
}

// A small map of a catalogue row: the force near start point 0 is the player's nation, the other
// the enemy's, and the nation file names those two, at war, with their line counts.
TEST(MapGenCatalogue, ASmallCatalogueMapBringsItsTwoNationsForces) {
    for (const int number : {131, 22, 1}) {
        SCOPED_TRACE(number);
        testsupport::ScopedTempDir dir;
        const mapgen::T_CatalogueMap* row = mapgen::FindCatalogueMap(number);
        ASSERT_NE(row, nullptr);
        const auto r = cataloguetest::RunMapGen({"--map", std::to_string(number), "--size", "33", "--texels", "8", "--out", "out"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string objects = testsupport::ReadFile(cataloguetest::MapFolder("out", number) / "Objects.fld");
        std::map<int, int> lines;  // nation -> unit lines
        std::map<int, std::set<int>> models;
        const std::regex unit("(^|\n)0 0 (\\d+) ");
        for (auto it = std::sregex_iterator(objects.begin(), objects.end(), unit); it != std::sregex_iterator(); ++it) {
            const int model = std::stoi((*it)[2]);
            // A coast's ships are shared models; they count with the first nation.
            if (model >= 800) {
                ++lines[row->playerNation];
                continue;
            }
            ++lines[model / 100];
            models[model / 100].insert(model % 100);
        }
        ASSERT_EQ(lines.size(), 2u) << objects;
        ASSERT_EQ(lines.count(row->playerNation), 1u);
        ASSERT_EQ(lines.count(row->enemyNation), 1u);
        // Both bring riflemen and fighters; only the second brings bombers.
        for (const int nation : {row->playerNation, row->enemyNation}) {
            EXPECT_TRUE(models[nation].count(0)) << nation;
            EXPECT_TRUE(models[nation].count(7)) << nation;
        }
        EXPECT_FALSE(models[row->playerNation].count(8));
        EXPECT_TRUE(models[row->enemyNation].count(8));

        const std::string nations = testsupport::ReadFile(cataloguetest::MapFolder("out", number) / "RTSInitialNations.xml");
        const std::regex faction("<faction id=\"(\\d+)\" numUnits=\"(\\d+)\"/>");
        std::vector<std::pair<int, int>> factions;
        for (auto it = std::sregex_iterator(nations.begin(), nations.end(), faction); it != std::sregex_iterator(); ++it)
            factions.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
        EXPECT_EQ(factions, (std::vector<std::pair<int, int>>{{row->playerNation, lines[row->playerNation]},
                                                              {row->enemyNation, lines[row->enemyNation]}}))
            << nations;
        char relation[96];
        std::snprintf(relation, sizeof relation, "<relation idNacion1=\"%d\" idNacion2=\"%d\" relation_status=\"3\"/>",
                      row->playerNation, row->enemyNation);
        EXPECT_NE(nations.find(relation), std::string::npos) << nations;
    }
}

// The preview of a small coast map: 256 texels a side, blue where the heights lie under the water
// and not where they stand clear of it, shaded by the hills, and the same bytes on a second run.
TEST(MapGenCatalogue, ThePreviewShowsTheWaterWhereTheHeightsAreUnderIt) {
    testsupport::ScopedTempDir dir;
    for (const int number : {0, 104, 200}) {
        SCOPED_TRACE(number);
        const std::vector<std::string> args = {"--map", std::to_string(number), "--size", "129", "--texels", "8"};
        std::vector<std::string> first = args, second = args;
        first.insert(first.end(), {"--out", "one"});
        second.insert(second.end(), {"--out", "two"});
        ASSERT_EQ(cataloguetest::RunMapGen(first).exitCode, 0);
        ASSERT_EQ(cataloguetest::RunMapGen(second).exitCode, 0);
        const std::string bytes = testsupport::ReadFile(cataloguetest::PreviewPath("one", number));
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, testsupport::ReadFile(cataloguetest::PreviewPath("two", number))) << "the same map, the same preview";

        Platform::ImageData image;
        const std::vector<std::uint8_t> texels = cataloguetest::Texels(cataloguetest::PreviewPath("one", number), &image);
        ASSERT_EQ(image.width, 256u);
        ASSERT_EQ(image.height, 256u);
        ASSERT_EQ(texels.size(), 256u * 256u * 4u);

        const std::string info = testsupport::ReadFile(cataloguetest::MapFolder("one", number) / "Map.fld");
        const int side = cataloguetest::Key(info, "HMAP_WIDTH");
        ASSERT_EQ(side, 129);
        const float water = static_cast<float>(cataloguetest::Key(info, "WATER_HEIGHT"));
        ASSERT_GT(water, 0.0f) << "a coast map";
        const std::string raw = testsupport::ReadFile(cataloguetest::MapFolder("one", number) / "Heightmap.raw");
        ASSERT_EQ(raw.size(), std::size_t(side) * side * 2);
        auto height = [&](int row, int column) {
            const std::size_t at = (std::size_t(row) * side + column) * 2;
            return static_cast<float>(static_cast<std::uint8_t>(raw[at]) | (static_cast<std::uint8_t>(raw[at + 1]) << 8)) *
                   0.02f;
        };
        // Texel (u, v) shows row u, column v, scaled; only texels whose whole neighbourhood is
        // clearly wet or clearly dry are judged (the picture is block-compressed).
        int wet = 0, wetBlue = 0, dry = 0, dryBlue = 0;
        for (int v = 2; v < 254; ++v)
            for (int u = 2; u < 254; ++u) {
                bool allWet = true, allDry = true;
                for (int dv = -2; dv <= 2; ++dv)
                    for (int du = -2; du <= 2; ++du) {
                        const float h = height((u + du) * (side - 1) / 255, (v + dv) * (side - 1) / 255);
                        allWet = allWet && h < water - 1.0f;
                        allDry = allDry && h > water + 1.0f;
                    }
                const std::size_t at = (std::size_t(v) * 256 + u) * 4;
                const int b = texels[at], g = texels[at + 1], red = texels[at + 2];
                // Clearly blue: a snowfield's cool white is not.
                const bool blue = b > red + 60 && b > g + 30;
                if (allWet) ++wet, wetBlue += blue;
                if (allDry) ++dry, dryBlue += blue;
            }
        ASSERT_GT(wet, 2000);
        ASSERT_GT(dry, 2000);
        EXPECT_GT(wetBlue, wet * 98 / 100);
        EXPECT_LT(dryBlue, dry / 50);

        // The hills are shaded: dry texels are not all one brightness.
        std::set<int> brightness;
        for (std::size_t i = 0; i < texels.size(); i += 4) brightness.insert((texels[i] + texels[i + 1] + texels[i + 2]) / 12);
        EXPECT_GT(brightness.size(), 8u);
    }
}
