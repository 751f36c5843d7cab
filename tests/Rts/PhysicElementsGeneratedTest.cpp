// The game folder's debris: every group table and every piece it names is read from the packs the
// battle reads them from, and the pieces have the sizes of what they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "TestSupport.h"

namespace {

class GeneratedDebrisScene : public korvex::ISceneManager {
public:
    GeneratedDebrisScene() : ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f) {}
    bool AddObject(CDynamicObject*, int, int) override {
        ++added;
        return true;
    }
    bool RemoveObject(CDynamicObject*, int) override { return true; }
    int added = 0;
};

class PhysicElementsGeneratedTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        for (const char* pack : {"tables.dat", "pe.dat", "tex_pe.dat", "tex_aux_units.dat"})
            std::filesystem::copy_file(std::string(ZRHAB_GAME_DIR) + "/data_files/" + pack,
                                       m_dir.Path() / "data_files" / pack);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        scene = new GeneratedDebrisScene();
        InitKorvexSystem(resources, scene, new CObjectFactory());
        m_config = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
        CRTSPhysicElementsManager::ReleaseInstance();
    }
    void TearDown() override {
        CRTSPhysicElementsManager::ReleaseInstance();
        *C_Config::GetInstancePtr() = m_config;
        ReleaseKorvexSystem();
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    testsupport::ScopedTempDir m_dir;
    GeneratedDebrisScene* scene = nullptr;
    C_Config m_config;
};

TEST_F(PhysicElementsGeneratedTest, EveryGroupAndEveryPieceItNamesIsShipped) {
    testsupport::LogCapture log;
    std::filesystem::current_path(m_dir.Path());
    CRTSPhysicElementsManager* debris = CRTSPhysicElementsManager::GetInstancePtr();
    for (int g = 0; g < CRTSPhysicElementsManager::kGroupCount; ++g) debris->RequestGroup(g);
    debris->Init();
    for (int g = 0; g < CRTSPhysicElementsManager::kGroupCount; ++g) {
        ASSERT_FALSE(debris->GetGroup(g).empty()) << g << " " << log.Text();
        for (const int model : debris->GetGroup(g))
            EXPECT_NE(debris->GetPrototype(model), nullptr) << "group " << g << " model " << model;
    }
    EXPECT_EQ(log.Count("not loaded"), 0u) << log.Text();
    // The special pieces are there: the crate that breaks, the drum, box and can that explode, and
    // the groups they throw hold none of them (no chain without end).
    for (int special : {36, 65, 247, 248}) EXPECT_NE(debris->GetPrototype(special), nullptr) << special;
    for (int g : {40, 46, 50})
        for (int model : debris->GetGroup(g)) EXPECT_TRUE(model != 36 && model != 65 && model != 247 && model != 248) << g;
    // Pieces a player knows by their size: a road wheel, an armour plate, a brick, a crate.
    const struct {
        int model;
        vector3<float> size;
    } sizes[] = {{500, {0.7f, 0.7f, 0.22f}}, {501, {1.0f, 0.05f, 0.7f}}, {0, {0.24f, 0.07f, 0.12f}}, {36, {0.62f, 0.5f, 0.52f}}};
    for (const auto& s : sizes) {
        vector3<float> hi, lo;
        debris->GetPrototype(s.model)->GetBoundingBox(hi, lo);
        EXPECT_NEAR(hi.x - lo.x, s.size.x, 0.02f) << s.model;
        EXPECT_NEAR(hi.y - lo.y, s.size.y, 0.02f) << s.model;
        EXPECT_NEAR(hi.z - lo.z, s.size.z, 0.02f) << s.model;
    }
    // A tank's debris flies from the real models.
    debris->CreateElements(10, 60, {20, 3, 20}, {0, 1, 0}, 3.1415927f, 12.0f, 3.0f, 1);
    EXPECT_EQ(debris->GetActiveCount(), 10);
    EXPECT_EQ(scene->added, 10);
    debris->Clear();
    EXPECT_EQ(debris->GetActiveCount(), 0);
}

}  // namespace
