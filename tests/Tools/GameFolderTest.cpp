// The game folder the build assembled from data/ and from the generators' output: every packed
// file is in its pack with its exact bytes and is not lying loose beside it; the loose files are
// there.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Comun/PackReader.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ZRHAB_SOURCE_DIR) / "data";
const fs::path kGame = fs::path(ZRHAB_BINARY_DIR) / "game";
// The trees the generators wrote, placed by the same rules as data/.
const fs::path kGenerated = fs::path(ZRHAB_BINARY_DIR) / "generated-data";
const char* const kFixedTrees[] = {"media", "models", "unitmodels", "mapdetails", "world", "trees", "renamed", "animdata",
                                   "windows", "unitcards"};

// The generators' trees below the generated folder: the fixed ones and one a battle map
// ("maps/map_NNN", each map made by its own command).
std::vector<std::string> GeneratedTrees() {
    std::vector<std::string> trees(std::begin(kFixedTrees), std::end(kFixedTrees));
    std::vector<std::string> maps;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kGenerated / "maps", ec))
        if (entry.is_directory() && entry.path().filename().string().starts_with("map_"))
            maps.push_back("maps/" + entry.path().filename().string());
    std::sort(maps.begin(), maps.end());
    EXPECT_FALSE(maps.empty()) << "no battle map made";
    trees.insert(trees.end(), maps.begin(), maps.end());
    return trees;
}

struct T_Layout {
    std::map<std::string, std::string> rules;  // data path -> "loose" or the pack's file name
    std::set<std::string> merged;              // data files a generator completes
    std::map<std::string, std::string> renamed;  // data folder -> the game's folder
};

// The path the game knows a data file by.
std::string GamePath(const T_Layout& layout, const std::string& relative) {
    for (const auto& [from, to] : layout.renamed) {
        if (relative.starts_with(from + "/")) return to + relative.substr(from.size());
    }
    return relative;
}

T_Layout ReadLayout() {
    T_Layout layout;
    std::ifstream in(fs::path(ZRHAB_SOURCE_DIR) / "tools" / "pack-layout.txt");
    const std::regex loose(R"(^loose\s+(.+?)\s*$)");
    const std::regex tool(R"(^tool\s+(.+?)\s*$)");
    const std::regex merged(R"(^merged\s+(.+?)\s*$)");
    const std::regex renamed(R"(^renamed\s+(.+?)\s*->\s*(.+?)\s*$)");
    const std::regex packed(R"(^\d+\s+(\S+\.dat)\s+(.+?)\s*$)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos) continue;
        if (std::regex_match(line, m, loose)) {
            layout.rules[m[1]] = "loose";
        } else if (std::regex_match(line, m, merged)) {
            layout.merged.insert(m[1]);
        } else if (std::regex_match(line, m, renamed)) {
            layout.renamed[m[1]] = m[2];
        } else if (std::regex_match(line, m, tool)) {
            layout.rules[m[1]] = "tool";
        } else if (std::regex_match(line, m, packed)) {
            layout.rules[m[2]] = m[1];
        } else {
            ADD_FAILURE() << "unreadable layout line: " << line;
        }
    }
    return layout;
}

// Where a data file goes: the rule of the longest matching path; loose when none matches. A path
// with a "*" in its last part names the files of its folder that fit the pattern.
std::string Destination(const T_Layout& layout, const std::string& relative) {
    std::string best;
    std::string where = "loose";
    for (const auto& [path, target] : layout.rules) {
        const bool matches = path.find('*') != std::string::npos
                                 ? ::fnmatch(path.c_str(), relative.c_str(), FNM_PATHNAME) == 0
                                 : relative == path || relative.starts_with(path + "/");
        if (matches && path.size() > best.size()) {
            best = path;
            where = target;
        }
    }
    return where;
}

