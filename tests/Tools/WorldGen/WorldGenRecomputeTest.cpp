// A generated world whose geometry tables are deleted: the game's territory table, started on the
// data folder as the shipped configuration starts it (texture quality 3), recomputes them into the
// bytes the generator wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Shell/Config/Config.h"
#include "Shell/Services/Log.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

class WorldGenRecompute : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseWorld();
        ResetDataFiles();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        C_Config* config = C_Config::GetInstancePtr();
        m_saved = *config;
        m_savedGameName = config->savedGameName;
        m_savedTests = config->PRUEBAS;
        m_savedQuality = config->TEXTURE_QUALITY;
        config->savedGameName.clear();
        config->PRUEBAS = false;
        config->TEXTURE_QUALITY = 3;  // the shipped configuration's
        config->HISTORIC_RIGOR = 1;
        config->BANDO = 0;
    }
    void TearDown() override {
        ReleaseWorld();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName = m_savedGameName;
        config->PRUEBAS = m_savedTests;
        config->TEXTURE_QUALITY = m_savedQuality;
        config->HISTORIC_RIGOR = m_saved.HISTORIC_RIGOR;
        config->BANDO = m_saved.BANDO;
        C_Log::GetInstancePtr()->Close();
        ResetDataFiles();
    }
    static void ReleaseWorld() {
        CMANGlobeTerritories::ReleaseInstance();
        CMANGlobeTexturesManager::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        CMANBuildingManager::ReleaseInstance();
    }
    static void ResetDataFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }

    testsupport::ScopedTempDir m_dir;
    GameConfig m_saved;
    std::string m_savedGameName;
    bool m_savedTests = false;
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
    const std::string log = testsupport::ReadFile(m_dir.Path() / "capture.txt");
    EXPECT_EQ(log.find("mas bastos"), std::string::npos) << log;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        const std::string written = testsupport::ReadFile(fs::path("Tables/Territories") / files[i]);
        EXPECT_EQ(written.size(), shipped[i].size());
        EXPECT_TRUE(written == shipped[i]);
    }
}

}  // namespace
