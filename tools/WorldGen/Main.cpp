// zrhab-worldgen: the campaign world from one seed - the territory raster and its id tiles, the
// nations and their start dates, armies, every campaign table and the territory names - and the
// validator that refuses an inconsistent world.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Comun/PackReader.h"
#include "Config/Config.h"
#include "tools/WorldGen/GlobeTrees.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/GlobeSurface.h"
#include "tools/WorldGen/Tables.h"
#include "tools/WorldGen/Validate.h"
#include "tools/WorldGen/World.h"
#include "tools/WorldGen/GlobeCoasts.h"

namespace {

constexpr const char* kProgram = "zrhab-worldgen";
constexpr const char* kUsage =
    "usage: zrhab-worldgen --seed S --out FOLDER [--force] [--texts FILE] [--constants FILE]\n"
    "                      [--units FILE] [--kinds FILE] [--tile-size N]\n"
    "       zrhab-worldgen --check FOLDER\n"
    "Writes the campaign world of seed S (0..4294967295) below FOLDER, which stands for the game\n"
    "folder: the globe's id tiles and surface pictures (ground, borders, water, palettes, sky) under\n"
    "MAN/Textures/Globe, the tables under Tables, Textos.txt.\n"
    "  --texts FILE      the hand-written text table the generated texts are added to\n"
    "  --constants FILE  a hand-written MANConstants.xml whose values win over the generated ones\n"
    "  --units FILE      a hand-written battle unit table (Units.xml) whose rows replace the\n"
    "                    generated rows of their ids\n"
    "  --kinds FILE      the unit kinds recipe both unit tables are made from (this source tree's\n"
    "                    data/Recipes/Units/UnitKinds.txt by default)\n"
    "  --tile-size N     texels a side of a level-0 tile (16..256, a multiple of 4; 256 by default)\n"
    "  --force           replaces existing files (without it an existing file is kept)\n"
    "  --check FOLDER    reads a world back and lists what is wrong with it: a folder --out wrote,\n"
    "                    or a game folder (the one the game runs in, build/game for the build's\n"
    "                    own), whose packs under data_files/ are read as the game reads them\n"
    "The world is checked before it is placed; a refused world leaves FOLDER as it was. stdout gets\n"
    "a summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed or refused, 2 bad command line.\n";

// Binary mode keeps line ends as they are in the file. When the file cannot be opened, *out is
// left alone.
bool ReadText(const std::string& path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    *out = bytes.str();
    return true;
}

// Takes digits only, so signs, spaces and hex are refused. Ten digits are enough for 4294967295
// and cannot overflow 64 bits. *out is already overwritten when a number above high is refused.
bool ParseNumber(const std::string& text, unsigned long long high, unsigned long long* out) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::strtoull(text.c_str(), nullptr, 10);
    return *out <= high;
}

// Turns a report into the exit code that both modes return: each fault on its own stderr line,
// then the total.
int Report(const worldgen::T_ValidationReport& report, const std::string& folder) {
    for (const std::string& fault : report.faults) std::fprintf(stderr, "%s: %s\n", kProgram, fault.c_str());
    if (!report.Ok()) {
        std::fprintf(stderr, "%s: %s: the world is refused (%zu faults)\n", kProgram, folder.c_str(), report.faults.size());
        return toolcli::kExitFailed;
    }
    return toolcli::kExitOk;
}

