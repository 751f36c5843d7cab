// The battle map's loader: the map information keys, the refusals of bad information, the
// environment set by map number, and a small map folder made here loaded end to end, from loose
// files and from the map's pack.
#include "Rts/Mapa.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrassFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Terrain/STDynamicObject.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Engine/Terrain/TreeInstance.h"
#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Config/Config.h"
#include "MapaTestObjects.h"
#include "Rts/MapPointsManager.h"

namespace {

using datatest::CountOf;

TEST(MapaInfoTest, KeysAreReadAsTheMapFileRuleSays) {
    const struct {
        const char* text;
        const char* key;
        std::int32_t value;
    } cases[] = {
        {"HMAP_WIDTH=1025\n", "HMAP_WIDTH", 1025},
        {"HMAP_WIDTH = 513\r\n", "HMAP_WIDTH", 513},
        {"HMAP_WIDTH=\n\nHMAP_HEIGHT=77\n", "HMAP_WIDTH", 77},  // digits are looked for past the line end
        {"HMAP_WIDTH=12\nHMAP_WIDTH=99\n", "HMAP_WIDTH", 12},     // first occurrence
        {"WATER_HEIGHT=-5\n", "WATER_HEIGHT", 5},                // a minus sign is not read
        {"WATER_HEIGHT=0\n", "WATER_HEIGHT", 0},
        {"WATER_HEIGHT=300\n", "WATER_HEIGHT", 300},
        {"MAX_HEIGHT=x7y\n", "MAX_HEIGHT", 7},
        {"MAX_HEIGHT=99999999999\n", "MAX_HEIGHT", INT32_MAX},
        {"HMAP_HEIGHT=abc\n", "HMAP_HEIGHT", -1},  // no digits at all
        {"HMAP_HEIGHT 40\n", "HMAP_HEIGHT", -1},   // no "="
        {"", "HMAP_HEIGHT", -1},
        {"OTHER=4\n", "HMAP_HEIGHT", -1},
        {"XHMAP_WIDTH=8\n", "HMAP_WIDTH", 8},  // the key's text anywhere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(C_Mapa::ReadKey(c.text, std::strlen(c.text), c.key), c.value);
    }
    // The size bounds the search: a key cut by the end is missing.
    EXPECT_EQ(C_Mapa::ReadKey("HMAP_WIDTH=1025", 9, "HMAP_WIDTH"), -1);
    EXPECT_EQ(C_Mapa::ReadKey("HMAP_WIDTH=1025", 13, "HMAP_WIDTH"), 10);
    EXPECT_EQ(C_Mapa::ReadKey(nullptr, 4, "HMAP_WIDTH"), -1);

    const std::string text = "MAX_HEIGHT=800\nWATER_HEIGHT=270\nHMAP_HEIGHT=1000\nHMAP_WIDTH=1025\n";
    const T_MapInfo info = C_Mapa::ParseMapInfo(text.data(), text.size());
    EXPECT_EQ(info.width, 1025);
    EXPECT_EQ(info.height, 1000);
    EXPECT_EQ(info.waterHeight, 270);
    EXPECT_EQ(info.maxHeight, 800);
}

TEST(MapaInfoTest, InformationTheFieldCannotTakeIsRefusedWithItsReason) {
    const struct {
        T_MapInfo info;
        bool ok;
        const char* reason;
    } cases[] = {
        {{1025, 1025, 12, 800}, true, ""},
        {{2, 2, 0, -1}, true, ""},  // MAX_HEIGHT is not used
        {{4097, 4097, 255, 0}, true, ""},
        {{1025, 1025, -1, 0}, true, ""},  // no water key: the map is dry
        {{-1, 1025, 12, 800}, false, "missing key HMAP_WIDTH"},
        {{1025, -1, -1, 800}, false, "missing key HMAP_HEIGHT"},
        {{0, 1025, 12, 800}, false, "height map size 0 x 1025 outside 2..4097"},
        {{1, 1, 12, 800}, false, "height map size 1 x 1 outside 2..4097"},
        {{1025, 4098, 12, 800}, false, "height map size 1025 x 4098 outside 2..4097"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(C_Mapa::CheckMapInfo(c.info, &reason), c.ok) << c.reason;
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(MapaInfoTest, EnvironmentFollowsTheMapNumber) {
    const struct {
        int map;
        const char* set;
    } cases[] = {
        {0, "Humid"},          {49, "Humid"},   {50, "Desert"}, {99, "Desert"},        {100, "Jungle"},
        {149, "Jungle"},       {150, "Mediterranean"},          {199, "Mediterranean"}, {200, "Snowy"},
        {249, "Snowy"},        {250, "Humid"},  {299, "Humid"}, {-1, "Humid"},
    };
    for (const auto& c : cases) EXPECT_STREQ(C_Mapa::EnvironmentForMap(c.map), c.set) << c.map;
    EXPECT_EQ(C_Mapa::MapFolder(7), "RTS\\Maps\\map_007\\");
    EXPECT_EQ(C_Mapa::MapFolder(213), "RTS\\Maps\\map_213\\");
    EXPECT_EQ(C_Mapa::MapName(42), "map_042");

    C_Config* config = C_Config::GetInstancePtr();
    const std::int32_t saved = config->ID_MAPA;
    config->ID_MAPA = 150;
    C_Mapa map;
    EXPECT_TRUE(map.InitMapNumber());
    EXPECT_EQ(map.GetMapNumber(), 150);
    config->ID_MAPA = saved;
    // Without a field the map answers height 0.
    EXPECT_FLOAT_EQ(map.GetTerrainHeight(4.0f, 4.0f), 0.0f);
}

// ---- End to end

std::string MapInfoText(int width, int height, int water) {
    return "HMAP_WIDTH=" + std::to_string(width) + "\r\nHMAP_HEIGHT=" + std::to_string(height) +
           "\r\nWATER_HEIGHT=" + std::to_string(water) + "\r\nMAX_HEIGHT=900\r\n";
}

// A plane of samples that are multiples of 25: they survive the trip through world units
// (x 0.02, then x 50) exactly, and the terrain's patch flattening leaves a plane as it is.
std::uint16_t Sample(int row, int column) { return static_cast<std::uint16_t>(25 * (2 * row + column)); }

std::string HeightmapBytes(int width, int height) {
    std::string bytes;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const std::uint16_t v = Sample(r, c);
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    return bytes;
}

void ResetDataFiles() {
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
}

// A recording device (the terrain needs one), a fresh game folder with "data_files/", the process
// log captured there, and the environment table in the tables pack.
class MapaLoadTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        ResetDataFiles();
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        S3D::SetTerrainCacheFolder((m_dir.Path() / "Cache").string().c_str());
        WriteDat("tables.dat", {{"TABLES\\ENVIRONMENTSETS.XML",
                                 "<?xml version=\"1.0\"?>\n<EnvironmentSets><EnvironmentSet id=\"Humid\"/>"
                                 "<EnvironmentSet id=\"Desert\"/><EnvironmentSet id=\"Snowy\"/></EnvironmentSets>\n"}});
        map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetField(nullptr);
    }
    void TearDown() override {
        CRTSMapSpecialPointsManager::ReleaseInstance();
        map->Release();
        map->SetField(nullptr);
        map->SetClimateName("");
        CEnvironmentSetsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder(nullptr);
        C_Log::GetInstancePtr()->Close();
        ResetDataFiles();
        VideoTest::TearDown();
    }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }
    std::filesystem::path Path(const std::string& relative) const { return m_dir.Path() / relative; }
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, bytes);
    }
    void WriteDat(const std::string& packFile, const std::vector<datatest::DatRecord>& records) const {
        Write("data_files/" + packFile, datatest::MakeDat(records));
    }
    void WriteLoose(int number, const std::string& name, const std::string& bytes) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "RTS/Maps/map_%03d/", number);
        Write(folder + name, bytes);
    }
    // The field's terrain holds the file's samples (all of them, or only the patch corners, which
    // the terrain never moves), zero beyond them.
    void ExpectHeights(int width, int height, bool cornersOnly) {
        IField* field = map->GetField();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->GetTerrain(), nullptr);
        const std::uint32_t padded = IField::PaddedSize(static_cast<std::uint32_t>(width));
        EXPECT_EQ(field->GetRowLength(), padded);
        EXPECT_EQ(field->GetRowCount(), IField::PaddedSize(static_cast<std::uint32_t>(height)));
        const std::uint16_t* samples = field->GetTerrain()->GetHeights();
        ASSERT_NE(samples, nullptr);
        int wrong = 0;
        for (std::uint32_t r = 0; r < field->GetRowCount(); ++r)
            for (std::uint32_t c = 0; c < padded; ++c) {
                const bool inside = r < std::uint32_t(height) && c < std::uint32_t(width);
                // Patches of 33 samples: those wholly outside the file's samples stay flat.
                const bool outside = r >= (std::uint32_t(height) + 31) / 32 * 32 || c >= (std::uint32_t(width) + 31) / 32 * 32;
                if (cornersOnly && inside && (r % 32 || c % 32)) continue;
                if (!inside && !outside) continue;
                const std::uint16_t expected = inside ? Sample(int(r), int(c)) : 0;
                if (samples[r * padded + c] != expected && ++wrong < 5)
                    ADD_FAILURE() << "sample " << r << ", " << c << ": " << samples[r * padded + c] << " not "
                                  << expected;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_FLOAT_EQ(field->GetXZScale(), 1.0f);
        EXPECT_FLOAT_EQ(field->GetYScale(), 0.02f);
        // World heights: sample x 0.02, row along x.
        EXPECT_NEAR(field->GetHeight({96.0f, 64.0f}), Sample(96, 64) * 0.02f, 1e-3f);
    }

    testsupport::ScopedTempDir m_dir;
    C_Mapa* map = nullptr;
};

