// A generated coastal map loaded and preprocessed as a battle loads it: its special points are
// complete, the start points, random armies and the seed stand on cells the passability leaves
// free, the naval points lie in water, and most of the playable zone stays free.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"
#include "ProcessSupport.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Runs the map generator as a separate program, then loads its output through the real map and
// point managers and checks the points against the cell grid. The map, the special points and the
// environment sets are process-wide singletons, so the fixture empties the map before the test and
// resets all of them afterwards. Order matters in the test: generate, clear the path cache, load
// the map, read the points, load the objects, and only then look at cells.
class MapaGeneratedTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        S3D::SetTerrainCacheFolder((m_dir.Path() / "Cache").string().c_str());
        ClearLoosePathCache();
        map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetField(nullptr);
    }
    void TearDown() override {
        // These objects and settings outlive the fixture, so whatever is left set here would reach
        // the next test in the same process.
        CRTSMapSpecialPointsManager::ReleaseInstance();
        map->Release();
        map->SetField(nullptr);
        map->SetClimateName("");
        CEnvironmentSetsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder(nullptr);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    testsupport::ScopedTempDir m_dir;
    C_Mapa* map = nullptr;
};

TEST_F(MapaGeneratedTest, TheCoastalMapsPointsStandWhereTheBattleCanUseThem) {
    constexpr int kMap = 150;
    const int exitCode = testsupport::RunProgram(
        {ZRHAB_MAPGEN, "--map", std::to_string(kMap), "--texels", "8", "--out", m_dir.Path().string()},
        "mapgen-stdout.txt", "mapgen-stderr.txt");
    ASSERT_EQ(exitCode, 0) << testsupport::ReadFile("mapgen-stderr.txt");
    // The generator has written its files since SetUp cleared this cache, so it is cleared again
    // before any of them is looked up.
    ClearLoosePathCache();
    std::vector<std::uint8_t> nations;
    ASSERT_TRUE(C_Mapa::ReadMapFile(kMap, "RTSInitialNations.xml", &nations));
    const std::string text(nations.begin(), nations.end());
    EXPECT_NE(text.find("<factions number=\"2\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<relation idNacion1=\"0\" idNacion2=\"3\" relation_status=\"3\"/>"), std::string::npos);

    map->SetMapNumber(kMap);
    ASSERT_TRUE(map->LoadMap());
    // The fixed cell ranges at the end of the test rely on this size, so a mismatch stops the test
    // here.
    ASSERT_EQ(map->GetSizeX(), 512);
    CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    ASSERT_TRUE(points->Reset(CRTSMapSpecialPointsManager::kFileName, kMap));
    EXPECT_EQ(points->GetNavalPointCount(), 4u);
    // Loaded before any cell is examined, so the checks below see the grid as it stands with the
    // map's objects in place.
    ASSERT_GE(map->LoadMapObjects(), 0);

    // Uses components 0 and 2 as x and z and cuts them to whole cells, so 150.7 falls in cell 150.
    // A point off the grid gives a null cell and counts as not free.
    auto freeAt = [&](const CRTSMapSpecialPointsManager::Point& p) {
        const T_MapCell* cell = map->GetCell(static_cast<int>(p[0]), static_cast<int>(p[2]));
        return cell && !cell->IsBlocked();
    };
    CRTSMapSpecialPointsManager::Point p{};
    ASSERT_TRUE(points->GetGameZoneSeed(&p));
    EXPECT_TRUE(freeAt(p));
    for (int type = 0; type < 4; ++type) {
        ASSERT_TRUE(points->GetStartPoint(type, &p)) << type;
        EXPECT_TRUE(freeAt(p)) << "start point " << type;
        // A unit set down there finds room for a 5-wide body at once.
        C_Mapa::T_Cell cell{};
        EXPECT_TRUE(map->FindNearestPassableCell(C_Mapa::CellOf(p[0], p[2]), {5, false, false}, 3, &cell, false));
    }
    for (int type = 0; type < 2; ++type) {
        ASSERT_TRUE(points->GetRandomArmyPoint(type, &p));
        EXPECT_TRUE(freeAt(p)) << "random army " << type;
    }
    // Runs over the four points counted above; a missing one ends the test before its stale
    // coordinates could be checked.
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(points->GetNavalPoint(i, &p));
        EXPECT_TRUE(map->IsUnderWater(static_cast<int>(p[0]), static_cast<int>(p[2]))) << "naval point " << i;
        // A ship may sail there although ground units may not.
        EXPECT_TRUE(map->IsCellPassable(static_cast<int>(p[0]), static_cast<int>(p[2]), false, nullptr, true, false,
                                        true));
    }
    int free = 0;
    // Covers cells 150 to 362 on both axes, 213 * 213 = 45369 in all, and adds 1 for each one that
    // is not blocked.
    for (int x = 150; x < 363; ++x)
        for (int z = 150; z < 363; ++z) free += !map->GetCell(x, z)->IsBlocked();
    // The threshold is 45369 / 3 = 15123 free cells.
    EXPECT_GT(free, 213 * 213 / 3);
}

}  // namespace
