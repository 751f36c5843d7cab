// A generated world whose geometry tables are deleted: the game's territory table, started on the
// data folder as the shipped configuration starts it (texture quality 3), recomputes them into the
// bytes the generator wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tests/Manager/TerritoryWorldSupport.h"

namespace fs = std::filesystem;

namespace {

// The territory table's fixture (a loose data folder, the log captured, the 1939 rules) at the
// shipped configuration's texture quality.
class WorldGenRecompute : public territoryworld::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_savedQuality = C_Config::GetInstancePtr()->TEXTURE_QUALITY;
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = m_savedQuality;
        WorldTest::TearDown();
    }

    int m_savedQuality = 0;
};

TEST_F(WorldGenRecompute, DeletedGeometryTablesAreRecomputedByteForByte) {
    const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A coarser level-1 file must not be what the look-ups read, whatever the quality says.
    ASSERT_TRUE(fs::exists("MAN/Textures/Globe/territ100_1.dds"));

    const char* files[] = {"Neighbours.xml", "Squares.xml", "Centers.xml"};
    std::string shipped[3];
    for (int i = 0; i < 3; ++i) {
        const fs::path path = fs::path("Tables/Territories") / files[i];
        shipped[i] = testsupport::ReadFile(path);
        ASSERT_FALSE(shipped[i].empty()) << files[i];
        fs::remove(path);
    }
    ClearLoosePathCache();

    CMANGlobeTerritories::GetInstancePtr()->LoadTerritories();
    EXPECT_EQ(LogCount("mas bastos"), 0u) << LogText();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        const std::string written = testsupport::ReadFile(fs::path("Tables/Territories") / files[i]);
        EXPECT_EQ(written.size(), shipped[i].size());
        EXPECT_TRUE(written == shipped[i]);
    }
}

}  // namespace