TEST_F(MapaLoadTest, ALooseMapFolderLoadsIntoTheFieldWithItsWaterAndEnvironment) {
    WriteLoose(57, "Map.fld", MapInfoText(513, 513, 270));
    WriteLoose(57, "Heightmap.raw", HeightmapBytes(513, 513));
    map->SetMapNumber(57);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    ExpectHeights(513, 513, false);
    // 270 modulo 256: the water surface lies at that world height.
    EXPECT_FLOAT_EQ(map->GetField()->GetWaterHeight(), 14.0f);
    EXPECT_FLOAT_EQ(map->GetField()->GetWaterLevel(), 14.0f);
    EXPECT_FLOAT_EQ(map->GetField()->GetTerrain()->GetWaterLevel(), 14.0f);
    EXPECT_EQ(CEnvironmentSetsManager::GetInstancePtr()->GetCurrentSetId(), "Desert");
    EXPECT_STREQ(map->GetClimateName(), "Desert");
    EXPECT_EQ(map->GetMapInfo().maxHeight, 900);
    EXPECT_STREQ(map->GetField()->GetTerrain()->GetFolder(), "RTS\\Maps\\map_057\\");
    // One cell per quad; each keeps the ground at its centre (x + z / 2 on this plane) in steps
    // of 0.02, truncated, and knows whether the water covers it.
    EXPECT_EQ(map->GetSizeX(), 512);
    EXPECT_EQ(map->GetSizeZ(), 512);
    EXPECT_EQ(map->GetCell(96, 64)->height, 6437);
    EXPECT_NEAR(map->GetCellHeight(96, 64), 128.74f, 1e-3f);
    EXPECT_FLOAT_EQ(map->GetCellHeight(512, 0), 0.0f);
    EXPECT_FLOAT_EQ(map->GetCellHeight(-1, 0), 0.0f);
    EXPECT_TRUE(map->IsUnderWater(10, 6));    // 10.5 + 3.25 < 14
    EXPECT_FALSE(map->IsUnderWater(13, 2));   // 13.5 + 1.25 > 14
    EXPECT_FALSE(map->IsUnderWater(-1, 0));
    EXPECT_EQ(map->GetCell(3, 3)->flags & ~mapcell::kUnderWater, mapcell::kFresh);
    // The field the map made goes with the map.
    map->Release();
    EXPECT_EQ(map->GetField(), nullptr);
    EXPECT_EQ(map->GetSizeX(), 0);
    EXPECT_EQ(map->GetCell(96, 64), nullptr);
}

