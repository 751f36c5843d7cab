// Which map a battle loads and what it takes from the hand-over record: the campaign's map in a
// campaign battle, the configured one otherwise, only numbers that name a map folder, the plain
// object materials of maps 40..49, and the battle seed that starts both global randomizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "Rts/Mapa.h"

namespace {

// The configuration values and the record a test changes, put back afterwards.
class MapaBattleNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_savedMap = config->ID_MAPA;
        m_savedInterface = config->INTERFACE_MODE;
        m_savedMask = config->shaderFeatureMask;
        CMANRTSBattleData::GetInstancePtr()->Reset();
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->ID_MAPA = m_savedMap;
        config->INTERFACE_MODE = m_savedInterface;
        config->shaderFeatureMask = m_savedMask;
        CMANRTSBattleData::GetInstancePtr()->Reset();
    }

private:
    std::int32_t m_savedMap = 0, m_savedInterface = 0, m_savedMask = 0;
};

TEST_F(MapaBattleNumberTest, OnlyABattleFromTheCampaignTakesTheRecordsMap) {
    const struct {
        int interfaceMode, expected;
    } cases[] = {
        {0, 150},  // the program runs the campaign: its battle's map
        {1, 7},    // started directly in the battle
        {2, 7},    // a battle of the menus
    };
    C_Config* config = C_Config::GetInstancePtr();
    config->ID_MAPA = 7;
    CMANRTSBattleData::GetInstancePtr()->Init(12.0f, 150, 2);
    for (const auto& c : cases) {
        config->INTERFACE_MODE = c.interfaceMode;
        EXPECT_EQ(C_Mapa::BattleMapNumber(), c.expected) << c.interfaceMode;
        C_Mapa map;
        EXPECT_TRUE(map.InitMapNumber());
        EXPECT_EQ(map.GetMapNumber(), c.expected) << c.interfaceMode;
        EXPECT_EQ(map.GetBorderWidth(), C_Mapa::kDefaultBorderWidth);
    }
}

TEST_F(MapaBattleNumberTest, ANumberWithoutAMapFolderIsRefusedBeforeAnyFileIsLookedFor) {
    for (int number : {-1, 300, 1000, INT32_MIN}) {
        testsupport::LogCapture log;
        C_Mapa map;
        map.SetMapNumber(number);
        EXPECT_FALSE(map.LoadMap()) << number;
        EXPECT_EQ(log.Count("fuera de 0..299"), 1u) << log.Text();
        EXPECT_EQ(log.Count("No se encuentra el fichero de mapa"), 0u) << log.Text();
        EXPECT_EQ(map.GetSizeX(), 0);
    }
    for (int number : {0, 150, 299}) EXPECT_TRUE(C_Mapa::IsValidMapNumber(number)) << number;
    // A valid number without its folder fails on the missing file, not on the number.
    testsupport::LogCapture log;
    C_Mapa map;
    map.SetMapNumber(299);
    EXPECT_FALSE(map.LoadMap());
    EXPECT_EQ(log.Count("fuera de 0..299"), 0u) << log.Text();
    EXPECT_EQ(log.Count("No se encuentra el fichero de mapa RTS\\Maps\\map_299\\Map.fld"), 1u) << log.Text();
}

