// zrhab-mapgen: writes battle maps (the map folder's information file, height map, the ground
// layers' detail-id map and diffuse tiles, the far landscape's colour texture, the grass, the road,
// the trees, and the battle AI's zones, choke points and towns) and the environments' detail pictures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/MapGen/Companies.h"
#include "tools/MapGen/FarLandscape.h"
#include "tools/MapGen/Generator.h"
#include "tools/MapGen/Grass.h"
#include "tools/MapGen/Layers.h"
#include "tools/MapGen/Roads.h"
#include "tools/MapGen/MapPointsFile.h"
#include "tools/MapGen/Preview.h"
#include "tools/MapGen/Scenery.h"
#include "tools/MapGen/Tactical.h"
#include "tools/MapGen/Trees.h"
#include "tools/TreeGen/Recipe.h"

namespace fs = std::filesystem;

namespace {

// Checks the whole command line, then makes the wanted maps one after another in a stage folder
// and commits the stage once everything has been written. main fills a plan for each map and hands
// it to WriteMap, which derives river, ground, roads, grass, scenery, trees, points and units in
// turn, later steps reading what earlier ones made. Data files are written at once, while pictures
// only join a shared list of deferred jobs that WritePictures encodes after the last map. A failed
// step makes main return before the commit.
constexpr const char* kProgram = "zrhab-mapgen";
// The limits quoted here appear again in main's ParseNumber calls and in the ranges passed to
// BadNumber, so a changed limit has to be changed in all of them.
constexpr const char* kUsage =
    "usage: zrhab-mapgen --out FOLDER [--force] [--map N]... [--all] [--details] [--size S] [--texels T]\n"
    "                    [--layers RECIPES] [--trees RECIPES]\n"
    "       zrhab-mapgen --list\n"
    "Writes battle map N (0..249: 0-49 Humid, 50-99 Desert, 100-149 Jungle, 150-199 Mediterranean,\n"
    "200-249 Snowy) into FOLDER/RTS/Maps/map_NNN/ and its preview FOLDER/MainMenu/Textures/mapNNN.dds.\n"
    "  --all       the maps the game ships and every detail picture\n"
    "  --details   the environments' detail pictures, FOLDER/RTS/Textures/Misc/Detail/\n"
    "  --size S    samples a side instead of the map's own (2..4097)\n"
    "  --texels T  texels a side of a diffuse tile (a power of two, 4..2048; 512 by default)\n"
    "  --layers R  the ground layer recipes (data/Recipes/Maps, the default): detail ids, diffuse tiles\n"
    "              and the far landscape's colour come from the environment's layers\n"
    "  --trees R   the tree recipes (data/Recipes/Trees): each map's Objects.fld gets its woods,\n"
    "              hedgerows and lone trees besides the village, farmyard, fences and river\n"
    "  --force     replaces existing files (without it an existing file is kept)\n"
    "  --list      prints the shipped maps: number, environment, size, water height\n"
    "stdout gets a summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

// Writes to a neighbour file ending in ".tmp" and renames it when complete, so the final name does
// not show up with half its bytes. On failure it reports to stderr, tries to remove the temporary
// and returns false.
bool WriteBytes(const fs::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // An error here is not reported by itself: the stream below then cannot open, and the test
    // after the flush catches it. A folder that already exists is no error.
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // A failed open or a short write leaves the stream in a failed state, so this one test
        // covers opening, writing and flushing.
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", kProgram, temporary.c_str());
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The end of the block above has closed the stream, which matters because some platforms
    // refuse to rename an open file. A file already at path is replaced.
    fs::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot rename %s: %s\n", kProgram, temporary.c_str(), ec.message().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Takes containers whose data() is contiguous and whose elements are one byte, such as std::string
// or a vector of std::uint8_t. With wider elements size() would count elements, not bytes, and the
// tail would be lost.
template <typename Container>
bool WriteFile(const fs::path& path, const Container& bytes) {
    return WriteBytes(path, bytes.data(), bytes.size());
}

// One level of A8R8G8B8 texels (side x side) as an image of shown x shown texels.
Platform::ImageData ImageOf(const std::vector<std::uint8_t>& bgra, int side, int shown) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(side);
    image.height = static_cast<std::uint32_t>(side);
    image.mipLevels = 1;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height));
    Platform::ImageLevel& level = image.levels[0];
    // Copied row by row because the source rows are packed at side * 4 bytes (1024 for a side of
    // 256), while the level's rows start rowPitch bytes apart.
    for (int y = 0; y < side; ++y)
        std::copy_n(bgra.begin() + static_cast<std::ptrdiff_t>(y) * side * 4, side * 4,
                    level.bytes.begin() + static_cast<std::ptrdiff_t>(y) * level.rowPitch);
    // Small tiles (the tests') are the stacker's smallest, averaged down.
    if (shown < side) Platform::ResampleImage(image, static_cast<std::uint32_t>(shown), static_cast<std::uint32_t>(shown),
                                              Platform::ImageFilter::Box);
    // With side 256 and shown 4 the image leaves here at 4 x 4. A shown equal to or above side
    // changes nothing, so texels are never enlarged.
    return image;
}