// The name a game looks a packed file up by: upper case, backslashes.
std::string LookupName(const std::string& relative) {
    std::string name = relative;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. "Tables/a.xml" becomes "TABLES\A.XML".
    for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The files of a game folder: loose files first, else the packs of data_files/ (in name order; a
// later pack's entry wins, as a later record does within a pack).
class CGameFolderFiles {
public:
    // Must succeed before Read can find packed files. It takes the archive password from the
    // folder's config when there is one, lists every pack, and builds one index over all of them.
    // A single unreadable pack fails the whole call.
    bool Open(const std::filesystem::path& folder, std::string* error) {
        m_folder = folder;
        C_Config defaults;
        const std::filesystem::path config = folder / "ZRHab - config.ini";
        std::size_t size = 0;
        if (char* text = C_Config::Carga_INI(config.string().c_str(), &size)) {
            C_Config::GetStringKey(text, "DATA_ARCHIVE_PASSWORD", defaults.DATA_ARCHIVE_PASSWORD,
                                   sizeof defaults.DATA_ARCHIVE_PASSWORD, size);
            std::free(text);
        }
        // Taken after the config was looked at, so a folder without a config file falls back on
        // the built-in default.
        m_password = defaults.DATA_ARCHIVE_PASSWORD;
        std::vector<std::filesystem::path> packs;
        std::error_code ec;
        // With an error code a missing folder does not throw; the loop finds nothing and the empty
        // pack list is reported further down.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "data_files", ec)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file(ec) && (extension == ".dat" || extension == ".zip")) packs.push_back(entry.path());
        }
        // Directory order is unspecified, and the order of the packs decides which entry wins, so
        // sorting is what makes the result repeatable.
        std::sort(packs.begin(), packs.end());
        for (const std::filesystem::path& pack : packs) {
            std::vector<T_PackEntry> entries;
            std::string why;
            if (!ListPack(pack.string().c_str(), m_password.c_str(), nullptr, &entries, &why)) {
                *error = pack.string() + " cannot be read: " + why;
                return false;
            }
            m_packs.push_back(pack.string());
            for (T_PackEntry& entry : entries) {
                if (entry.shadowed) continue;
                // Copied out first because the entry itself is moved into the map on the next
                // line.
                const std::string name = entry.name;
                // Assignment replaces an entry of the same name from an earlier pack: if a.dat and
                // b.dat both hold a file, the one in b.dat is read.
                m_entries[name] = {m_packs.size() - 1, std::move(entry)};
            }
        }
        if (m_packs.empty()) {
            *error = (folder / "data_files").string() + " holds no pack";
            return false;
        }
        return true;
    }

    // False means either that the file is nowhere or that its packed entry failed to read; only
    // the second case prints a message, so the two can be told apart on stderr.
    bool Read(const std::string& relative, std::string* bytes) const {
        std::ifstream loose(m_folder / relative, std::ios::binary);
        if (loose) {
            std::ostringstream text;
            text << loose.rdbuf();
            *bytes = text.str();
            return true;
        }
        const auto it = m_entries.find(LookupName(relative));
        if (it == m_entries.end()) return false;
        std::vector<std::uint8_t> data;
        std::string why;
        if (!ReadPackEntry(m_packs[it->second.first].c_str(), m_password.c_str(), it->second.second, &data, &why)) {
            std::fprintf(stderr, "%s: %s in %s cannot be read: %s\n", kProgram, relative.c_str(),
                         m_packs[it->second.first].c_str(), why.c_str());
            return false;
        }
        bytes->assign(data.begin(), data.end());
        return true;
    }

private:
    std::filesystem::path m_folder;
    std::string m_password;
    std::vector<std::string> m_packs;
    // Upper-case lookup name to the pack's position in m_packs and the entry inside it. Read
    // depends on these names having the form LookupName produces.
    std::map<std::string, std::pair<std::size_t, T_PackEntry>> m_entries;
};

int Check(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::fprintf(stderr, "%s: %s does not exist\n", kProgram, folder.c_str());
        return toolcli::kExitFailed;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "%s: %s is not a folder\n", kProgram, folder.c_str());
        return toolcli::kExitFailed;
    }
    // Plain folder access is the default; it is replaced below when a data_files folder shows that
    // this is a game folder.
    worldgen::T_WorldFileReader read = worldgen::FolderReader(folder);
    CGameFolderFiles game;
    if (std::filesystem::is_directory(std::filesystem::path(folder) / "data_files", ec)) {
        std::string error;
        if (!game.Open(folder, &error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return toolcli::kExitFailed;
        }
        // The reader holds a reference to game, so it must not be used after this function
        // returns.
        read = [&game](const std::string& relative, std::string* bytes) { return game.Read(relative, bytes); };
        std::printf("%s: %s: a game folder; its packs are read\n", kProgram, folder.c_str());
    }
    auto world = std::make_unique<worldgen::T_World>();
    std::string error;
    if (!worldgen::LoadWorldRaster(read, world.get(), &error)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, folder.c_str(), error.c_str());
        // Validation still runs without a raster, so the faults of the tables are listed as well.
        // The null pointer also forces a failing exit code at the end, even if the validator finds
        // nothing.
        world.reset();
    }
    const int code = Report(worldgen::ValidateWorld(read, world.get()), folder);
    if (code == toolcli::kExitOk && world) std::printf("%s: %s: the world is sound\n", kProgram, folder.c_str());
    return world ? code : toolcli::kExitFailed;
}

