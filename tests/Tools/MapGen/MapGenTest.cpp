// zrhab-mapgen: the same bytes on every run; map folders whose files agree with their information
// keys; detail ids within four bits; a coast on the maps with water; diffuse tiles and detail
// pictures the image reader loads; bad arguments refused with nothing written; the shipped maps
// named by the pack layout and the configuration's default map among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using tooltest::RunToolProgram;

namespace {

tooltest::T_ToolResult RunMapGen(const std::vector<std::string>& args) { return RunToolProgram(ZRHAB_MAPGEN, args); }

std::string MapFolder(const fs::path& out, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "map_%03d", number);
    return (out / "RTS" / "Maps" / name).string();
}

// The map information reader's rule: the first occurrence of the key anywhere, the first "="
// after it, the first run of decimal digits after that; -1 when any is missing.
int KeyValue(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    const std::size_t eq = text.find('=', at + key.size());
    if (eq == std::string::npos) return -1;
    const std::size_t digit = text.find_first_of("0123456789", eq + 1);
    if (digit == std::string::npos) return -1;
    int value = 0;
    for (std::size_t i = digit; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

struct T_Map {
    int width = -1, height = -1, water = -1, maxHeight = -1;
    std::vector<std::uint16_t> samples;
    std::string ids;
};

T_Map ReadMap(const fs::path& folder) {
    T_Map map;
    const std::string info = ReadFile(folder / "Map.fld");
    map.width = KeyValue(info, "HMAP_WIDTH");
    map.height = KeyValue(info, "HMAP_HEIGHT");
    map.water = KeyValue(info, "WATER_HEIGHT");
    map.maxHeight = KeyValue(info, "MAX_HEIGHT");
    const std::string raw = ReadFile(folder / "Heightmap.raw");
    map.samples.resize(raw.size() / 2);
    for (std::size_t i = 0; i < map.samples.size(); ++i)
        map.samples[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                                    (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
    EXPECT_EQ(raw.size() % 2, 0u);
    map.ids = ReadFile(folder / "TexDetailID.raw");
    return map;
}

// Every file below a folder, by relative path.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    }
    return files;
}

bool Decode(const fs::path& path, Platform::ImageData* image) {
    const std::string bytes = ReadFile(path);
    std::string detail;
    const auto result = Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), *image, nullptr, &detail);
    EXPECT_EQ(result, Platform::ImageResult::Ok) << path << ": " << detail;
    return result == Platform::ImageResult::Ok;
}

// Mean brightness of level 0 of a DXT or A8R8G8B8 image.
double MeanBrightness(const Platform::ImageData& image) {
    Platform::ImageData plain;
    if (Platform::IsDxtFormat(image.format)) {
        EXPECT_EQ(Platform::DecodeDxt(image, plain), Platform::ImageResult::Ok);
    } else {
        plain = image;
    }
    const auto& bytes = plain.levels[0].bytes;
    double sum = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) sum += bytes[i] + bytes[i + 1] + bytes[i + 2];
    return sum / (3.0 * static_cast<double>(bytes.size() / 4));
}

}  // namespace

