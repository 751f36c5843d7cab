// The generated coastal map of the game folder loaded as a battle loads it: every object of its
// objects file is made from the shipped tables and models, the walled farmyard is closed after the
// preprocessing and the bridge's deck stays open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/TerrainCache.h"
#include "LogCapture.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/Bridges.h"
#include "Rts/ScenarioElements.h"
#include "TestSupport.h"

namespace {

// A scene that takes whatever it is given.
class MapObjectsNullScene : public korvex::ISceneManager {
public:
    MapObjectsNullScene() : ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f) {}
    bool AddObject(CDynamicObject*, int, int) override { return true; }
    bool RemoveObject(CDynamicObject*, int) override { return true; }
};

class MapObjectsGeneratedTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        // The game folder's packs, read where the game reads them.
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        for (const char* pack : {"map_100.dat", "tables.dat", "buildings.dat", "tex_aux_buildings.dat", "scenelem.dat",
                                 "tex_scenelem.dat", "units.dat", "units_aux.dat", "tex_aux_units.dat",
                                 "tex_germany_units.dat"})
            std::filesystem::copy_file(std::string(ZRHAB_GAME_DIR) + "/data_files/" + pack,
                                       m_dir.Path() / "data_files" / pack);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        S3D::SetTerrainCacheFolder((m_dir.Path() / "Cache").string().c_str());
        ClearLoosePathCache();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new MapObjectsNullScene(), new CObjectFactory());
        RTSObjectManager::ReleaseInstance();
        map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetField(nullptr);
    }
    void TearDown() override {
        RTSObjectManager::ReleaseInstance();
        CRTSMapSpecialPointsManager::ReleaseInstance();
        map->Release();
        map->SetField(nullptr);
        map->SetClimateName("");
        ReleaseKorvexSystem();
        CEnvironmentSetsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder(nullptr);
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    testsupport::ScopedTempDir m_dir;
    C_Mapa* map = nullptr;
};

TEST_F(MapObjectsGeneratedTest, TheCoastalMapsObjectsStandAndTheYardIsClosed) {
    constexpr int kMap = 100;
    testsupport::LogCapture log;
    // The capture keeps its file in a folder of its own; the game reads from the test's.
    std::filesystem::current_path(m_dir.Path());
    map->SetMapNumber(kMap);
    ASSERT_TRUE(map->LoadMap()) << log.Text();
    ASSERT_TRUE(CRTSMapSpecialPointsManager::GetInstancePtr()->Reset(CRTSMapSpecialPointsManager::kFileName, kMap));
    ASSERT_GE(map->LoadMapObjects(), 0);
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    EXPECT_EQ(log.Count("Failed to create new scenario object"), 0u) << log.Text();
    EXPECT_NE(log.Text().find("; 0 fallidos"), std::string::npos) << log.Text();
    EXPECT_GE(objects->GetBuildings().size(), 4u);
    ASSERT_FALSE(objects->GetScenarioElements().empty());

    // The yard: the box of its wall sections (model 0) and gateway (model 6).
    int x0 = map->GetSizeX(), z0 = map->GetSizeZ(), x1 = -1, z1 = -1;
    const C_RTSScenarioElement* bridge = nullptr;
    for (const C_RTSScenarioElement* e : objects->GetScenarioElements()) {
        if (!e) continue;
        if (e->GetScenarioType() == SCO_TYPE_BRIDGE) bridge = e;
        if (e->GetModelNumber() != 0 && e->GetModelNumber() != 6) continue;
        for (const auto& [x, z] : e->GetCells()) {
            x0 = std::min(x0, x), z0 = std::min(z0, z), x1 = std::max(x1, x), z1 = std::max(z1, z);
        }
    }
    ASSERT_GT(x1, x0 + 2) << "no walled yard";
    ASSERT_GT(z1, z0 + 2);
    const int cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
    EXPECT_TRUE(map->GetCell(cx, cz)->IsBlocked()) << "inside the yard " << cx << "," << cz;
    EXPECT_FALSE(map->GetCell(x0 - 3, cz)->IsBlocked()) << "west of the yard";
    ASSERT_NE(bridge, nullptr);
    int open = 0;
    for (const auto& [x, z] : bridge->GetCells()) open += !map->GetCell(x, z)->IsBlocked();
    EXPECT_GT(open, 0) << "the deck is reachable";
    EXPECT_GT(bridge->GetDeckHeight(), map->GetWaterHeight());
    // The shipped bridge's road ramps off its deck at one end.
    const CRTSBridge* shipped = RTSCasts::GetBridge(const_cast<C_RTSScenarioElement*>(bridge));
    ASSERT_NE(shipped, nullptr);
    EXPECT_NE(shipped->GetEndRamp(), nullptr);

    // A garden wall west of the yard, pushed over by a blast 3 m off, lies on the ground.
    T_NewScenarioObjectInfo info;
    info.model = 7;
    info.type = SCO_TYPE_SCENARIO_ELEMENT;
    info.values.position = {static_cast<float>(x0 - 6) + 0.5f, 0.0f, static_cast<float>(cz) + 0.5f};
    int id = -1;
    {
        // The element packs are open while a battle's objects are made.
        const CModelPackScope packs(CModelPackScope::kElementTextures, CModelPackScope::kElementModels);
        id = objects->NewScenarioObject(info);
    }
    ASSERT_GE(id, 0) << log.Text();
    C_RTSScenarioElement* wall = RTSCasts::GetScenarioElement(objects->GetScenarioObject(id, SCO_TYPE_SCENARIO_ELEMENT));
    ASSERT_NE(wall, nullptr);
    const vector3<float> at = wall->GetPositionVector();
    wall->ApplyExplosion({at.x, at.y, at.z - 3.0f}, 10.0f, 3.0f, 10);
    ASSERT_TRUE(wall->IsFalling()) << "volume " << wall->GetVolume();
    EXPECT_FALSE(wall->IsDestroyed());
    for (int frame = 0; frame < 300 && wall->IsFalling(); ++frame) wall->FallStep(0.033f);
    ASSERT_TRUE(wall->HasFallen());
    scnelem::T_Corners c;
    ASSERT_TRUE(wall->GetBoxCorners(&c));
    int lowest = 0;
    for (int i = 1; i < 4; ++i)
        if (c[i].y < c[lowest].y) lowest = i;
    EXPECT_NEAR(c[lowest].y, map->GetTerrainHeight(c[lowest].x, c[lowest].z), 0.05f);
    EXPECT_GT(c[lowest].z, at.z + 0.5f) << "fallen away from the blast";
}

// A campaign unit's model lives in its nation's packs, which nobody holds open while a battle loads.
TEST_F(MapObjectsGeneratedTest, AUnitsModelIsReadFromItsNationsPacks) {
    testsupport::LogCapture log;
    std::filesystem::current_path(m_dir.Path());
    ASSERT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables()) << log.Text();
    const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->idnacion, 0);
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    ASSERT_TRUE(objects->LoadUnitMaster(1)) << log.Text();
    ASSERT_NE(objects->GetUnitMaster(1), nullptr);
    EXPECT_NE(objects->GetUnitMaster(1)->model, nullptr);
    EXPECT_EQ(log.Count("No se encontro"), 0u) << log.Text();
}

}  // namespace