// Texels a side of the far landscape's colour texture when it is blended from the far heights: one
// a sample of the map's field padded to whole tiles, as the largest map's composed one has (2048).
int FarTexels(int tilesX, int tilesZ) { return std::min(2048, mapgen::kTileSamples * std::max(tilesX, tilesZ)); }

// A picture to encode as DDS and write.
struct T_Picture {
    fs::path path;
    // Called from a parallel job after the function that built it has returned, so it has to own
    // or share what it reads, and must not change data that other pictures share.
    std::function<Platform::ImageData()> make;
};

// Encodes the pictures side by side, then writes them in order.
bool WritePictures(const std::vector<T_Picture>& pictures) {
    // Both lists have one slot a picture, so the parallel jobs write to different elements and
    // need no lock. The encoded bytes of all pictures are in memory together until the writing
    // loop ends.
    std::vector<std::vector<std::uint8_t>> encoded(pictures.size());
    std::vector<std::string> failures(pictures.size());
    mapgen::ParallelFor(static_cast<int>(pictures.size()),
                        [&](int i) { mapgen::EncodeDds(pictures[i].make(), &encoded[i], &failures[i]); });
    // Failures are looked at in list order, so the one reported does not depend on which job
    // finished first. Pictures ahead of it have been written by then.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, pictures[i].path.c_str(), failures[i].c_str());
            return false;
        }
        if (!WriteFile(pictures[i].path, encoded[i])) return false;
    }
    return true;
}