// Water that no sample lies below is never seen: the map drops the water effect, so the scene
// runs no water passes; a map with ground below its water keeps it.
TEST_F(MapaLoadTest, ADryMapHasNoWaterEffect) {
    const struct {
        std::uint16_t sample;  // every sample of the map
        int water;
        bool wet;
    } cases[] = {
        {0, 0, false},     // ground and water at 0: nothing under water
        {500, 9, false},   // ground at 10, water at 9
        {500, 10, false},  // the water only touches the ground
        {500, 11, true},
        {0, 14, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << c.sample << ", water " << c.water);
        std::string bytes;
        for (int i = 0; i < 513 * 513; ++i) {
            bytes.push_back(static_cast<char>(c.sample & 0xFF));
            bytes.push_back(static_cast<char>(c.sample >> 8));
        }
        WriteLoose(58, "Map.fld", MapInfoText(513, 513, c.water));
        WriteLoose(58, "Heightmap.raw", bytes);
        map->SetMapNumber(58);
        ASSERT_TRUE(map->LoadMap()) << LogText();
        EXPECT_EQ(map->GetField()->GetWaterMode(), c.wet ? 0 : -1);
        EXPECT_EQ(map->GetField()->GetWater() != nullptr, c.wet);
        // The level stays what the map says: cells, camera and rays still read it.
        EXPECT_FLOAT_EQ(map->GetField()->GetWaterLevel(), float(c.water));
        map->Release();
        map->SetField(nullptr);
    }
    EXPECT_NE(LogText().find("el terreno no baja del agua (10 >= 10): sin agua"), std::string::npos) << LogText();
}