TEST(MapGen, SameArgumentsWriteTheSameBytes) {
    ScopedTempDir dir;
    const std::vector<std::string> args = {"--map", "0", "--map", "50", "--details", "--size", "65", "--texels", "16"};
    for (const char* out : {"a", "b"}) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--out", out});
        const auto r = RunMapGen(full);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto a = Tree("a");
    const auto b = Tree("b");
    EXPECT_EQ(a.size(), 2u * 5u + 5u);  // five files a map of one tile, five detail pictures
    EXPECT_TRUE(a == b);
    // The map number is the seed: two maps of one size differ.
    EXPECT_NE(ReadFile(MapFolder("a", 0) + "/Heightmap.raw"), ReadFile(MapFolder("a", 50) + "/Heightmap.raw"));
    // No temporary file is left behind.
    for (const auto& [path, bytes] : a) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

TEST(MapGen, MapFilesAgreeWithTheirKeys) {
    struct T_Case {
        int number;
        int size;
        bool water;
    };
    // One map of each environment, both ends of the range, sizes that are and are not 512 k + 1.
    const T_Case cases[] = {{0, 65, true},   {1, 33, false},  {50, 65, false}, {100, 70, true},
                            {150, 65, true}, {200, 65, true}, {249, 40, false}};
    for (const T_Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.number));
        ScopedTempDir dir;
        const auto r = RunMapGen({"--map", std::to_string(c.number), "--size", std::to_string(c.size), "--texels", "8",
                                  "--out", "out"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const T_Map map = ReadMap(MapFolder("out", c.number));
        EXPECT_EQ(map.width, c.size);
        EXPECT_EQ(map.height, c.size);
        ASSERT_EQ(map.samples.size(), static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
        ASSERT_EQ(map.ids.size(), map.samples.size());
        for (char id : map.ids) ASSERT_LE(static_cast<std::uint8_t>(id), 15);
        // MAX_HEIGHT bounds every sample (world height = sample * 0.02).
        const std::uint16_t top = *std::max_element(map.samples.begin(), map.samples.end());
        EXPECT_GE(map.maxHeight * 50, top);
        EXPECT_LT((map.maxHeight - 1) * 50, top);
        EXPECT_EQ(ReadFile(MapFolder("out", c.number) + "/Grass.fld"), std::string(4, '\0'));

        const long below = std::count_if(map.samples.begin(), map.samples.end(),
                                         [&](std::uint16_t s) { return s * 0.02 < map.water; });
        const double share = static_cast<double>(below) / static_cast<double>(map.samples.size());
        if (c.water) {
            // A coast: sea and land both hold a fair part of the map.
            EXPECT_GT(map.water, 0);
            EXPECT_LT(map.water, 256);
            EXPECT_GT(share, 0.05);
            EXPECT_LT(share, 0.8);
        } else {
            EXPECT_EQ(map.water, 0);
            EXPECT_EQ(below, 0);
            EXPECT_GT(*std::min_element(map.samples.begin(), map.samples.end()), 0);
        }
        // Ground with more than one detail id, and relief: not a flat single-coloured plate.
        if (c.size >= 65) {
            EXPECT_GT(std::set<char>(map.ids.begin(), map.ids.end()).size(), 1u);
        }
        EXPECT_GT(top - *std::min_element(map.samples.begin(), map.samples.end()), 50);
    }
}

TEST(MapGen, DiffuseTilesCoverTheFieldAndLoad) {
    struct T_Case {
        int size;
        int tiles;  // a side: the field pads to 512 k + 1 samples
        int texels;
    };
    const T_Case cases[] = {{65, 1, 32}, {513, 1, 8}, {514, 2, 8}, {1025, 2, 4}};
    for (const T_Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        ScopedTempDir dir;
        const auto r = RunMapGen({"--map", "100", "--size", std::to_string(c.size), "--texels", std::to_string(c.texels),
                                  "--out", "out"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const fs::path folder = MapFolder("out", 100);
        int found = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("TerrTexDiff_", 0) == 0) ++found;
        }
        EXPECT_EQ(found, c.tiles * c.tiles);
        for (int tx = 0; tx < c.tiles; ++tx) {
            for (int tz = 0; tz < c.tiles; ++tz) {
                Platform::ImageData image;
                const fs::path tile = folder / ("TerrTexDiff_" + std::to_string(tx) + "_" + std::to_string(tz) + ".dds");
                ASSERT_TRUE(Decode(tile, &image));
                EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.texels));
                EXPECT_EQ(image.height, static_cast<std::uint32_t>(c.texels));
                EXPECT_EQ(image.mipLevels, Platform::FullMipCount(image.width, image.height));
                EXPECT_EQ(image.format, Platform::ImageFormat::DXT1);
            }
        }
    }
}

