// zrhab-mapgen: the same bytes on every run; map folders whose files agree with their information
// keys; detail ids within four bits, from the environment's ground layers; a coast on the maps with
// water; diffuse tiles (baked from the layers) and detail pictures the image reader loads; the far
// landscape's colour texture on every map; grass and a road that keep out of the water and off the
// rock; bad arguments refused with nothing written; the shipped maps named by the pack layout and
// the configuration's default map among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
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

const fs::path kLayers = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Maps";

// Without --layers the generator reads this source tree's recipes (kLayers).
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

// Level 0 of a DXT or A8R8G8B8 image as B, G, R, A bytes, width * height * 4.
std::vector<std::uint8_t> Texels(const Platform::ImageData& image) {
    Platform::ImageData plain;
    if (Platform::IsDxtFormat(image.format)) {
        EXPECT_EQ(Platform::DecodeDxt(image, plain), Platform::ImageResult::Ok);
    } else {
        plain = image;
    }
    std::vector<std::uint8_t> out;
    const auto& level = plain.levels[0];
    for (std::uint32_t y = 0; y < plain.height; ++y)
        out.insert(out.end(), level.bytes.begin() + static_cast<std::ptrdiff_t>(y * level.rowPitch),
                   level.bytes.begin() + static_cast<std::ptrdiff_t>(y * level.rowPitch + plain.width * 4));
    return out;
}

struct T_Grass {
    std::int32_t type;
    float x, y, z, w;
};

float Le32Float(const std::string& bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[at + k]);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// "Grass.fld": an int32 count, then 20-byte records; the size must match the count exactly.
std::vector<T_Grass> ReadGrass(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    std::vector<T_Grass> grass;
    EXPECT_GE(bytes.size(), 4u);
    if (bytes.size() < 4) return grass;
    std::int32_t count;
    const float c = Le32Float(bytes, 0);
    std::memcpy(&count, &c, sizeof count);
    EXPECT_GE(count, 0);
    EXPECT_EQ(bytes.size(), 4u + 20u * static_cast<std::size_t>(count));
    if (count < 0 || bytes.size() != 4u + 20u * static_cast<std::size_t>(count)) return grass;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + 20 * static_cast<std::size_t>(i);
        T_Grass g;
        const float t = Le32Float(bytes, at);
        std::memcpy(&g.type, &t, sizeof g.type);
        g.x = Le32Float(bytes, at + 4);
        g.y = Le32Float(bytes, at + 8);
        g.z = Le32Float(bytes, at + 12);
        g.w = Le32Float(bytes, at + 16);
        grass.push_back(g);
    }
    return grass;
}

// The ground the terrain draws: two triangles a cell, split from (r + 1, c) to (r, c + 1).
float TerrainHeight(const T_Map& map, float x, float z) {
    auto at = [&](int r, int c) {
        r = std::clamp(r, 0, map.height - 1);
        c = std::clamp(c, 0, map.width - 1);
        return map.samples[static_cast<std::size_t>(r) * map.width + c] * 0.02f;
    };
    const int r = static_cast<int>(std::floor(x)), c = static_cast<int>(std::floor(z));
    const float ax = x - r, az = z - c;
    if (ax + az <= 1.0f) return at(r, c) + ax * (at(r + 1, c) - at(r, c)) + az * (at(r, c + 1) - at(r, c));
    return at(r + 1, c + 1) + (1 - ax) * (at(r, c + 1) - at(r + 1, c + 1)) + (1 - az) * (at(r + 1, c) - at(r + 1, c + 1));
}

struct T_RoadPoint {
    float x, z, width, opacity;
};
struct T_Road {
    int detailId = -1;
    std::vector<T_RoadPoint> points;
};