TEST_F(MapaLoadTest, TheMapPackIsReadFirstAndAGivenFieldIsUsed) {
    WriteDat("map_203.dat", {{"RTS\\MAPS\\MAP_203\\MAP.FLD", MapInfoText(300, 200, 3)},
                             {"RTS\\MAPS\\MAP_203\\HEIGHTMAP.RAW", HeightmapBytes(300, 200)}});
    // A loose copy that must not be taken.
    WriteLoose(203, "Map.fld", MapInfoText(7, 7, 9));
    CFieldROAM field;
    map->SetField(&field);
    map->SetMapNumber(203);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    EXPECT_EQ(map->GetField(), &field);
    ExpectHeights(300, 200, true);
    EXPECT_FLOAT_EQ(field.GetWaterLevel(), 3.0f);
    EXPECT_EQ(CEnvironmentSetsManager::GetInstancePtr()->GetCurrentSetId(), "Snowy");
    // A field the map was given stays its owner's.
    map->Release();
    EXPECT_EQ(map->GetField(), &field);
    map->SetField(nullptr);
}

TEST_F(MapaLoadTest, TheObjectsFileTreesStandOnTheLoadedTerrainAndLeaveWithTheMap) {
    WriteLoose(57, "Map.fld", MapInfoText(513, 513, 0));
    WriteLoose(57, "Heightmap.raw", HeightmapBytes(513, 513));
    // Tree lines among other objects; model 95 is not in the trees pack.
    WriteLoose(57, "Objects.fld",
               "5\r\n1 2 90 100.5 0 0 200.5 0 0\r\n0 11 17 5 0 0 5 0 0\r\n1 2 91 300 1 7.5 50 0 0\r\n"
               "1 2 90 40.2 0 0 60.7 0 1\r\n1 2 95 10 0 0 10 0 0\r\n");
    spt::SptModel model;
    model.branchLevels.resize(2);
    std::string text;
    ASSERT_TRUE(spt::WriteSpt(model, text));
    WriteDat("trees.dat", {{"RTS\\MODELS\\TREES\\DESERT\\TREE0090.SPT", text},
                           {"RTS\\MODELS\\TREES\\DESERT\\TREE0091.SPT", text}});
    SetGameObjectFactory(std::make_unique<CGameObjectFactory>());
    CSTDynamicObject::RegisterClass();
    SpeedTreeManager::GetInstance().Init(nullptr, SpeedTreeSettings());

    map->SetMapNumber(57);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    EXPECT_EQ(map->LoadMapObjects(), 3) << LogText();
    EXPECT_EQ(map->GetTreeCount(), 3);
    EXPECT_EQ(SpeedTreeManager::GetInstance().GetHandles().size(), 3u);
    const CTreeObjectsLoader* trees = map->GetTrees();
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->GetMaster(90)->GetModelName(), "RTS\\Models\\Trees\\Desert\\tree0090.spt");
    const struct {
        float x, y, z;
    } expected[] = {{100.5f, map->GetTerrainHeight(100.5f, 200.5f), 200.5f}, {300, 7.5f, 50}, {40.5f, map->GetTerrainHeight(40.5f, 60.5f), 60.5f}};
    for (std::size_t i = 0; i < 3; ++i) {
        const CTreeInstance* t = trees->GetTree(i)->GetTreeInstance();
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->GetPosition()[0], expected[i].x);
        EXPECT_FLOAT_EQ(t->GetPosition()[1], expected[i].y);
        EXPECT_FLOAT_EQ(t->GetPosition()[2], -expected[i].z);
    }
    EXPECT_GT(expected[0].y, 1.0f) << "on the sloping terrain, not at 0";
    map->Release();
    EXPECT_EQ(map->GetTreeCount(), 0);
    EXPECT_TRUE(SpeedTreeManager::GetInstance().GetHandles().empty());
    SpeedTreeManager::GetInstance().Release();
    SetTreeObjectMaker(nullptr);
    SetGameObjectFactory(nullptr);
}