// The map's files; its pictures join the list to be encoded.
// shrunk: the map is made at another size than its own (--size), which may not hold its forces.
bool WriteMap(const fs::path& root, mapgen::T_MapPlan plan, mapgen::CLayerWorkshop& workshop,
              const std::vector<treegen::T_TreeRecipe>* trees, std::vector<T_Picture>* pictures, bool shrunk) {
    // Number 7 gives "map_007", which takes eight of the sixteen characters with its terminator.
    char folderName[16];
    std::snprintf(folderName, sizeof folderName, "map_%03d", plan.number);
    const fs::path folder = root / "RTS" / "Maps" / folderName;
    mapgen::T_MapData map = mapgen::GenerateMap(plan);
    // Runs before the layers, roads and scenery, so they all work from the map as the river leaves
    // it. The river itself is needed again for the scenery, the tactical data and the summary
    // line.
    const mapgen::T_River river = mapgen::CarveRiver(plan, &map);
    mapgen::T_LayeredGround ground;
    std::string why;
    if (!workshop.Make(plan, map, plan.diffuseTexels, &ground, &why)) {
        std::fprintf(stderr, "%s: map %d: %s\n", kProgram, plan.number, why.c_str());
        return false;
    }
    // Only the ids move into the map. Tiles, landscape and bands stay in ground until the picture
    // jobs share it further down.
    map.detailIds = std::move(ground.detailIds);
    // What the map loader will check: sizes from the keys, ids that fit four bits.
    for (std::uint8_t id : map.detailIds) {
        // Four bits hold 0 to 15, so 15 passes and 16 ends the run before any file of this map is
        // written.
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
    // Planned ahead of the grass and the scenery, which both take the roads as input.
    const std::vector<mapgen::T_Road> roads = mapgen::PlanRoads(plan, map);
    if (!WriteFile(folder / "Roads.txt", mapgen::RoadsFileText(plan, roads))) return false;
    const std::vector<mapgen::T_GrassRecord> grass = mapgen::PlantGrass(plan, map, roads);
    if (!WriteFile(folder / "Grass.fld", mapgen::GrassFileBytes(grass))) return false;
    // The scenery first: the trees keep off it.
    const mapgen::T_Scenery scenery = mapgen::PlanScenery(plan, map, roads, river);
    std::vector<mapgen::T_PlacedTree> placed;
    // Without tree recipes placed stays empty, and Objects.fld is still written with the scenery
    // and the units.
    if (trees) placed = mapgen::TreesClearOf(mapgen::PlaceTrees(plan, map, mapgen::TreeKindsOf(*trees, plan.environment)),
                                            scenery, map);
    const std::size_t treeCount = placed.size();
    // PlaceCompanies takes both the points and the scenery, so it has to come after this.
    const mapgen::T_SpecialPoints points = mapgen::PlanSpecialPoints(plan, map);
    // The two forces of a battle started straight on the map.
    const std::vector<mapgen::T_PlacedUnit> units = mapgen::PlaceCompanies(plan, map, points, scenery);
    const mapgen::T_CompanyCounts counts = mapgen::CountCompanies(units);
    // A force short of a unit would start the battle weaker than the map promises; a map made
    // smaller than its own size only says so.
    for (std::size_t side = 0; side < plan.nations.size() && side < counts.perNation.size(); ++side) {
        // PlanSpecialPoints gives either no naval point or four. The second argument tells whether
        // they are enough for the ship parts, and the expected size of the force is asked for
        // accordingly.
        const int expected = mapgen::ForceSize(side, points.naval.size() >= mapgen::ShipParts().size());
        // A surplus counts as a mismatch just like a shortfall. On a map at its own size or larger
        // it ends the run; on a shrunk map the loop goes on, so both sides get their message and
        // the map is still made.
        if (counts.perNation[side] != expected) {
            std::fprintf(stderr, "%s: map %d: side %zu places %d of its %d units%s\n", kProgram, plan.number, side,
                         counts.perNation[side], expected, shrunk ? " (the map is made smaller than its own)" : "");
            if (!shrunk) return false;
        }
    }
    if (!WriteFile(folder / "Objects.fld", mapgen::ObjectsFileText(placed, scenery, units))) return false;
    const std::size_t buildings = static_cast<std::size_t>(scenery.Count(mapgen::scenery::kBuildingType));
    // What remains once buildings and special controls are taken out: 100 objects with 20
    // buildings and 5 special controls count as 75 scenario elements.
    const std::size_t elements = scenery.objects.size() - buildings -
                                 static_cast<std::size_t>(scenery.Count(mapgen::scenery::kSpecialControlType));
    if (!WriteFile(folder / "SpecialPoints.xml", mapgen::SpecialPointsText(points)) ||
        !WriteFile(folder / "RTSInitialNations.xml", mapgen::InitialNationsText(plan.nations, counts.perNation, treeCount, buildings,
                                                                                elements, counts.soldiers, counts.vehicles,
                                                                                counts.aircraft)))
        return false;
    const mapgen::T_TacticalData tactical = mapgen::PlanTacticalData(plan, map, river, scenery, points);
    if (!WriteFile(folder / "TerrainTacticalData.raw", tactical.zones) ||
        !WriteFile(folder / "TerrainTacticalData.xml", mapgen::TacticalDataText(tactical)) ||
        !WriteFile(folder / "TownData.xml", mapgen::TownDataText(tactical)))
        return false;
    const int tilesX = mapgen::TileCount(map.rows);
    const int tilesZ = mapgen::TileCount(map.columns);
    // The pictures are encoded later, side by side with those of the other maps.
    auto tiles = std::make_shared<mapgen::T_LayeredGround>(std::move(ground));
    // The index runs through tz first, as the tiles of T_LayeredGround are stored: with tilesZ 4,
    // tile 6 has tx 1 and tz 2 and becomes "TerrTexDiff_1_2.dds".
    for (int i = 0; i < tilesX * tilesZ; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "TerrTexDiff_%d_%d.dds", i / tilesZ, i % tilesZ);
        // Each job holds a share of the ground, so the texels live as long as the picture list
        // does. shown is copied because plan ends with this call, before the job runs.
        pictures->push_back({folder / name, [tiles, i, shown = plan.diffuseTexels] {
                                 return ImageOf(tiles->tiles[i], tiles->tileTexels, shown);
                             }});
    }
    // The set-up screens' picture of the map, with the menus' other pictures.
    char previewName[16];
    std::snprintf(previewName, sizeof previewName, "map%03d.dds", plan.number);
    // Composed now, while the map still exists. The job only hands back a copy of the finished
    // image, as make returns its image by value.
    auto preview = std::make_shared<Platform::ImageData>(mapgen::MakePreview(plan, map, *tiles));
    pictures->push_back({root / "MainMenu" / "Textures" / previewName, [preview] { return *preview; }});
    // A landscape composed by the layers is used as it is, at 2048 texels a side. When there is
    // none, the texture is blended from the far heights and the layers' bands, so the file is
    // written in both cases.
    if (!tiles->landscape.empty()) {
        pictures->push_back({folder / "TerrTexDiff_LS.dds", [tiles] { return ImageOf(tiles->landscape, 2048, 2048); }});
    } else {
        // The far heights are taken here because map is gone when the job runs. The bands are read
        // through the shared tiles, and plan is copied into the job for the same reason.
        auto far = std::make_shared<std::vector<std::uint16_t>>(mapgen::FarHeights(map));
        pictures->push_back({folder / "TerrTexDiff_LS.dds", [tiles, far, plan, texels = FarTexels(tilesX, tilesZ)] {
                                 return mapgen::MakeFarTexture(plan, *far, tiles->bands, texels);
                             }});
    }
    // Printed once the data files are written; the map's pictures are still waiting in the list at
    // this point and can yet fail the run.
    std::printf("%s: map %d (%s, %d x %d, water %d, %zu trees, %zu buildings, %zu scenario elements, %zu tufts, "
                "%zu roads, %zu naval points, %zu soldiers, %zu vehicles, %zu aircraft, %zu ships%s, %d zones, %zu choke "
                "points, %zu towns) made\n",
                kProgram, plan.number, mapgen::EnvironmentName(plan.environment), map.rows, map.columns,
                plan.waterHeight, treeCount, buildings, elements, grass.size(), roads.size(), points.naval.size(),
                counts.soldiers, counts.vehicles, counts.aircraft, counts.ships, river.present ? ", a river" : "",
                tactical.gameZones, tactical.chokePoints.size(), tactical.towns.size());
    return true;
}

