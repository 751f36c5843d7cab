// zrhab-mapgen: writes battle maps (the map folder's information file, height map, detail-id map,
// diffuse tiles and an empty grass file) and the environments' detail pictures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/MapGen/Generator.h"
#include "tools/MapGen/Trees.h"
#include "tools/TreeGen/Recipe.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "zrhab-mapgen";
constexpr const char* kUsage =
    "usage: zrhab-mapgen --out FOLDER [--force] [--map N]... [--all] [--details] [--size S] [--texels T]\n"
    "                    [--trees RECIPES]\n"
    "       zrhab-mapgen --list\n"
    "Writes battle map N (0..249: 0-49 Humid, 50-99 Desert, 100-149 Jungle, 150-199 Mediterranean,\n"
    "200-249 Snowy) into FOLDER/RTS/Maps/map_NNN/.\n"
    "  --all       the maps the game ships and every detail picture\n"
    "  --details   the environments' detail pictures, FOLDER/RTS/Textures/Misc/Detail/\n"
    "  --size S    samples a side instead of the map's own (2..4097)\n"
    "  --texels T  texels a side of a diffuse tile (a power of two, 4..2048; 1024 by default)\n"
    "  --trees R   the tree recipes (data/Recipes/Trees): each map gets Objects.fld with its woods,\n"
    "              hedgerows and lone trees\n"
    "  --force     replaces existing files (without it an existing file is kept)\n"
    "  --list      prints the shipped maps: number, environment, size, water height\n"
    "stdout gets a summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

bool WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, temporary.c_str());
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot rename %s: %s\n", kProgram, temporary.c_str(), ec.message().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

template <typename Container>
bool WriteFile(const fs::path& path, const Container& bytes) {
    return WriteBytes(path, bytes.data(), bytes.size());
}

bool WriteMap(const fs::path& root, mapgen::T_MapPlan plan, const std::vector<treegen::T_TreeRecipe>* trees) {
    char folderName[16];
    std::snprintf(folderName, sizeof folderName, "map_%03d", plan.number);
    const fs::path folder = root / "RTS" / "Maps" / folderName;
    const mapgen::T_MapData map = mapgen::GenerateMap(plan);
    // What the map loader will check: sizes from the keys, ids that fit four bits.
    for (std::uint8_t id : map.detailIds) {
        if (id > 15) {
            std::fprintf(stderr, "%s: map %d: detail id %d beyond 15\n", kProgram, plan.number, id);
            return false;
        }
    }
    if (!WriteFile(folder / "Map.fld", mapgen::MapInformationText(plan, map)) ||
        !WriteFile(folder / "Heightmap.raw", mapgen::HeightmapBytes(map)) ||
        !WriteFile(folder / "TexDetailID.raw", map.detailIds)) {
        return false;
    }
    const std::vector<std::uint8_t> noGrass(4, 0);
    if (!WriteFile(folder / "Grass.fld", noGrass)) return false;
    std::size_t treeCount = 0;
    if (trees) {
        const auto placed = mapgen::PlaceTrees(plan, map, mapgen::TreeKindsOf(*trees, plan.environment));
        treeCount = placed.size();
        if (!WriteFile(folder / "Objects.fld", mapgen::ObjectsFileText(placed))) return false;
    }
    const int tilesX = mapgen::TileCount(map.rows);
    const int tilesZ = mapgen::TileCount(map.columns);
    // The tiles are made side by side, then written in order.
    std::vector<std::vector<std::uint8_t>> tiles(static_cast<std::size_t>(tilesX * tilesZ));
    std::vector<std::string> failures(tiles.size());
    mapgen::ParallelFor(tilesX * tilesZ, [&](int i) {
        mapgen::EncodeDds(mapgen::MakeDiffuseTile(plan, map, i / tilesZ, i % tilesZ), &tiles[i], &failures[i]);
    });
    for (int i = 0; i < tilesX * tilesZ; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "TerrTexDiff_%d_%d.dds", i / tilesZ, i % tilesZ);
        if (!failures[i].empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, (folder / name).c_str(), failures[i].c_str());
            return false;
        }
        if (!WriteFile(folder / name, tiles[i])) return false;
    }
    std::printf("%s: map %d (%s, %d x %d, water %d, %zu trees) made\n", kProgram, plan.number,
                mapgen::EnvironmentName(plan.environment), map.rows, map.columns, plan.waterHeight, treeCount);
    return true;
}

bool WriteDetailPictures(const fs::path& root) {
    const fs::path folder = root / "RTS" / "Textures" / "Misc" / "Detail";
    std::vector<std::vector<std::uint8_t>> pictures(mapgen::kEnvironmentCount);
    std::vector<std::string> failures(pictures.size());
    mapgen::ParallelFor(mapgen::kEnvironmentCount, [&](int e) {
        mapgen::EncodeDds(mapgen::MakeDetailPicture(static_cast<mapgen::Environment>(e)), &pictures[e], &failures[e]);
    });
    for (int e = 0; e < mapgen::kEnvironmentCount; ++e) {
        const auto environment = static_cast<mapgen::Environment>(e);
        // The name says JPEG; the texture reader knows a file by its content, and DDS keeps the
        // mip chain the detail stage filters with.
        const fs::path path = folder / (std::string("TerrTex_Detail_") + mapgen::EnvironmentName(environment) + ".jpg");
        if (!failures[e].empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), failures[e].c_str());
            return false;
        }
        if (!WriteFile(path, pictures[e])) return false;
    }
    std::printf("%s: %d detail pictures made\n", kProgram, mapgen::kEnvironmentCount);
    return true;
}