TEST_F(MapaBattleNumberTest, MapsFortyToFortyNineLoadTheirObjectsWithPlainMaterials) {
    const struct {
        int map;
        std::int32_t configured, expected;
    } cases[] = {
        {39, 0, 0}, {40, 0, 3}, {45, 2, 3}, {49, 1, 3}, {50, 2, 2}, {-1, 1, 1}, {145, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(C_Mapa::ObjectsMaterialMask(c.map, c.configured), c.expected) << c.map;

    // The configured mask is back once the objects step has run, whatever it found.
    C_Config::GetInstancePtr()->shaderFeatureMask = 1;
    CMANRTSBattleData::GetInstancePtr()->Init(12.0f, 45, 2);
    testsupport::LogCapture log;
    C_Mapa map;
    map.SetMapNumber(45);
    EXPECT_EQ(map.LoadMapObjects(), -1);  // no grid to preprocess
    EXPECT_EQ(C_Config::GetInstancePtr()->shaderFeatureMask, 1);
}

// The draws of both global randomizers after the record seeded them.
std::vector<std::uint32_t> MapaSeedDraws() {
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 4; ++i) {
        draws.push_back(GetRandom(0, 1000000));
        draws.push_back(GetRandomInt(0, 1000000));
    }
    return draws;
}

TEST_F(MapaBattleNumberTest, TheBattleSeedStartsBothGlobalRandomizersAlike) {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    record->Init(12.0f, 100, 2);
    EXPECT_FALSE(record->HasBattleSeed());
    record->SetBattleSeed(4242u);
    EXPECT_EQ(record->SeedBattleRandomizers(), 4242u);
    const std::vector<std::uint32_t> first = MapaSeedDraws();
    GetRandom(0, 10);  // the battle draws on
    EXPECT_EQ(record->SeedBattleRandomizers(), 4242u);
    EXPECT_EQ(MapaSeedDraws(), first);
    record->SetBattleSeed(4243u);
    record->SeedBattleRandomizers();
    EXPECT_NE(MapaSeedDraws(), first);

    // Init and Reset forget the seed; a record without one gets one, said in the log, and keeps it.
    record->Init(12.0f, 100, 2);
    EXPECT_FALSE(record->HasBattleSeed());
    testsupport::LogCapture log;
    const std::uint32_t drawn = record->SeedBattleRandomizers();
    EXPECT_TRUE(record->HasBattleSeed());
    EXPECT_EQ(record->GetBattleSeed(), drawn);
    EXPECT_EQ(log.Count("Batalla sin semilla"), 1u) << log.Text();
    record->SetBattleSeed(9u);
    record->Reset();
    EXPECT_FALSE(record->HasBattleSeed());
    EXPECT_EQ(record->GetBattleSeed(), 0u);
}

// A battle without a seed of its own repeats only when the configuration names one; a missing key
// (read as -1) draws one, as 0 does.
TEST_F(MapaBattleNumberTest, OnlyAPositiveConfiguredSeedMakesABattleRepeat) {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    C_Config* config = C_Config::GetInstancePtr();
    const std::int32_t saved = config->BATTLE_SEED;
    const struct {
        std::int32_t configured;
        bool fixed;
    } cases[] = {{1941, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        config->BATTLE_SEED = c.configured;
        record->Init(12.0f, 100, 2);
        const std::uint32_t first = record->SeedBattleRandomizers();
        record->Init(12.0f, 100, 2);
        const std::uint32_t second = record->SeedBattleRandomizers();
        if (c.fixed) {
            EXPECT_EQ(first, static_cast<std::uint32_t>(c.configured));
            EXPECT_EQ(second, first);
        } else {
            EXPECT_NE(first, 0xFFFFFFFFu) << c.configured;
            EXPECT_NE(second, first) << c.configured;
        }
    }
    config->BATTLE_SEED = saved;
}

TEST_F(MapaBattleNumberTest, TheCoarseCellSizeComesFromTheBattleConstants) {
    const struct {
        const char* table;
        int expected;
        std::size_t warnings;
    } cases[] = {
        {"<RTSConstants><Constant Name=\"MAP_HIGH_LEVEL_CELL_SIZE\" Value=\"32\"/></RTSConstants>", 32, 0},
        {"<RTSConstants><Constant Name=\"OTHER\" Value=\"3\"/></RTSConstants>", 64, 0},
        {"<RTSConstants><Constant Name=\"MAP_HIGH_LEVEL_CELL_SIZE\" Value=\"0\"/></RTSConstants>", 64, 1},
        {"<RTSConstants><Constant Name=\"MAP_HIGH_LEVEL_CELL_SIZE\" Value=\"9000\"/></RTSConstants>", 64, 1},
        {nullptr, 64, 0},  // no table at all
    };
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        if (c.table) {
            std::filesystem::create_directories(log.Dir() / "Tables");
            testsupport::WriteFile(log.Dir() / "Tables" / "RTSConstants.xml", c.table);
        }
        ClearLoosePathCache();
        EXPECT_EQ(C_Mapa::ReadHighLevelCellSize(), c.expected) << (c.table ? c.table : "none");
        EXPECT_EQ(log.Count("MAP_HIGH_LEVEL_CELL_SIZE"), c.warnings) << log.Text();
    }
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
    ClearLoosePathCache();
    // A 1024 x 1024 grid at the default size has 16 x 16 coarse cells, at 32 it has 32 x 32.
    for (const auto& [size, coarse] : {std::pair{64, 16}, std::pair{32, 32}}) {
        C_Mapa map;
        map.SetHighLevelCellSize(size);
        ASSERT_TRUE(map.CreateCellGrid(1024, 1024));
        EXPECT_EQ(map.GetHighLevelSizeX(), coarse);
        EXPECT_EQ(map.GetHighLevelSizeZ(), coarse);
        map.Release();
    }
}

}  // namespace