std::string GameName(std::string relative) {
    std::transform(relative.begin(), relative.end(), relative.begin(), [](char c) {
        return c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return relative;
}

std::vector<std::string> DataFiles(const fs::path& below, const fs::path& root = kData) {
    std::vector<std::string> files;
    if (!fs::is_directory(below)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(below)) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::map<std::string, std::vector<std::uint8_t>> ReadWholePack(const fs::path& pack) {
    std::map<std::string, std::vector<std::uint8_t>> contents;
    std::vector<T_PackEntry> entries;
    std::string error;
    EXPECT_TRUE(ListPack(pack.c_str(), nullptr, nullptr, &entries, &error)) << pack << ": " << error;
    for (const T_PackEntry& entry : entries) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadPackEntry(pack.c_str(), nullptr, entry, &bytes, &error)) << entry.name << ": " << error;
        contents[entry.name] = bytes;
    }
    return contents;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    const std::string s = testsupport::ReadFile(file);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

TEST(GameFolder, EveryDataFileIsInItsPackOrLooseAndNeverBoth) {
    const T_Layout layout = ReadLayout();
    std::map<std::string, std::map<std::string, fs::path>> expectedPacks;  // pack -> relative path -> source
    for (const std::string& relative : DataFiles(kData)) {
        SCOPED_TRACE(relative);
        const std::string where = Destination(layout, relative);
        if (layout.merged.contains(relative)) {
            // Its generator's output, checked with the generated trees below, stands in its place.
            EXPECT_TRUE(fs::is_regular_file(kGenerated / "world" / relative));
        } else if (const std::string game = GamePath(layout, relative); game != relative) {
            // Its copy under the game's name, checked with the generated trees below.
            EXPECT_EQ(Bytes(kGenerated / "renamed" / game), Bytes(kData / relative));
            EXPECT_FALSE(fs::exists(kGame / relative)) << "placed under its data name";
        } else if (where == "loose") {
            EXPECT_TRUE(fs::is_regular_file(kGame / relative));
        } else if (where == "tool") {
            EXPECT_FALSE(fs::exists(kGame / relative)) << "a build input copied into the game folder";
        } else {
            expectedPacks[where][relative] = kData / relative;
            EXPECT_FALSE(fs::exists(kGame / relative)) << "packed and also loose";
        }
    }
    for (const std::string& tree : GeneratedTrees()) {
        const std::vector<std::string> generated = DataFiles(kGenerated / tree, kGenerated / tree);
        EXPECT_FALSE(generated.empty()) << tree;
        for (const std::string& relative : generated) {
            SCOPED_TRACE(relative);
            const std::string where = Destination(layout, relative);
            ASSERT_NE(where, "tool");
            if (where == "loose") {
                EXPECT_EQ(Bytes(kGame / relative), Bytes(kGenerated / tree / relative));
            } else {
                EXPECT_FALSE(expectedPacks[where].contains(relative)) << "from data/ and from a generator";
                expectedPacks[where][relative] = kGenerated / tree / relative;
                EXPECT_FALSE(fs::exists(kGame / relative)) << "packed and also loose";
            }
        }
    }

    for (const auto& [pack, files] : expectedPacks) {
        SCOPED_TRACE(pack);
        const fs::path path = kGame / "data_files" / pack;
        ASSERT_EQ(DetectPackFormat(path.c_str()), EPackFormat::Dat);
        const auto contents = ReadWholePack(path);
        std::set<std::string> expectedNames;
        for (const auto& [relative, source] : files) {
            expectedNames.insert(GameName(relative));
            const auto found = contents.find(GameName(relative));
            ASSERT_NE(found, contents.end()) << relative;
            EXPECT_EQ(found->second, Bytes(source)) << relative;
        }
        std::set<std::string> names;
        for (const auto& entry : contents) names.insert(entry.first);
        // The names on either side alone: the whole sets are too long to read in a failure.
        std::string extra, missing;
        for (const std::string& name : names)
            if (!expectedNames.contains(name)) extra += " " + name;
        for (const std::string& name : expectedNames)
            if (!names.contains(name)) missing += " " + name;
        EXPECT_TRUE(extra.empty() && missing.empty()) << "in the pack only:" << extra << "; expected only:" << missing;
    }

    // A pack the layout names but no file fills is not made.
    for (const auto& [path, target] : layout.rules) {
        if (target != "loose" && target != "tool" && !expectedPacks.contains(target)) {
            EXPECT_FALSE(fs::exists(kGame / "data_files" / target)) << target;
        }
    }
}

// The forest probes the numbered models in the trees pack (slot 3) and finds their maps in the
// models' own folder in the tree textures pack (slot 11); the wind files lie loose; every shipped
// map has its trees.
TEST(GameFolder, TheTreesAreWhereTheForestReadsThem) {
    const auto models = ReadWholePack(kGame / "data_files" / "trees.dat");
    const auto textures = ReadWholePack(kGame / "data_files" / "tex_trees.dat");
    for (const char* environment : {"HUMID", "DESERT", "JUNGLE", "MEDITERRANEAN", "SNOWY"}) {
        SCOPED_TRACE(environment);
        const std::string folder = std::string("RTS\\MODELS\\TREES\\") + environment + "\\";
        EXPECT_TRUE(models.contains(folder + "TREE0090.SPT"));
        for (const char* name : {"COMPOSITELEAVES.DDS", "COMPOSITEBILLBOARDS.DDS", "SELFSHADOW.DDS"})
            EXPECT_TRUE(textures.contains(folder + name)) << name;
        std::string wind = environment;
        std::transform(wind.begin() + 1, wind.end(), wind.begin() + 1, [](char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_TRUE(fs::is_regular_file(kGame / "SpeedTree" / "WindIni" / wind / "SpeedWind.ini"));
    }
    for (const char* map : {"000", "001", "050", "100", "150", "200"}) {
        const auto pack = ReadWholePack(kGame / "data_files" / (std::string("map_") + map + ".dat"));
        EXPECT_TRUE(pack.contains(std::string("RTS\\MAPS\\MAP_") + map + "\\OBJECTS.FLD")) << map;
    }
}

// What the renderer loads at start-up and the sky loader reads are where those reads look.
TEST(GameFolder, DefaultTexturesAndSkiesAreInTheirPacks) {
    struct Case {
        const char* pack;
        const char* name;
    };
    const Case cases[] = {
        {"shaders.dat", "KORVEXSYS\\ERROR.TGA"},
        {"tex_misc.dat", "RTS\\TEXTURES\\MISC\\MISC\\DEFAULT_N.DDS"},
        {"tex_misc.dat", "RTS\\TEXTURES\\MISC\\MISC\\DEFAULT_S.DDS"},
        {"tex_misc.dat", "RTS\\TEXTURES\\MISC\\WATER\\WATERBUMP6.TGA"},
        {"tex_misc.dat", "RTS\\TEXTURES\\MISC\\WATER\\WATERBUMP3_LS.TGA"},
        {"shaders.dat", "KORVEXSYS\\SHADERS\\WATERHQ.PSO"},
        {"misc.dat", "DATA\\SUMMER\\SKY\\SKY.E3D"},
        {"tex_misc.dat", "DATA\\SUMMER\\SKY\\SKYGRADIENT.TGA"},
        {"misc.dat", "DATA\\SUMMER\\SKYAMANECER\\SKY.E3D"},
        {"tex_misc.dat", "DATA\\SUMMER\\SKYAMANECER\\SKYDAWN.TGA"},
        {"misc.dat", "DATA\\SUMMER\\SKYNOCHE\\SKY.E3D"},
        {"tex_misc.dat", "DATA\\SUMMER\\SKYNOCHE\\SKYNIGHT.TGA"},
        {"misc.dat", "VIEWER\\SKY.E3D"},
        {"tex_misc.dat", "VIEWER\\VIEWERSKY.TGA"},
        {"tex_misc.dat", "DATA\\MISC\\CRATER.TGA"},
        {"tex_misc.dat", "DATA\\MISC\\CHAIN_TRACK1.TGA"},
        {"tex_misc.dat", "DATA\\MISC\\WHEEL_TRACK1.TGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contents = ReadWholePack(kGame / "data_files" / c.pack);
        const auto found = contents.find(c.name);
        ASSERT_NE(found, contents.end()) << c.pack;
        EXPECT_FALSE(found->second.empty());
    }
    // The viewers' ground plate is read without a pack.
    EXPECT_TRUE(fs::is_regular_file(kGame / "Viewer" / "Suelo.e3d"));
    EXPECT_TRUE(fs::is_regular_file(kGame / "Viewer" / "Plate.tga"));
}

// The grass reads its program with the shaders and each environment's atlas with the misc textures.
TEST(GameFolder, TheGrassProgramAndAtlasesAreInTheirPacks) {
    const auto shaders = ReadWholePack(kGame / "data_files" / "shaders.dat");
    EXPECT_TRUE(shaders.contains("KORVEXSYS\\SHADERS\\TERRAINGRASS.VSH"));
    const auto misc = ReadWholePack(kGame / "data_files" / "tex_misc.dat");
    for (const char* environment : {"HUMID", "DESERT", "JUNGLE", "MEDITERRANEAN", "SNOWY"}) {
        const auto found = misc.find(std::string("RTS\\TEXTURES\\MISC\\GRASS\\GRASS_TYPES_") + environment + ".DDS");
        ASSERT_NE(found, misc.end()) << environment;
        // 512 x 64 texels of 32 bits behind the 128-byte header.
        EXPECT_EQ(found->second.size(), 128u + 512u * 64u * 4u) << environment;
    }
}

TEST(GameFolder, TheTablesAreInTheTablesPack) {
    const std::vector<std::string> tables = DataFiles(kData / "Tables");
    if (tables.empty()) GTEST_SKIP() << "data/Tables holds no table yet";
    const auto contents = ReadWholePack(kGame / "data_files" / "tables.dat");
    const T_Layout layout = ReadLayout();
    for (const std::string& relative : tables) {
        const auto found = contents.find(GameName(GamePath(layout, relative)));
        ASSERT_NE(found, contents.end()) << relative;
        // A table the world generator completes ships as it wrote it.
        const fs::path source = layout.merged.contains(relative) ? kGenerated / "world" / relative : kData / relative;
        EXPECT_EQ(found->second, Bytes(source)) << relative;
    }
}

TEST(GameFolder, TheDefaultBattleMapIsInItsPack) {
    // The map the shipped configuration starts a battle on has its folder in its own pack.
    std::smatch m;
    const std::string ini = testsupport::ReadFile(kGame / "ZRHab - config.ini");
    ASSERT_TRUE(std::regex_search(ini, m, std::regex(R"(ID_MAPA\s*=\s*(\d+))")));
    const int map = std::stoi(m[1]);
    char pack[32], folder[32];
    std::snprintf(pack, sizeof pack, "map_%03d.dat", map);
    std::snprintf(folder, sizeof folder, "RTS\\MAPS\\MAP_%03d\\", map);
    const auto contents = ReadWholePack(kGame / "data_files" / pack);
    for (const char* file : {"MAP.FLD", "HEIGHTMAP.RAW", "TEXDETAILID.RAW", "GRASS.FLD", "TERRTEXDIFF_0_0.DDS"}) {
        const auto found = contents.find(std::string(folder) + file);
        ASSERT_NE(found, contents.end()) << pack << ": " << file;
        EXPECT_FALSE(found->second.empty());
    }
    // The terrain's detail pictures, one per environment, with the misc textures.
    const auto misc = ReadWholePack(kGame / "data_files" / "tex_misc.dat");
    for (const char* environment : {"HUMID", "DESERT", "JUNGLE", "MEDITERRANEAN", "SNOWY"}) {
        EXPECT_TRUE(misc.contains(std::string("RTS\\TEXTURES\\MISC\\DETAIL\\TERRTEX_DETAIL_") + environment + ".JPG"))
            << environment;
    }
}

}  // namespace

namespace {

// A name as the pack's table holds it: '\' between parts, upper case.
std::string PackName(std::string name) { return GameName(std::move(name)); }

}  // namespace

// The campaign loads its route and flag markers by these names with the interface model pack (slot
// 33, man_interface.dat) open, which falls back to the projectile pack (slot 4, bullets.dat); their
// textures are read loose.
TEST(GameFolder, TheCampaignMarkersAreWhereTheCampaignReadsThem) {
    std::vector<std::string> interfaceModels = {"MAN\\Models\\Interface\\Game Interface\\Arrow3D_Green.E3D",
                                                "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Red.E3D",
                                                "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Blue.E3D"};
    char name[128];
    for (int d = 0; d <= 9; ++d) {
        std::snprintf(name, sizeof name, "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Number%d.E3D", d);
        interfaceModels.push_back(name);
    }
    for (int n = 0; n <= 45; ++n) {
        std::snprintf(name, sizeof name, "MAN\\Models\\Interface\\Game Interface\\NationFlag%02d.e3d", n);
        interfaceModels.push_back(name);
    }
    const auto interfacePack = ReadWholePack(kGame / "data_files" / "man_interface.dat");
    for (const std::string& model : interfaceModels) {
        const auto found = interfacePack.find(PackName(model));
        ASSERT_NE(found, interfacePack.end()) << model;
        EXPECT_FALSE(found->second.empty()) << model;
    }
    const auto bulletPack = ReadWholePack(kGame / "data_files" / "bullets.dat");
    for (int n = 0; n <= 30; ++n) {
        std::snprintf(name, sizeof name, "RTS\\Models\\Bullet\\bullet%02d.e3d", n);
        EXPECT_TRUE(bulletPack.contains(PackName(name))) << name;
    }
    for (const char* texture : {"Arrow3D_Green.tga", "Arrow3D_Red.tga", "Arrow3D_Blue.tga", "Arrow3D_Digit.tga",
                                "NationFlag00.tga", "NationFlag07.tga", "NationFlag08.tga", "NationFlag45.tga",
                                "NationFlagPole.tga"})
        EXPECT_TRUE(fs::is_regular_file(kGame / "MAN" / "Textures" / "Interface" / "Game Interface" / texture)) << texture;
    EXPECT_TRUE(fs::is_regular_file(kGame / "RTS" / "Textures" / "Bullet" / "Bullet01.tga"));
}

// The infantry's figures the campaign asks for at its start (the head gear of every nation's
// machine-gun, anti-tank and mortar teams and of the generic units) are in their pack, their
// textures in the unit texture packs of their nation.
TEST(GameFolder, TheInfantryFiguresAreInTheirPacks) {
    const auto figures = ReadWholePack(kGame / "data_files" / "obj_ext_inf.dat");
    char name[96];
    for (int category = 0; category <= 7; ++category) {
        std::snprintf(name, sizeof name, "RTS\\Models\\ObjExtInf\\objextinf%02d000.e3d", category);
        const auto found = figures.find(PackName(name));
        ASSERT_NE(found, figures.end()) << name;
        EXPECT_FALSE(found->second.empty()) << name;
    }
    struct Case {
        const char* pack;
        const char* texture;
    } cases[] = {
        {"tex_germany_units.dat", "RTS\\Textures\\Units\\ObjExtInf00.tga"},
        {"tex_france_units.dat", "RTS\\Textures\\Units\\ObjExtInf06.tga"},
        {"tex_aux_units.dat", "RTS\\Textures\\Units\\ObjExtInf07.tga"},
    };
    for (const Case& c : cases) {
        const auto pack = ReadWholePack(kGame / "data_files" / c.pack);
        EXPECT_TRUE(pack.contains(PackName(c.texture))) << c.pack << " " << c.texture;
    }
}

// The globe's territory id tiles are read with slot 37, which the game reads only as loose files.
TEST(GameFolder, TheGlobeIdTilesLieLooseWhereSlot37ReadsThem) {
    const fs::path globe = kGame / "MAN" / "Textures" / "Globe";
    ASSERT_TRUE(fs::is_directory(globe));
    int tiles = 0;
    for (const auto& entry : fs::directory_iterator(globe))
        if (entry.path().extension() == ".dds") ++tiles;
    EXPECT_GT(tiles, 0);
    EXPECT_TRUE(fs::is_regular_file(globe / "territ000_0.dds"));
}