// "Roads.txt" as the README gives it; a failed expectation for anything else.
std::vector<T_Road> ReadRoads(const fs::path& file) {
    std::istringstream in(ReadFile(file));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    std::vector<T_Road> roads;
    std::size_t at = 0;
    std::string word;
    std::size_t count = 0;
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return roads;
    std::istringstream head(lines[at++]);
    EXPECT_TRUE(head >> word >> count);
    EXPECT_EQ(word, "ROADS");
    for (std::size_t r = 0; r < count && at < lines.size(); ++r) {
        std::istringstream road(lines[at++]);
        std::size_t points = 0;
        T_Road built;
        EXPECT_TRUE(road >> word >> points >> built.detailId);
        EXPECT_EQ(word, "ROAD");
        for (std::size_t p = 0; p < points && at < lines.size(); ++p) {
            std::istringstream values(lines[at++]);
            T_RoadPoint point{};
            EXPECT_TRUE(values >> point.x >> point.z >> point.width >> point.opacity) << lines[at - 1];
            built.points.push_back(point);
        }
        EXPECT_EQ(built.points.size(), points);
        roads.push_back(built);
    }
    EXPECT_EQ(roads.size(), count);
    EXPECT_EQ(at, lines.size()) << "text after the last road";
    return roads;
}

// The detail ids an environment's layers can give: line 3 of every layer file its list names.
std::set<int> LayerIds(const std::string& environment) {
    std::set<int> ids;
    std::istringstream list(ReadFile(kLayers / environment / "Layers.txt"));
    std::string when, file;
    while (list >> when) {
        if (when[0] == '#') {
            std::getline(list, file);
            continue;
        }
        list >> file;
        std::istringstream layer(ReadFile(kLayers / environment / file));
        std::string line;
        for (int i = 0; i < 3; ++i) std::getline(layer, line);
        ids.insert(std::stoi(line));
    }
    return ids;
}

