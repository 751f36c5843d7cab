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

tooltest::T_ToolResult RunWorldGen(const std::vector<std::string>& args) { return tooltest::RunToolProgram(ZRHAB_WORLDGEN, args); }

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
    EXPECT_TRUE(a == FilesBelow("b"));
    for (const char* file : {"Tables/Territories/Territories_FixedData.xml", "Tables/Territories/InitialArmies_1941_12.xml",
                             "Tables/Territories/TerritIdColorCode.xml", "Tables/Territories/TextureTerritIds.xml",
                             "Tables/MANConstants.xml", "MAN/Textures/Globe/territ000_0.dds"}) {
        EXPECT_TRUE(a.contains(file)) << file;
    }
    EXPECT_EQ(a.at("Textos.txt").rfind("TXT1 = \"New Campaign\"\n", 0), 0u);

    // The derived geometry tables read and written again by the game's own tables: the same bytes.
    auto store = std::make_unique<CTerritoryGeometryArray>();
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
        ASSERT_TRUE(tables[i]->WriteFile(files[i], "1.0"));
        EXPECT_EQ(ReadFile(files[i]), text);
    }
    for (int id = 1; id <= 600; ++id) EXPECT_GE(store->GetSquareCount(id), 1) << id;

    const auto check = RunWorldGen({"--check", "a"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("the world is sound"), std::string::npos);

    std::string fixed = ReadFile("a/Tables/Territories/Territories_FixedData.xml");
    fixed.replace(fixed.find("<territory_data id=\"7\""), 22, "<territory_gone id=\"7\"");
    WriteFile("a/Tables/Territories/Territories_FixedData.xml", fixed);
    const auto refused = RunWorldGen({"--check", "a"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Territories_FixedData.xml: territory 7 is missing"), std::string::npos) << refused.err;
}

TEST(WorldGenTool, BadArgumentsAreRefusedAndNothingIsWritten) {
    ScopedTempDir temp;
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
    EXPECT_FALSE(fs::exists("w"));
    const auto missing = RunWorldGen({"--check", "nowhere"});
    EXPECT_EQ(missing.exitCode, 1);
}
