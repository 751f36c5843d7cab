// zrhab-worldgen run as the build runs it, on a coarse globe: the same seed writes the same bytes,
// the validator passes what the tool wrote and refuses it once broken, bad arguments are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Comun/LoosePath.h"
#include "Manager/TerritoryGeometry.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

// Starts the tool as a separate program and judges it by exit code, printed text and the files it
// leaves. The tests expect 0 for success, 1 for a check that fails and 2 for arguments that are
// refused. Each test works with relative paths in its own temporary folder: it generates a world,
// damages one thing in it, and runs the tool again to see what it reports.
tooltest::T_ToolResult RunWorldGen(const std::vector<std::string>& args) { return tooltest::RunToolProgram(ZRHAB_WORLDGEN, args); }

// Keys are paths relative to the root with forward slashes, so two trees made in different folders
// compare with a single ==, names and contents together. Folders themselves are not recorded, so
// an empty one goes unnoticed.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    }
    return files;
}

}  // namespace

TEST(WorldGenTool, TheSameSeedWritesTheSameWorldAndTheValidatorPassesIt) {
    ScopedTempDir temp;
    WriteFile("Textos.txt", "TXT1 = \"New Campaign\"\n");
    for (const char* out : {"a", "b"}) {
        const auto run = RunWorldGen({"--seed", "7", "--out", out, "--tile-size", "32", "--texts", "Textos.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const auto a = FilesBelow("a");
    // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of both trees.
    EXPECT_TRUE(a == FilesBelow("b"));
    for (const char* file : {"Tables/Territories/Territories_FixedData.xml", "Tables/Territories/InitialArmies_1941_12.xml",
                             "Tables/Territories/TerritIdColorCode.xml", "Tables/Territories/TextureTerritIds.xml",
                             "Tables/MANConstants.xml", "MAN/Textures/Globe/territ000_0.dds"}) {
        EXPECT_TRUE(a.contains(file)) << file;
    }
    // rfind with position 0 can match just at the start, which makes this a "begins with" test:
    // the tool may append its own texts but must keep the given ones in front.
    EXPECT_EQ(a.at("Textos.txt").rfind("TXT1 = \"New Campaign\"\n", 0), 0u);

    // The derived geometry tables read and written again by the game's own tables: the same bytes.
    auto store = std::make_unique<CTerritoryGeometryArray>();
    // The three tables share one store, filled in turn by the loop below; the square counts
    // checked after it come from that same store.
    CMANGlobeTerritoriesNeighbours neighbours;
    CMANGlobeTerritoriesSquares squares;
    CMANGlobeTerritoriesCenters centers;
    CMANGlobeTerritoriesGeometryTable* tables[] = {&neighbours, &squares, &centers};
    const char* files[] = {"Neighbours.xml", "Squares.xml", "Centers.xml"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        const std::string text = a.at(std::string("Tables/Territories/") + files[i]);
        tables[i]->SetStore(store.get());
        ASSERT_TRUE(tables[i]->ParseText(text.data(), text.size(), files[i]));
        ClearLoosePathCache();
        // The copy goes to the top of the temporary folder and not into "a", so the tree that
        // --check reads below is still what the tool wrote.
        ASSERT_TRUE(tables[i]->WriteFile(files[i], "1.0"));
        EXPECT_EQ(ReadFile(files[i]), text);
    }
    // A territory without a square would have no place on the globe's grid, so each of the 600
    // must own at least one.
    for (int id = 1; id <= 600; ++id) EXPECT_GE(store->GetSquareCount(id), 1) << id;

    const auto check = RunWorldGen({"--check", "a"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("the world is sound"), std::string::npos);

    std::string fixed = ReadFile("a/Tables/Territories/Territories_FixedData.xml");
    // The searched text is 22 characters long, and its closing quote keeps id 70 from matching.
    // Renaming the element hides territory 7 from the reader while the rest of the file stays as
    // it was. If the text were not found, replace would throw and the test would fail.
    fixed.replace(fixed.find("<territory_data id=\"7\""), 22, "<territory_gone id=\"7\"");
    WriteFile("a/Tables/Territories/Territories_FixedData.xml", fixed);
    const auto refused = RunWorldGen({"--check", "a"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Territories_FixedData.xml: territory 7 is missing"), std::string::npos) << refused.err;
}

TEST(WorldGenTool, BadArgumentsAreRefusedAndNothingIsWritten) {
    ScopedTempDir temp;
    // In order: a seed that is no number, a seed of 2^32 (one more than 32 bits hold), no seed, a
    // refused tile size, an option without its value, --check mixed with a generating option, and
    // an unknown option. Each case needs at least two arguments because the failure message prints
    // args[1].
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "x", "--out", "w"},
        {"--seed", "4294967296", "--out", "w"},
        {"--out", "w"},
        {"--seed", "1", "--out", "w", "--tile-size", "30"},
        {"--seed", "1", "--out"},
        {"--check", "w", "--seed", "1"},
        {"--colour", "red"},
    };
    for (const auto& args : cases) {
        const auto run = RunWorldGen(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_FALSE(run.err.empty());
    }
    // Most cases name "w" as their output, so its absence shows that the arguments are judged
    // before anything is created.
    EXPECT_FALSE(fs::exists("w"));
    // The command line is well formed here and it is the folder that is missing, hence 1 and not
    // 2.
    const auto missing = RunWorldGen({"--check", "nowhere"});
    EXPECT_EQ(missing.exitCode, 1);
}

namespace {

// The first territory with an army in a dated armies table, and that army's nation.
std::pair<std::string, std::string> FirstArmy(const std::string& armies) {
    for (std::size_t at = armies.find("<territory_data "); at != std::string::npos;
         at = armies.find("<territory_data ", at + 1)) {
        // The element's text runs up to its "/>", so the attribute searches below cannot stray
        // into the next territory.
        const std::string element = armies.substr(at, armies.find("/>", at) - at);
        if (element.find("numEjerc=\"0\"") != std::string::npos) continue;
        auto value = [&](const std::string& key) {
            // The 3 counts the leading space, the equals sign and the opening quote: for "id" the
            // value starts 5 characters after the match. The space and the =" keep "id" from
            // matching inside a longer attribute name such as idNation.
            const std::size_t start = element.find(" " + key + "=\"") + key.size() + 3;
            return element.substr(start, element.find('"', start) - start);
        };
        return {value("id"), value("faction00")};
    }
    // Two empty strings mean that no territory holds an army.
    return {};
}

}  // namespace

TEST(WorldGenTool, CheckNamesTheOwnerItWasGivenAndSaysWhenThereIsNoFolder) {
    ScopedTempDir temp;
    ASSERT_EQ(RunWorldGen({"--seed", "7", "--out", "w", "--tile-size", "32"}).exitCode, 0);
    const std::string armiesPath = "w/Tables/Territories/InitialArmies_1939.xml";
    const std::string ownersPath = "w/Tables/Territories/Territories_1939.xml";
    const auto [id, nation] = FirstArmy(ReadFile(armiesPath));
    const std::string owners = ReadFile(ownersPath);
    // The match relies on idNation following id directly and on the territory belonging to the
    // nation of its first army. The assertion below stops the test if either does not hold, before
    // any replacement is tried.
    const std::string element = "<territory_data id=\"" + id + "\" idNation=\"" + nation + "\"";
    ASSERT_NE(owners.find(element), std::string::npos) << element;
    struct Case {
        const char* what;
        std::string replacement;
        std::string says;
    } cases[] = {
        {"an unknown keyword", "<territory_data id=\"" + id + "\" idNation=\"NOWHERE\"",
         "territory " + id + ": army 0 of " + nation + " stands in a territory of the unknown nation \"NOWHERE\""},
        {"no owner", "<territory_data id=\"" + id + "\"",
         "territory " + id + ": army 0 of " + nation + " stands in a territory without a known owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched text, so the damage of one does not carry into the
        // next.
        std::string changed = owners;
        changed.replace(changed.find(element), element.size(), c.replacement);
        WriteFile(ownersPath, changed);
        const auto r = RunWorldGen({"--check", "w"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first nation's name is never given for an owner it is not.
        EXPECT_EQ(r.err.find("stands in a territory of GERMANY"), std::string::npos) << r.err;
    }
    WriteFile(ownersPath, owners);

    WriteFile("a file", "x");
    const struct {
        const char* folder;
        const char* says;
    } missing[] = {{"nowhere", "zrhab-worldgen: nowhere does not exist"},
                   {"a file", "zrhab-worldgen: a file is not a folder"}};
    for (const auto& m : missing) {
        const auto r = RunWorldGen({"--check", m.folder});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(m.says), std::string::npos) << r.err;
    }
}

// A game folder holds the world in its packs (the tables, the text table) and loose (the id
// tiles); the check reads it there, as the game does.
TEST(WorldGenTool, CheckReadsAGameFoldersPacks) {
    ScopedTempDir temp;
    ASSERT_EQ(RunWorldGen({"--seed", "7", "--out", "w", "--tile-size", "32"}).exitCode, 0);
    // The arguments are the command, the pack to write, the folder to take from and the entry
    // inside it. Paths in the pack therefore start at "Tables" and not at "w".
    auto pack = [](const std::vector<std::string>& args) {
        return tooltest::RunToolProgram(ZRHAB_PACK_TOOL, args).exitCode;
    };
    fs::create_directories("game/data_files");
    fs::create_directories("game/MAN/Textures");
    fs::copy("w/MAN/Textures/Globe", "game/MAN/Textures/Globe", fs::copy_options::recursive);
    ASSERT_EQ(pack({"create", "game/data_files/flagani.dat", "w", "Textos.txt"}), 0);
    ASSERT_EQ(pack({"create", "game/data_files/tables.dat", "w", "Tables"}), 0);

    const auto sound = RunWorldGen({"--check", "game"});
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_NE(sound.out.find("game: a game folder; its packs are read"), std::string::npos) << sound.out;
    EXPECT_NE(sound.out.find("the world is sound"), std::string::npos) << sound.out;

    // A fault inside a pack is found there.
    std::string fixed = ReadFile("w/Tables/Territories/Territories_FixedData.xml");
    fixed.replace(fixed.find("<territory_data id=\"7\""), 22, "<territory_gone id=\"7\"");
    WriteFile("w/Tables/Territories/Territories_FixedData.xml", fixed);
    // The pack has to be made again: the check reads the game folder, so a change to the loose
    // file under "w" would have no effect on it.
    ASSERT_EQ(pack({"create", "game/data_files/tables.dat", "w", "Tables"}), 0);
    const auto broken = RunWorldGen({"--check", "game"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("Territories_FixedData.xml: territory 7 is missing"), std::string::npos) << broken.err;

    // A game folder without packs, and a damaged pack, are said to be so.
    fs::remove_all("game/data_files");
    // Made again but empty, so the case is a data folder without packs and not a missing data
    // folder.
    fs::create_directories("game/data_files");
    auto r = RunWorldGen({"--check", "game"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("holds no pack"), std::string::npos) << r.err;
    WriteFile("game/data_files/tables.dat", "KWYN but no more");
    r = RunWorldGen({"--check", "game"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("tables.dat cannot be read"), std::string::npos) << r.err;

    const auto help = RunWorldGen({"--help"});
    EXPECT_NE(help.out.find("a game folder (the one the game runs in, build/game"), std::string::npos) << help.out;
}

// A rerun keeps a file that differs and says so; --force replaces it.
TEST(WorldGenTool, ARerunKeepsAChangedFileUnlessForced) {
    ScopedTempDir temp;
    const std::vector<std::string> args = {"--seed", "7", "--out", "w", "--tile-size", "32"};
    ASSERT_EQ(RunWorldGen(args).exitCode, 0);
    const std::string path = "w/Tables/Territories/Colors.xml";
    const std::string made = ReadFile(path);
    WriteFile(path, "<COLORS/>\n");
    const auto kept = RunWorldGen(args);
    // Keeping a changed file is not an error, so the exit code stays 0.
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(ReadFile(path), "<COLORS/>\n");
    EXPECT_NE(kept.out.find("kept " + path + " (it exists and differs; --force replaces it)"), std::string::npos) << kept.out;
    // The same seed gives the same bytes, so the untouched files are neither written nor replaced,
    // and the edited one is kept.
    EXPECT_NE(kept.out.find("0 written, 0 replaced"), std::string::npos) << kept.out;
    std::vector<std::string> forced = args;
    forced.push_back("--force");
    const auto replaced = RunWorldGen(forced);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    // The forced run must bring back exactly the first run's bytes, not merely some other valid
    // file.
    EXPECT_EQ(ReadFile(path), made);
    EXPECT_NE(replaced.out.find("replaced " + path), std::string::npos) << replaced.out;
}