// A whole decimal number, maybe signed.
bool IsWholeNumber(const std::string& text) {
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() <= digits) return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    if (!IsWholeNumber(text) || text.size() > 10) return false;
    const long long v = std::atoll(text.c_str());
    if (v < low || v > high) return false;
    *value = static_cast<int>(v);
    return true;
}

// The message for a value that ParseNumber refused.
std::string BadNumber(const std::string& what, const std::string& text, const std::string& range) {
    if (IsWholeNumber(text)) return what + " " + text + " is out of range (" + range + ")";
    return what + " \"" + text + "\" is not a whole number (" + range + ")";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> known = {"--out",    "--map",  "--all",  "--details",
                                            "--size",   "--texels", "--list", "--force", "--trees"};
    auto takesValue = [](const std::string& arg) {
        return arg == "--out" || arg == "--map" || arg == "--size" || arg == "--texels" || arg == "--trees";
    };
    // Help first, then unknown options, wherever they stand, so a stray word never hides either.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (toolcli::IsHelp(arg)) return toolcli::ShowUsage(kUsage);
    }
    // A value ("--map -1") is no option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;
        if (toolcli::IsOption(arg, false) && std::find(known.begin(), known.end(), arg) == known.end())
            return toolcli::BadUsage(kProgram, "unknown option \"" + arg + "\"", kUsage);
        if (takesValue(arg)) ++i;
    }

    std::string out;
    std::string treeRecipes;
    std::vector<int> maps;
    bool all = false;
    bool details = false;
    bool list = false;
    bool force = false;
    int size = 0;
    int texels = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (takesValue(arg) && i + 1 >= args.size()) return toolcli::BadUsage(kProgram, arg + " needs a value", kUsage);
        if (arg == "--out") {
            out = args[++i];
        } else if (arg == "--trees") {
            treeRecipes = args[++i];
        } else if (arg == "--map") {
            int n = 0;
            if (!ParseNumber(args[++i], 0, mapgen::kLastMapNumber, &n))
                return toolcli::BadUsage(kProgram, BadNumber("the map number", args[i], "0..249"), kUsage);
            maps.push_back(n);
        } else if (arg == "--size") {
            if (!ParseNumber(args[++i], 2, 4097, &size))
                return toolcli::BadUsage(kProgram, BadNumber("the size", args[i], "2..4097"), kUsage);
        } else if (arg == "--texels") {
            if (!ParseNumber(args[++i], 4, 2048, &texels) || (texels & (texels - 1)) != 0)
                return toolcli::BadUsage(kProgram, "bad texel count \"" + args[i] + "\" (a power of two, 4..2048)",
                                         kUsage);
        } else if (arg == "--all") {
            all = true;
        } else if (arg == "--details") {
            details = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--force") {
            force = true;
        } else {
            return toolcli::BadUsage(kProgram, "unexpected argument \"" + arg + "\"", kUsage);
        }
    }

    if (list) {
        if (!out.empty() || !maps.empty() || all || details || force)
            return toolcli::BadUsage(kProgram, "--list takes no other option", kUsage);
        for (int n : mapgen::ShippedMaps()) {
            mapgen::T_MapPlan plan;
            mapgen::PlanMap(n, &plan, nullptr);
            std::printf("%d %s %d %d\n", n, mapgen::EnvironmentName(plan.environment), plan.size, plan.waterHeight);
        }
        return toolcli::kExitOk;
    }
    if (all) maps.insert(maps.end(), mapgen::ShippedMaps().begin(), mapgen::ShippedMaps().end());
    if (maps.empty() && !details && !all) return toolcli::BadUsage(kProgram, "nothing to write", kUsage);
    if (out.empty()) return toolcli::BadUsage(kProgram, "--out is needed", kUsage);

    std::vector<treegen::T_TreeRecipe> recipes;
    if (!treeRecipes.empty()) {
        std::string why;
        if (!treegen::ReadRecipes(treeRecipes, &recipes, &why)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
            return toolcli::kExitFailed;
        }
    }
    toolcli::COutputFolder output(kProgram, out, force);
    if (!output.Begin()) return toolcli::kExitFailed;
    const std::string stage = output.Stage().string();
    for (int n : maps) {
        mapgen::T_MapPlan plan;
        std::string why;
        if (!mapgen::PlanMap(n, &plan, &why)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
            return toolcli::kExitFailed;
        }
        if (size > 0) plan.size = size;
        if (texels > 0) plan.diffuseTexels = texels;
        if (!WriteMap(stage, plan, treeRecipes.empty() ? nullptr : &recipes)) return toolcli::kExitFailed;
    }
    if ((all || details) && !WriteDetailPictures(stage)) return toolcli::kExitFailed;
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