TEST_F(MapaLoadTest, AMapWithoutAnObjectsFileHasNoTreesAndSaysSo) {
    WriteLoose(12, "Map.fld", MapInfoText(65, 65, 0));
    WriteLoose(12, "Heightmap.raw", HeightmapBytes(65, 65));
    map->SetMapNumber(12);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    EXPECT_EQ(map->LoadMapObjects(), 0);
    EXPECT_EQ(map->GetTreeCount(), 0);
    EXPECT_NE(LogText().find("map_012\\Objects.fld no existe"), std::string::npos) << LogText();
}

std::string GrassBytes(const std::vector<S3D::TERRAIN_GRASS_RECORD>& records) {
    const std::vector<std::uint8_t> bytes = S3D::WriteGrassFile(records);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(MapaLoadTest, TheGrassFileGrowsGrassOnTheLoadedTerrainWithoutTheSpacingTest) {
    WriteLoose(12, "Map.fld", MapInfoText(129, 129, 0));
    WriteLoose(12, "Heightmap.raw", HeightmapBytes(129, 129));
    // Two tufts on one spot (no spacing test), one of each of two types, one off the map.
    WriteLoose(12, "Grass.fld", GrassBytes({{0, 40.0f, 3.0f, 40.0f, 0.5f},
                                            {0, 40.0f, 3.0f, 40.0f, 0.5f},
                                            {6, 60.0f, 3.0f, 20.0f, 0.8f},
                                            {1, 5000.0f, 3.0f, 20.0f, 0.8f}}));
    map->SetMapNumber(12);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    std::vector<S3D::TERRAIN_GRASS_RECORD> found;
    // The grass comes with the map's objects, after them and before the preprocessing, each step timed.
    EXPECT_EQ(map->GetField()->GetTerrain()->CollectGrassInCircle({50.0f, 0.0f, 30.0f}, 30.0f, found), 0);
    ASSERT_GE(map->LoadMapObjects(), 0);
    EXPECT_EQ(map->GetField()->GetTerrain()->CollectGrassInCircle({50.0f, 0.0f, 30.0f}, 30.0f, found), 3);
    const std::string log = LogText();
    EXPECT_NE(log.find("3 de 4 matas de hierba colocadas"), std::string::npos) << log;
    std::size_t at = 0;
    for (const char* label : {"Tiempo total de carga de los objetos del mapa: ", "3 de 4 matas de hierba colocadas",
                              "Tiempo total de carga de la hierba: ",
                              "   LvL2 -> Tiempo total del calculo de transitabilidad: ",
                              "   LvL2 -> Tiempo total del calculo de RellenarHuecosTransitabilidad: ",
                              "Tiempo total del PreprocessMapData: "}) {
        const std::size_t next = log.find(label, at);
        ASSERT_NE(next, std::string::npos) << label << "\n" << log;
        at = next;
    }
    // Loaded again by hand: the same three more.
    EXPECT_EQ(map->LoadGrassFile(), 3);
}

TEST_F(MapaLoadTest, ABadGrassFileIsLoggedAndTheMapLoadsWithoutGrass) {
    WriteLoose(12, "Map.fld", MapInfoText(129, 129, 0));
    WriteLoose(12, "Heightmap.raw", HeightmapBytes(129, 129));
    // A count far beyond the file: nothing is reserved for it, nothing placed.
    std::string bytes = GrassBytes({{0, 40.0f, 3.0f, 40.0f, 0.5f}});
    bytes[3] = '\x7f';
    WriteLoose(12, "Grass.fld", bytes);
    map->SetMapNumber(12);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    ASSERT_GE(map->LoadMapObjects(), 0);
    std::vector<S3D::TERRAIN_GRASS_RECORD> found;
    EXPECT_EQ(map->GetField()->GetTerrain()->CollectGrassInCircle({40.0f, 0.0f, 40.0f}, 30.0f, found), 0);
    EXPECT_NE(LogText().find("Grass.fld: count 2130706433 but room for 1 records"), std::string::npos) << LogText();
    EXPECT_EQ(map->LoadGrassFile(), -1);
}

TEST_F(MapaLoadTest, AMapWithoutAGrassFileHasNoGrassAndSaysNothing) {
    WriteLoose(12, "Map.fld", MapInfoText(65, 65, 0));
    WriteLoose(12, "Heightmap.raw", HeightmapBytes(65, 65));
    map->SetMapNumber(12);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    ASSERT_GE(map->LoadMapObjects(), 0);
    EXPECT_EQ(map->LoadGrassFile(), 0);
    EXPECT_EQ(LogText().find("Grass.fld"), std::string::npos) << LogText();
}

// A height map of one height: every sample v.
std::string FlatHeightmapBytes(int width, int height, std::uint16_t v) {
    std::string bytes;
    for (int i = 0; i < width * height; ++i) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    return bytes;
}

TEST_F(MapaLoadTest, A1024MapHasA1024GridOf16CoarseCellsAndItsWaterModulo256) {
    WriteLoose(3, "Map.fld", MapInfoText(1024, 1024, 300));
    WriteLoose(3, "Heightmap.raw", FlatHeightmapBytes(1024, 1024, 2000));
    map->SetMapNumber(3);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    EXPECT_EQ(map->GetField()->GetRowLength(), 1025u);
    EXPECT_EQ(map->GetSizeX(), 1024);
    EXPECT_EQ(map->GetSizeZ(), 1024);
    EXPECT_EQ(map->GetHighLevelSizeX(), 16);
    EXPECT_EQ(map->GetHighLevelSizeZ(), 16);
    EXPECT_FLOAT_EQ(map->GetWaterHeight(), 44.0f);
    EXPECT_FLOAT_EQ(map->GetCellHeight(500, 500), 40.0f);
    EXPECT_TRUE(map->IsUnderWater(500, 500));
    // Map 7 reads from the pack of slot 50.
    EXPECT_EQ(CDataFileManager::GetMapPackIndex(7), 50);
}

TEST_F(MapaLoadTest, ATestMapNumberLoadsTheHumidSetAndSaysSo) {
    WriteLoose(250, "Map.fld", MapInfoText(65, 65, 0));
    WriteLoose(250, "Heightmap.raw", FlatHeightmapBytes(65, 65, 100));
    map->SetMapNumber(250);
    ::testing::internal::CaptureStderr();
    const bool loaded = map->LoadMap();
    const std::string debugger = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << LogText();
    EXPECT_EQ(CountOf(debugger, "Test map. Defaulting to humid environment set!\n"), 1) << debugger;
    EXPECT_STREQ(map->GetClimateName(), "Humid");
}

TEST_F(MapaLoadTest, AMapWithoutAWaterKeyIsDry) {
    WriteLoose(4, "Map.fld", "HMAP_WIDTH=513\nHMAP_HEIGHT=513\nMAX_HEIGHT=9\n");
    WriteLoose(4, "Heightmap.raw", FlatHeightmapBytes(513, 513, 100));
    map->SetMapNumber(4);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    EXPECT_FLOAT_EQ(map->GetWaterHeight(), 0.0f);
    EXPECT_FALSE(map->IsUnderWater(256, 256));
    EXPECT_EQ(CountOf(LogText(), "sin WATER_HEIGHT: agua a 0"), 1) << LogText();
}

TEST_F(MapaLoadTest, WaterOneUnitDeepStaysFreeAndDeeperBlocks) {
    // Ground at 10.0, water at 11: the centre of every cell lies 1.0 under the surface.
    WriteLoose(5, "Map.fld", MapInfoText(513, 513, 11));
    WriteLoose(5, "Heightmap.raw", FlatHeightmapBytes(513, 513, 500));
    map->SetMapNumber(5);
    ASSERT_TRUE(map->LoadMap()) << LogText();
    ASSERT_TRUE(map->IsUnderWater(256, 256));
    // A ray straight down: the water lies above the ground.
    C_Mapa::T_Ray down;
    down.direction[1] = -1.0f;
    down.origin[0] = 256.5f, down.origin[1] = 50.0f, down.origin[2] = 256.5f;
    C_Mapa::T_RayHit hit;
    C_Mapa::T_RayFilter filter;
    filter.flags = C_Mapa::kRayTerrain | C_Mapa::kRayWater;
    EXPECT_EQ(map->IntersectRay(down, 1000.0f, &hit, filter, false), C_Mapa::kRayHitWater);
    EXPECT_NEAR(hit.distance, 39.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hit.normal[1], 1.0f);
    filter.flags = C_Mapa::kRayTerrain;
    EXPECT_EQ(map->IntersectRay(down, 1000.0f, &hit, filter, false), C_Mapa::kRayHitTerrain);
    EXPECT_NEAR(hit.distance, 40.0f, 1e-2f);
    EXPECT_EQ(map->IntersectRay(down, 30.0f, &hit, filter, false), C_Mapa::kRayNothing);
    ASSERT_GE(map->LoadMapObjects(), 0);
    // No special points: the fill starts at the centre, and says so.
    EXPECT_EQ(CountOf(LogText(), "Failed to get game zone seed point, defaulting to the map centre 256.0,256.0"), 1)
        << LogText();
    EXPECT_FALSE(map->GetCell(256, 256)->IsBlocked());
    EXPECT_FALSE(map->GetCell(150, 362)->IsBlocked());
    EXPECT_TRUE(map->GetCell(363, 200)->IsBlocked());  // 512 - 150 + 1: the high frame
    // 1.01 deep: blocked, except under a bridge.
    mapatest::TestObject bridge = mapatest::Element(1, 9, false);
    bridge.deck = 12.5f;
    ASSERT_TRUE(map->CreateCellGrid(512, 512));
    map->AddScenarioObjectToCell(300, 300, &bridge);
    map->GetField()->SetWaterHeight(11.01f);
    // The game zone's seed on the bridge: the only cell left to reach.
    const std::string seed = "<p><GameZoneSeed posX=\"300.5\" posY=\"0\" posZ=\"300.5\"/></p>";
    CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(seed.data(), seed.size(), 5);
    ASSERT_TRUE(map->PreprocessMapData());
    CRTSMapSpecialPointsManager::ReleaseInstance();
    EXPECT_TRUE(map->GetCell(256, 256)->IsBlocked());
    EXPECT_FALSE(map->GetCell(300, 300)->IsBlocked());
    // Over the bridge the ground is its deck; beside it the terrain.
    EXPECT_FLOAT_EQ(map->GetTerrainHeight(300.7f, 300.2f), 12.5f);
    EXPECT_FLOAT_EQ(map->GetTerrainHeight(301.2f, 300.2f), 10.0f);
    map->ForgetObject(&bridge);
}

TEST_F(MapaLoadTest, BadMapFoldersAreRefusedWithALogLineAndTheFieldUntouched) {
    const struct {
        const char* name;
        std::string info;   // empty: no Map.fld
        std::string heights;  // empty: no Heightmap.raw
        const char* logged;
    } cases[] = {
        {"no information", "", HeightmapBytes(4, 4), "No se encuentra el fichero de mapa RTS\\Maps\\map_011\\Map.fld"},
        {"no height map", MapInfoText(4, 4, 1), "",
         "No se encuentra el fichero de mapa RTS\\Maps\\map_011\\Heightmap.raw"},
        {"missing keys", "HMAP_WIDTH=4\nMAX_HEIGHT=3\n", HeightmapBytes(4, 4),
         "Map.fld: missing key HMAP_HEIGHT"},
        {"zero size", MapInfoText(0, 4, 1), HeightmapBytes(4, 4), "height map size 0 x 4 outside 2..4097"},
        {"one sample", MapInfoText(1, 1, 1), HeightmapBytes(1, 1), "height map size 1 x 1 outside 2..4097"},
        {"too wide", MapInfoText(5000, 4, 1), HeightmapBytes(4, 4), "height map size 5000 x 4 outside 2..4097"},
        {"short file", MapInfoText(4, 4, 1), HeightmapBytes(4, 3), "Heightmap.raw: 24 bytes, 4 x 4 samples need 32"},
        {"long file", MapInfoText(4, 4, 1), HeightmapBytes(4, 4) + "x",
         "Heightmap.raw: 33 bytes, 4 x 4 samples need 32"},
    };
    CFieldROAM field;
    map->SetField(&field);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Path("RTS"));
        ClearLoosePathCache();
        if (!c.info.empty()) WriteLoose(11, "Map.fld", c.info);
        if (!c.heights.empty()) WriteLoose(11, "Heightmap.raw", c.heights);
        map->SetMapNumber(11);
        EXPECT_FALSE(map->LoadMap());
        EXPECT_EQ(CountOf(LogText(), c.logged), 1) << LogText();
        EXPECT_EQ(field.GetTerrain(), nullptr);
        EXPECT_EQ(field.GetRowLength(), 0u);
    }
    map->SetField(nullptr);
}

}  // namespace