// Reads every input file first, then writes the world into a staging folder, validates it there
// and commits it last. Each early return before the commit leaves the target folder without the
// new world.
int Generate(std::uint32_t seed, const std::string& outFolder, bool force, const std::string& textsFile,
             const std::string& constantsFile, const std::string& unitsFile, const std::string& kindsFile, int tileSize) {
    const auto start = std::chrono::steady_clock::now();
    worldgen::T_ContentOverrides overrides;
    worldgen::T_UnitKinds kinds;
    {
        std::string error;
        if (!worldgen::ReadUnitKindsFile(kindsFile.empty() ? worldgen::SourceUnitKindsPath() : kindsFile, &kinds, &error)) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return toolcli::kExitFailed;
        }
    }
    // Only a pointer is stored, so kinds must stay alive until BuildContent has run.
    overrides.unitKinds = &kinds;
    std::string handTexts;
    if (!textsFile.empty() && !ReadText(textsFile, &handTexts)) {
        std::fprintf(stderr, "%s: cannot read %s\n", kProgram, textsFile.c_str());
        return toolcli::kExitFailed;
    }
    if (!constantsFile.empty()) {
        std::string text;
        if (!ReadText(constantsFile, &text) || !worldgen::ReadConstantsText(text, &overrides.constants)) {
            std::fprintf(stderr, "%s: cannot read %s\n", kProgram, constantsFile.c_str());
            return toolcli::kExitFailed;
        }
    }
    if (!unitsFile.empty()) {
        std::string text;
        if (!ReadText(unitsFile, &text) || !worldgen::ReadBattleUnitsText(text, &overrides.battleUnits)) {
            std::fprintf(stderr, "%s: cannot read %s\n", kProgram, unitsFile.c_str());
            return toolcli::kExitFailed;
        }
    }
    // Everything below writes to the stage and not to outFolder; the force flag is handed over
    // here and matters when files are placed.
    toolcli::COutputFolder output(kProgram, outFolder, force);
    if (!output.Begin()) return toolcli::kExitFailed;
    const std::string folder = output.Stage().string();
    worldgen::T_GeographyOptions options;
    options.seed = seed;
    options.tileSize = tileSize;
    auto world = std::make_unique<worldgen::T_World>();
    std::string error;
    // The order counts: the geography fills the world that both writers read, and the first
    // failure stops the chain with its own error text.
    if (!worldgen::GenerateGeography(options, world.get(), &error) || !worldgen::WriteIdTiles(*world, folder, &error) ||
        !worldgen::WriteIdTables(*world, folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return toolcli::kExitFailed;
    }
    const worldgen::T_WorldContent content = worldgen::BuildContent(*world, seed, overrides);
    // This call hands back no error text, so nothing is printed here, unlike after the other
    // steps.
    if (!worldgen::WriteContentTables(content, folder, handTexts)) return toolcli::kExitFailed;
    if (!worldgen::WriteGeometryTables(*world, folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return toolcli::kExitFailed;
    }
    // --- tiles
    std::array<int, worldgen::kTerritoryCount + 1> environments{};
    // Entry 0 is no territory and keeps its initial 0; the array has one element more than there
    // are territories so that ids index it directly.
    for (int id = 1; id <= worldgen::kTerritoryCount; ++id) environments[static_cast<std::size_t>(id)] = content.territories[id].environment;
    if (!worldgen::WriteGlobeSurface(*world, environments, folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return toolcli::kExitFailed;
    }
    // --- end tiles
    // --- atmos
    if (!worldgen::WriteGlobeCoasts(*world, folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return toolcli::kExitFailed;
    }
    // --- end atmos
    // --- decor
    if (int trees = 0; !worldgen::WriteGlobeTrees(*world, content, folder, &trees, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return toolcli::kExitFailed;
    }
    // --- end decor
    // The world is checked where it was made, before any of it is placed.
    const int code = Report(worldgen::ValidateWorld(folder, world.get()), outFolder);
    // Leaving before Commit is what keeps a refused world out of the target folder.
    if (code != toolcli::kExitOk) return code;
    if (!output.Commit()) return toolcli::kExitFailed;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: world of seed %u written to %s in %.2f s\n", kProgram, seed, outFolder.c_str(), seconds);
    return toolcli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, check, texts, constants, units, kinds;
    unsigned long long seed = 0, tileSize = worldgen::kTileSize;
    // Needed because 0 is a valid seed, so the value alone cannot show whether the option was
    // given.
    bool haveSeed = false;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (toolcli::IsHelp(arg)) return toolcli::ShowUsage(kUsage);
        if (arg == "--force") {
            force = true;
            continue;
        }
        // Every option listed here needs a branch below. The last branch has no test of its own
        // and stands for --constants, so an option added only to this list would be stored as the
        // constants file.
        const bool takesValue = arg == "--seed" || arg == "--out" || arg == "--check" || arg == "--texts" ||
                                arg == "--constants" || arg == "--units" || arg == "--kinds" || arg == "--tile-size";
        if (!takesValue) return toolcli::BadUsage(kProgram, "unknown argument \"" + arg + "\"", kUsage);
        if (i + 1 >= argc) return toolcli::BadUsage(kProgram, arg + " needs a value", kUsage);
        // The next argument is taken as it is, even if it looks like an option: after --out, the
        // word --force would become the folder name. When an option is repeated, the last value
        // wins.
        const std::string value = argv[++i];
        if (arg == "--seed") {
            if (!ParseNumber(value, 0xFFFFFFFFull, &seed)) return toolcli::BadUsage(kProgram, "bad seed \"" + value + "\"", kUsage);
            haveSeed = true;
        } else if (arg == "--tile-size") {
            // The upper limit is tested by ParseNumber, the rest here: 64 passes, while 8 is too
            // small and 250 is not a multiple of 4.
            if (!ParseNumber(value, 256, &tileSize) || tileSize < 16 || tileSize % 4 != 0) {
                return toolcli::BadUsage(kProgram, "bad tile size \"" + value + "\"", kUsage);
            }
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--check") {
            check = value;
        } else if (arg == "--texts") {
            texts = value;
        } else if (arg == "--units") {
            units = value;
        } else if (arg == "--kinds") {
            kinds = value;
        } else {
            constants = value;
        }
    }
    if (!check.empty()) {
        // Checking only reads, so the options that describe a world to be written are refused
        // instead of being silently ignored.
        if (!out.empty() || haveSeed || force) return toolcli::BadUsage(kProgram, "--check takes no other option", kUsage);
        return Check(check);
    }
    if (out.empty() || !haveSeed) return toolcli::BadUsage(kProgram, "--seed and --out are needed", kUsage);
    // The narrowing casts lose nothing, as the seed was held to 32 bits and the tile size to 256
    // while parsing.
    return Generate(static_cast<std::uint32_t>(seed), out, force, texts, constants, units, kinds, static_cast<int>(tileSize));
}