TEST(MapGen, DiffuseTilesFollowTheClimate) {
    // Snow is brighter than jungle ground.
    ScopedTempDir dir;
    const auto r = RunMapGen({"--map", "100", "--map", "201", "--size", "65", "--texels", "64", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Platform::ImageData jungle, snow;
    ASSERT_TRUE(Decode(MapFolder("out", 100) + "/TerrTexDiff_0_0.dds", &jungle));
    ASSERT_TRUE(Decode(MapFolder("out", 201) + "/TerrTexDiff_0_0.dds", &snow));
    EXPECT_GT(MeanBrightness(snow), MeanBrightness(jungle) + 60.0);
}

TEST(MapGen, DetailPicturesForEveryEnvironment) {
    ScopedTempDir dir;
    const auto r = RunMapGen({"--details", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path folder = fs::path("out") / "RTS" / "Textures" / "Misc" / "Detail";
    std::vector<std::string> bytes;
    for (const char* environment : {"Humid", "Desert", "Jungle", "Mediterranean", "Snowy"}) {
        SCOPED_TRACE(environment);
        const fs::path path = folder / (std::string("TerrTex_Detail_") + environment + ".jpg");
        Platform::ImageData image;
        ASSERT_TRUE(Decode(path, &image));
        EXPECT_EQ(image.width, 512u);
        EXPECT_EQ(image.height, 512u);
        EXPECT_EQ(image.mipLevels, Platform::FullMipCount(512, 512));
        // Mid grey on average: the pictures modulate the ground, they do not tint it.
        EXPECT_NEAR(MeanBrightness(image), 128.0, 16.0);
        bytes.push_back(ReadFile(path));
    }
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(std::unique(bytes.begin(), bytes.end()), bytes.end());
    EXPECT_FALSE(fs::exists("out/RTS/Maps"));
}

TEST(MapGen, BadArgumentsAreRefusedAndNothingIsWritten) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--out", "out"},
        {"--map", "1"},
        {"--map", "250", "--out", "out"},
        {"--map", "-1", "--out", "out"},
        {"--map", "x1", "--out", "out"},
        {"--map", "1", "--size", "1", "--out", "out"},
        {"--map", "1", "--size", "4098", "--out", "out"},
        {"--map", "1", "--texels", "100", "--out", "out"},
        {"--map", "1", "--texels", "4096", "--out", "out"},
        {"--map", "1", "--out"},
        {"--list", "--map", "1"},
        {"out"},
        {"--map", "1", "--out", "out", "--bogus"},
    };
    for (const auto& args : cases) {
        ScopedTempDir dir;
        std::string text;
        for (const auto& a : args) text += a + " ";
        SCOPED_TRACE(text);
        const auto r = RunMapGen(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

TEST(MapGen, AnUnwritableFolderFailsWithAReason) {
    ScopedTempDir dir;
    testsupport::WriteFile("blocker", "a file where the folder should be");
    const auto r = RunMapGen({"--map", "1", "--size", "9", "--texels", "4", "--out", "blocker"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("blocker"), "a file where the folder should be");
}

TEST(MapGen, ShippedMapsHaveTheirPacksAndIncludeTheDefaultMap) {
    const auto r = RunMapGen({"--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::set<int> numbers;
    std::set<std::string> environments;
    bool water = false;
    bool large = false;
    int number = 0, size = 0, waterHeight = 0;
    std::string environment;
    while (lines >> number >> environment >> size >> waterHeight) {
        numbers.insert(number);
        environments.insert(environment);
        water = water || waterHeight > 0;
        large = large || size >= 1025;
        // The environment follows from the number.
        const char* const names[] = {"Humid", "Desert", "Jungle", "Mediterranean", "Snowy"};
        EXPECT_EQ(environment, names[number / 50]) << number;
    }
    EXPECT_EQ(environments.size(), 5u);
    EXPECT_TRUE(numbers.count(0));
    EXPECT_TRUE(water);
    EXPECT_TRUE(large);

    // Every shipped map has its own pack, read with slot 43 + n.
    const std::string layout = ReadFile(fs::path(ZRHAB_SOURCE_DIR) / "tools" / "pack-layout.txt");
    for (int n : numbers) {
        char rule[96];
        std::snprintf(rule, sizeof rule, R"((^|\n)%d\s+map_%03d\.dat\s+RTS/Maps/map_%03d\s*(\n|$))", 43 + n, n, n);
        EXPECT_TRUE(std::regex_search(layout, std::regex(rule))) << "no pack rule for map " << n;
    }

    // The configuration's default map, in the shipped file and in the code's default, is shipped.
    std::smatch m;
    const std::string ini = ReadFile(fs::path(ZRHAB_SOURCE_DIR) / "data" / "ZRHab - config.ini");
    ASSERT_TRUE(std::regex_search(ini, m, std::regex(R"(ID_MAPA\s*=\s*(\d+))")));
    EXPECT_TRUE(numbers.count(std::stoi(m[1]))) << "ID_MAPA=" << m[1];
    const std::string header = ReadFile(fs::path(ZRHAB_SOURCE_DIR) / "Config" / "GameConfig.h");
    ASSERT_TRUE(std::regex_search(header, m, std::regex(R"(ID_MAPA\s*=\s*(\d+))")));
    EXPECT_TRUE(numbers.count(std::stoi(m[1]))) << "default ID_MAPA " << m[1];
}

// A number is out of range or no number, and the message says which, whatever its sign.
TEST(MapGen, BadNumbersSayWhatIsWrongWithThem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--map", "-1", "--out", "out"}, "the map number -1 is out of range (0..249)"},
        {{"--out", "out", "--map", "250"}, "the map number 250 is out of range (0..249)"},
        {{"--map", "+300", "--out", "out"}, "the map number +300 is out of range (0..249)"},
        {{"--map", "x1", "--out", "out"}, "the map number \"x1\" is not a whole number (0..249)"},
        {{"--map", "-", "--out", "out"}, "the map number \"-\" is not a whole number (0..249)"},
        {{"--map", "1", "--size", "-3", "--out", "out"}, "the size -3 is out of range (2..4097)"},
        {{"--map", "1", "--size", "99999999999", "--out", "out"}, "the size 99999999999 is out of range (2..4097)"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        SCOPED_TRACE(c.says);
        const auto r = RunMapGen(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(std::string("zrhab-mapgen: ") + c.says + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}