// Ground the grass keeps off: rock, cliff, wet sand, snow on rock, gravel, sea bed.
bool BareGround(int id) { return id == 5 || id == 6 || id == 8 || id == 10 || id == 11 || id == 14; }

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
    // Thirteen files a map of one tile (information, heights, ids, grass, road, objects, special
    // points, nations, zones, choke points, towns, the tile and the far texture) and its preview,
    // five detail pictures.
    EXPECT_EQ(a.size(), 2u * 14u + 5u);
    EXPECT_TRUE(a == b);
    // The layers' work folder is gone.
    for (const auto& [path, bytes] : a) EXPECT_EQ(path.find(".layers"), std::string::npos) << path;
    // The map number is the seed: two maps of one size differ.
    EXPECT_NE(ReadFile(MapFolder("a", 0) + "/Heightmap.raw"), ReadFile(MapFolder("a", 50) + "/Heightmap.raw"));
    // No temporary file is left behind.
    for (const auto& [path, bytes] : a) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MapGen, EveryMapHasItsSpecialPointsAndNations) {
    ScopedTempDir dir;
    // A coast and a dry map at their shipped size.
    const auto r = RunMapGen({"--map", "150", "--map", "1", "--texels", "8", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const int number : {150, 1}) {
        SCOPED_TRACE(number);
        const std::string points = ReadFile(MapFolder("out", number) + "/SpecialPoints.xml");
        for (int type = 0; type < 4; ++type)
            EXPECT_EQ(CountOf(points, "<StartPoint type=\"" + std::to_string(type) + "\""), 1) << points;
        EXPECT_EQ(CountOf(points, "<StartPoint "), 4);
        EXPECT_EQ(CountOf(points, "<TrajectoriesCorner "), 4);
        EXPECT_EQ(CountOf(points, "<GameZoneSeed "), 1);
        EXPECT_EQ(CountOf(points, "<RandomArmy type=\"0\""), 1);
        EXPECT_EQ(CountOf(points, "<RandomArmy type=\"1\""), 1);
        EXPECT_EQ(CountOf(points, "<NavalPoint "), number == 150 ? 4 : 0);
        // Inside the battle's frame of 150 cells.
        const std::regex position("posX=\"([0-9.]+)\" posY=\"[0-9.-]+\" posZ=\"([0-9.]+)\"");
        for (auto it = std::sregex_iterator(points.begin(), points.end(), position); it != std::sregex_iterator(); ++it)
            for (int k = 1; k <= 2; ++k) {
                const double v = std::stod((*it)[k]);
                EXPECT_GE(v, 150.0);
                EXPECT_LT(v, 363.0);
            }
        const std::string nations = ReadFile(MapFolder("out", number) + "/RTSInitialNations.xml");
        EXPECT_EQ(CountOf(nations, "<faction id="), 2) << nations;
        // Each nation's force (map 1's catalogue row: 5 and 4; 150 has none: 0 and 3); the coast
        // map's ships count with the first.
        EXPECT_EQ(CountOf(nations, number == 150 ? "<faction id=\"0\" numUnits=\"39\"/>" : "<faction id=\"5\" numUnits=\"37\"/>"),
                  1)
            << nations;
        EXPECT_EQ(CountOf(nations, number == 150 ? "<faction id=\"3\" numUnits=\"39\"/>" : "<faction id=\"4\" numUnits=\"39\"/>"),
                  1)
            << nations;
        EXPECT_EQ(CountOf(nations, "<objects_information "), 1);
    }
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
    const char* const names[] = {"Humid", "Desert", "Jungle", "Mediterranean", "Snowy"};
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
        // The ids are the environment's layers' ids.
        const std::set<int> ids = LayerIds(names[c.number / 50]);
        for (char id : map.ids) ASSERT_TRUE(ids.count(static_cast<std::uint8_t>(id))) << int(id);
        // Grass: types 0..7, tufts below 10 on the ground they stand on, inside the map, dry.
        for (const T_Grass& g : ReadGrass(MapFolder("out", c.number) + "/Grass.fld")) {
            ASSERT_GE(g.type, 0);
            ASSERT_LE(g.type, 7);
            ASSERT_GT(g.w, 0.0f);
            ASSERT_LT(g.w, 10.0f);
            ASSERT_GE(g.x, 0.0f);
            ASSERT_LE(g.x, float(map.height - 1));
            ASSERT_GE(g.z, 0.0f);
            ASSERT_LE(g.z, float(map.width - 1));
            ASSERT_NEAR(g.y, TerrainHeight(map, g.x, g.z), 1e-3f);
            if (c.water) {
                ASSERT_GT(g.y, float(map.water));
            }
            const int id = static_cast<std::uint8_t>(
                map.ids[static_cast<std::size_t>(std::lround(g.x)) * map.width + std::lround(g.z)]);
            ASSERT_FALSE(BareGround(id)) << "grass on ground " << id;
        }
        // The road: inside the map, above the water.
        for (const T_Road& road : ReadRoads(MapFolder("out", c.number) + "/Roads.txt")) {
            EXPECT_GE(road.points.size(), 2u);
            EXPECT_GE(road.detailId, 0);
            EXPECT_LE(road.detailId, 15);
            for (const T_RoadPoint& p : road.points) {
                EXPECT_GE(p.x, 0.0f);
                EXPECT_LE(p.x, float(map.height - 1));
                EXPECT_GE(p.z, 0.0f);
                EXPECT_LE(p.z, float(map.width - 1));
                EXPECT_GT(p.width, 0.0f);
                EXPECT_GE(p.opacity, 0.0f);
                EXPECT_LE(p.opacity, 1.0f);
                if (c.water) {
                    EXPECT_GE(TerrainHeight(map, p.x, p.z), float(map.water) + 0.9f);
                }
            }
        }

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
        EXPECT_EQ(found, c.tiles * c.tiles + 1);  // and the far landscape's
        // The far landscape's colour, blended from the far heights: a texel a sample of the padded
        // field (512 a tile a side), full mips, not the grey stand-in.
        Platform::ImageData far;
        ASSERT_TRUE(Decode(folder / "TerrTexDiff_LS.dds", &far));
        const std::uint32_t farTexels = 512u * static_cast<std::uint32_t>(c.tiles);
        EXPECT_EQ(far.width, farTexels);
        EXPECT_EQ(far.height, farTexels);
        EXPECT_EQ(far.mipLevels, Platform::FullMipCount(farTexels, farTexels));
        EXPECT_EQ(far.format, Platform::ImageFormat::DXT1);
        const std::vector<std::uint8_t> texels = Texels(far);
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < texels.size(); i += 4)
            colours.insert(texels[i] | (texels[i + 1] << 8) | (texels[i + 2] << 16));
        EXPECT_GT(colours.size(), 100u);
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

// The layers decide the ids: a recipe folder of one layer gives its id everywhere; the first layer
// of the list wins where two cover a sample.
TEST(MapGen, TheLayersGiveTheDetailIds) {
    ScopedTempDir dir;
    fs::create_directories("recipes/Humid");
    testsupport::WriteFile("recipes/Humid/Layers.txt", "# one layer\nall Only.lay\n");
    testsupport::WriteFile("recipes/Humid/Only.lay", "Only\nOnly.bmp\n7\nNO_EDITABLE\n0 500\n0 90\n0 0\n");
    auto r = RunMapGen({"--map", "1", "--size", "65", "--texels", "8", "--layers", "recipes", "--out", "one"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const T_Map one = ReadMap(MapFolder("one", 1));
    EXPECT_EQ(one.ids, std::string(one.samples.size(), '\x07'));

    // A high band on top: samples at or above it take its id, the rest the layer below.
    const std::uint16_t middle = [&] {
        std::vector<std::uint16_t> sorted = one.samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }();
    const int band = middle / 50;  // whole world units
    testsupport::WriteFile("recipes/Humid/Layers.txt", "all High.lay\nall Only.lay\n");
    testsupport::WriteFile("recipes/Humid/High.lay", "High\nHigh.bmp\n9\nNO_EDITABLE\n" + std::to_string(band) +
                                                         " 500\n0 90\n0 0\n");
    r = RunMapGen({"--map", "1", "--size", "65", "--texels", "8", "--layers", "recipes", "--out", "two"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const T_Map two = ReadMap(MapFolder("two", 1));
    ASSERT_EQ(two.samples, one.samples);
    std::size_t agree = 0;
    for (std::size_t i = 0; i < two.samples.size(); ++i) {
        const char expected = two.samples[i] >= band * 50 ? '\x09' : '\x07';
        agree += two.ids[i] == expected;
    }
    // Isolated texels are cleaned up, so nearly all, not all, agree.
    EXPECT_GT(agree, two.samples.size() * 97 / 100);
    EXPECT_TRUE(two.ids.find('\x09') != std::string::npos);
    EXPECT_TRUE(two.ids.find('\x07') != std::string::npos);
}

TEST(MapGen, BadLayerRecipesFailWithAReason) {
    struct T_Case {
        const char* list;   // null: no list
        const char* layer;  // "Only.lay"
        const char* says;
    };
    const T_Case cases[] = {
        {nullptr, nullptr, "Layers.txt"},
        {"all ../Only.lay\n", "Only\nNO_DECAL_TEXTURE\n3\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "expected"},
        {"sometimes Only.lay\n", "Only\nNO_DECAL_TEXTURE\n3\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "expected"},
        {"coast Only.lay\n", "Only\nNO_DECAL_TEXTURE\n3\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "no layer"},
        {"all Missing.lay\n", "Only\nNO_DECAL_TEXTURE\n3\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "Missing.lay"},
        {"all Only.lay\n", "Only\nNO_DECAL_TEXTURE\n99\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "0..15"},
        {"all Only.lay\n", "Only\n../../escape.bmp\n3\nNO_EDITABLE\n0 500\n0 90\n0 0\n", "texture"},
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.says);
        ScopedTempDir dir;
        fs::create_directories("recipes/Humid");
        if (c.list) testsupport::WriteFile("recipes/Humid/Layers.txt", c.list);
        if (c.layer) testsupport::WriteFile("recipes/Humid/Only.lay", c.layer);
        const auto r = RunMapGen({"--map", "1", "--size", "33", "--texels", "8", "--layers", "recipes", "--out", "out"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists("out/RTS")) << "nothing is moved into place";
        EXPECT_FALSE(fs::exists("escape.bmp"));
    }
}

// The terrain shows tile texel (u, v) at sample (row u, column v): on a snowy coast the bright snow
// and the dark shingle under the water fall where the ids say, not where the transposed ids do.
TEST(MapGen, TilesShowTheirGroundWhereTheIdsSay) {
    ScopedTempDir dir;
    const auto r = RunMapGen({"--map", "200", "--size", "513", "--texels", "512", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const T_Map map = ReadMap(MapFolder("out", 200));
    Platform::ImageData tile;
    ASSERT_TRUE(Decode(MapFolder("out", 200) + "/TerrTexDiff_0_0.dds", &tile));
    const std::vector<std::uint8_t> texels = Texels(tile);
    auto id = [&](int row, int column) { return static_cast<std::uint8_t>(map.ids[std::size_t(row) * 513 + column]); };
    double snowHere = 0, snowTransposed = 0;
    int here = 0, transposed = 0;
    for (int u = 0; u < 512; ++u) {
        for (int v = 0; v < 512; ++v) {
            const std::size_t at = (std::size_t(v) * 512 + u) * 4;
            const double brightness = (texels[at] + texels[at + 1] + texels[at + 2]) / 3.0;
            // Only where the two readings disagree.
            if (id(u, v) == 9 && id(v, u) != 9) snowHere += brightness, ++here;
            if (id(u, v) != 9 && id(v, u) == 9) snowTransposed += brightness, ++transposed;
        }
    }
    ASSERT_GT(here, 1000);
    ASSERT_GT(transposed, 1000);
    EXPECT_GT(snowHere / here, snowTransposed / transposed + 40.0);
}

// A 2049-sample map gets its far texture from the stacker's landscape bake: 2048 texels a side.
TEST(MapGen, LargeMapsBakeTheirFarLandscape) {
    ScopedTempDir dir;
    const auto r = RunMapGen({"--map", "100", "--size", "2049", "--texels", "4", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Platform::ImageData far;
    ASSERT_TRUE(Decode(MapFolder("out", 100) + "/TerrTexDiff_LS.dds", &far));
    EXPECT_EQ(far.width, 2048u);
    EXPECT_EQ(far.height, 2048u);
    EXPECT_EQ(far.mipLevels, Platform::FullMipCount(2048, 2048));
    EXPECT_EQ(far.format, Platform::ImageFormat::DXT1);
    // The landscape shows the map's own ground: its mean is near that of the tiles.
    double tiles = 0;
    for (int tx = 0; tx < 4; ++tx)
        for (int tz = 0; tz < 4; ++tz) {
            Platform::ImageData tile;
            ASSERT_TRUE(Decode(MapFolder("out", 100) + "/TerrTexDiff_" + std::to_string(tx) + "_" +
                                   std::to_string(tz) + ".dds",
                               &tile));
            tiles += MeanBrightness(tile) / 16.0;
        }
    EXPECT_NEAR(MeanBrightness(far), tiles, 12.0);
}

// Grass is dense in meadows, thin elsewhere, absent on bare ground and on the road.
TEST(MapGen, GrassIsDenseInMeadowsAndOffTheRoad) {
    ScopedTempDir dir;
    const auto r = RunMapGen({"--map", "1", "--size", "257", "--texels", "8", "--out", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const T_Map map = ReadMap(MapFolder("out", 1));
    const std::vector<T_Grass> grass = ReadGrass(MapFolder("out", 1) + "/Grass.fld");
    std::map<int, double> samples, tufts;
    for (char id : map.ids) samples[static_cast<std::uint8_t>(id)] += 1;
    for (const T_Grass& g : grass)
        tufts[static_cast<std::uint8_t>(map.ids[std::size_t(std::lround(g.x)) * map.width + std::lround(g.z)])] += 1;
    ASSERT_GT(samples[0], 1000);
    const double meadow = tufts[0] / samples[0];
    EXPECT_GT(meadow, 0.1);
    for (const auto& [id, count] : samples) {
        if (id == 0 || count < 200) continue;
        EXPECT_LT(tufts[id] / count, meadow) << "ground " << id;
        if (BareGround(id)) {
            EXPECT_EQ(tufts[id], 0) << "ground " << id;
        }
    }
    const std::vector<T_Road> roads = ReadRoads(MapFolder("out", 1) + "/Roads.txt");
    ASSERT_EQ(roads.size(), 1u);
    for (const T_Grass& g : grass) {
        for (std::size_t i = 0; i + 1 < roads[0].points.size(); ++i) {
            const T_RoadPoint& a = roads[0].points[i];
            const T_RoadPoint& b = roads[0].points[i + 1];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float t = std::clamp(((g.x - a.x) * dx + (g.z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
            const float d = std::hypot(a.x + t * dx - g.x, a.z + t * dz - g.z);
            ASSERT_GE(d, 0.5f * a.width - 0.01f) << "a tuft on the road";
        }
    }
}