// Makes one picture for each environment, whichever maps were asked for. The jobs encode into the
// slot of their own environment, and the writing follows in environment order.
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
    // One leading sign is stepped over. A sign alone, or an empty text, has no digit after it and
    // fails the next test.
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() <= digits) return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    // At most ten characters, sign included, keep atoll well inside long long, as its result is
    // undefined when the number does not fit. value is written only on success, so a refused text
    // leaves the caller's number alone.
    if (!IsWholeNumber(text) || text.size() > 10) return false;
    const long long v = std::atoll(text.c_str());
    if (v < low || v > high) return false;
    *value = static_cast<int>(v);
    return true;
}

// The message for a value that ParseNumber refused.
std::string BadNumber(const std::string& what, const std::string& text, const std::string& range) {
    // ParseNumber does not say why it refused, so the text is looked at again: "300" as a map
    // number is whole and therefore out of range, while "3x" is not a whole number.
    if (IsWholeNumber(text)) return what + " " + text + " is out of range (" + range + ")";
    return what + " \"" + text + "\" is not a whole number (" + range + ")";
}

}  // namespace

// Goes over the arguments three times, for help, for unknown options and for the values, then
// checks that the options fit together. The output folder is begun only after all that.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A new option needs an entry here and a branch in the parsing loop. One with a value belongs
    // in takesValue too, or its value would be taken for an argument of its own.
    const std::vector<std::string> known = {"--out",    "--map",  "--all",  "--details",
                                            "--size",   "--texels", "--list", "--force", "--trees",
                                            "--layers"};
    auto takesValue = [](const std::string& arg) {
        return arg == "--out" || arg == "--map" || arg == "--size" || arg == "--texels" || arg == "--trees" ||
               arg == "--layers";
    };
    // Help first, then unknown options, wherever they stand, so a stray word never hides either.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        // Values are not stepped over in this pass, so a help option standing where "--out"
        // expects its folder still shows the usage.
        if (toolcli::IsHelp(arg)) return toolcli::ShowUsage(kUsage);
    }
    // A value ("--map -1") is no option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;
        if (toolcli::IsOption(arg, false) && std::find(known.begin(), known.end(), arg) == known.end())
            return toolcli::BadUsage(kProgram, "unknown option \"" + arg + "\"", kUsage);
        // Steps over the value, so a folder named "--odd" after "--out" is not judged as an
        // option.
        if (takesValue(arg)) ++i;
    }

    std::string out;
    std::string treeRecipes;
    std::string layerRecipes;
    std::vector<int> maps;
    bool all = false;
    bool details = false;
    bool list = false;
    bool force = false;
    // Zero means not given, here and for texels. The parser takes no size below 2 and no texel
    // count below 4, so neither can be zero by request.
    int size = 0;
    int texels = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested once for all options with a value, so each args[++i] below has an element to
        // read.
        if (takesValue(arg) && i + 1 >= args.size()) return toolcli::BadUsage(kProgram, arg + " needs a value", kUsage);
        if (arg == "--out") {
            out = args[++i];
        } else if (arg == "--trees") {
            treeRecipes = args[++i];
        } else if (arg == "--layers") {
            layerRecipes = args[++i];
        } else if (arg == "--map") {
            int n = 0;
            if (!ParseNumber(args[++i], 0, mapgen::kLastMapNumber, &n))
                return toolcli::BadUsage(kProgram, BadNumber("the map number", args[i], "0..249"), kUsage);
            // Repeated "--map" options gather in the order given; for the other options with a
            // value the last one wins.
            maps.push_back(n);
        } else if (arg == "--size") {
            if (!ParseNumber(args[++i], 2, 4097, &size))
                return toolcli::BadUsage(kProgram, BadNumber("the size", args[i], "2..4097"), kUsage);
        } else if (arg == "--texels") {
            // A power of two has a single bit set, so n & (n - 1) is zero: 512 & 511 gives 0,
            // while 768 & 767 gives 512 and is refused.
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
            // A bare word ends up here, and so does "--", which only stops the two passes above.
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
    // Numbers are not made unique: a shipped map also named with "--map" is made twice, and the
    // later files replace the earlier ones in the stage.
    if (all) maps.insert(maps.end(), mapgen::ShippedMaps().begin(), mapgen::ShippedMaps().end());
    // "--details" alone is enough to go on. Options such as "--size" or "--trees" only shape the
    // maps and ask for no output themselves.
    if (maps.empty() && !details && !all) return toolcli::BadUsage(kProgram, "nothing to write", kUsage);
    if (out.empty()) return toolcli::BadUsage(kProgram, "--out is needed", kUsage);
    // The layers are made for every map, so they need a recipe folder even when none is named.
    // Trees have no such default and are left out instead.
    if (layerRecipes.empty()) layerRecipes = ZRHAB_MAP_RECIPES;

    std::vector<treegen::T_TreeRecipe> recipes;
    if (!treeRecipes.empty()) {
        std::string why;
        // Read before the output folder is begun, so unusable recipes end the run with no stage
        // prepared.
        if (!treegen::ReadRecipes(treeRecipes, &recipes, &why)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
            return toolcli::kExitFailed;
        }
    }
    toolcli::COutputFolder output(kProgram, out, force);
    // Begin has to come before Stage is used, and Commit comes last. Each return in between skips
    // Commit.
    if (!output.Begin()) return toolcli::kExitFailed;
    const std::string stage = output.Stage().string();
    // The layer files and their textures are worked on inside the stage (a run that stops leaves
    // them to the stage's clean-up) and removed before the files are moved into place.
    const fs::path work = output.Stage() / ".layers";
    mapgen::CLayerWorkshop workshop(layerRecipes, work);
    // Collects the jobs of all maps, so they can be encoded together. The price is memory: each
    // map's composed tiles stay alive until the list goes.
    std::vector<T_Picture> pictures;
    for (int n : maps) {
        mapgen::T_MapPlan plan;
        std::string why;
        if (!mapgen::PlanMap(n, &plan, &why)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
            return toolcli::kExitFailed;
        }
        // Compared before plan.size is overwritten. A 2049-sample map made with "--size 1025"
        // counts as shrunk and may lack units; with "--size 4097" it does not, and a missing unit
        // still fails the run.
        const bool shrunk = size > 0 && size < plan.size;
        if (size > 0) plan.size = size;
        if (texels > 0) plan.diffuseTexels = texels;
        if (!WriteMap(stage, plan, workshop, treeRecipes.empty() ? nullptr : &recipes, &pictures, shrunk))
            return toolcli::kExitFailed;
    }
    if (!WritePictures(pictures)) return toolcli::kExitFailed;
    if ((all || details) && !WriteDetailPictures(stage)) return toolcli::kExitFailed;
    std::error_code ec;
    // Has to succeed before Commit, or the working folder would still be in the stage with the
    // finished maps.
    fs::remove_all(work, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot remove %s: %s\n", kProgram, work.c_str(), ec.message().c_str());
        return toolcli::kExitFailed;
    }
    return output.Commit() ? toolcli::kExitOk : toolcli::kExitFailed;
}
