// The game folder's soldiers with their carried objects: a generated rifleman read from his
// nation's packs gets the generated rifle and head gear from the carried objects' packs, their
// pictures found, and the rifle stands at his hand bone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Config/Config.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "LogCapture.h"
#include "Rts/InfantryCarriedObjects.h"
#include "Rts/InfantryUnit.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "TestSupport.h"

namespace {

// Accepts every object and keeps none, so the engine can be set up with a scene manager while the
// objects stay with whoever made them.
class CarriedGameScene : public korvex::ISceneManager {
public:
    CarriedGameScene() : ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f) {}
    bool AddObject(CDynamicObject*, int, int) override { return true; }
    bool RemoveObject(CDynamicObject*, int) override { return true; }
};

// Builds a small game folder from copies of the packs the test needs, then starts the engine on
// it. TearDown takes things apart from the soldier downwards, because each layer uses the ones
// below it.
class InfantryCarriedObjectsGameTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        for (const char* pack : {"tables.dat", "units.dat", "units_aux.dat", "tex_aux_units.dat", "tex_germany_units.dat",
                                 "obj_ext_inf.dat", "tex_obj_ext_inf.dat"})
            std::filesystem::copy_file(std::string(ZRHAB_GAME_DIR) + "/data_files/" + pack,
                                       m_dir.Path() / "data_files" / pack);
        // The copied packs are to be read here, so the restriction to loose files is lifted; paths
        // remembered from an earlier test would point into another folder and are forgotten.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        // The model reader is set before the resource manager is handed over, so it is in place
        // for the first model loaded. The fixture keeps no pointer to the three objects and ends
        // the system through ReleaseKorvexSystem.
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new CarriedGameScene(), new CObjectFactory());
        // Drops an instance left by an earlier test; the test's first GetInstancePtr then starts
        // with no unit masters.
        RTSObjectManager::ReleaseInstance();
    }
    void TearDown() override {
        *C_Config::GetInstancePtr() = m_config;
        // The soldier goes first, while the masters, the object manager and the engine his model
        // came from still exist.
        soldier.reset();
        C_RTSInfantryUnit::ReleaseExternalMasters();
        RTSObjectManager::ReleaseInstance();
        ReleaseKorvexSystem();
        ClearLoosePathCache();
        VideoTest::TearDown();
    }
    // The picture paths of every mesh under the object, its detail levels included.
    static void CarriedPicturePaths(CDynamicObject* object, std::vector<std::string>* paths) {
        // A null object adds no paths, so the caller has to check that the list is not empty;
        // otherwise its loop over the paths would pass without testing anything.
        if (!object) return;
        for (int level = 0; level < object->GetLODCount(); ++level) {
            std::vector<CDynamicObject*> nodes;
            if (CDynamicObject* variant = object->GetLOD(level)) variant->CollectNodes(nodes);
            for (CDynamicObject* node : nodes) {
                // The type check must stay ahead of the cast, which is static and would accept a
                // node of another kind unnoticed.
                if (node->GetObjectType() != OBJ_MESH) continue;
                const auto* meshes = static_cast<CDynamicMeshObject*>(node);
                for (std::size_t m = 0; m < meshes->GetMeshCount(); ++m)
                    for (const T_MeshTextureRef& ref : meshes->GetMesh(m)->GetMaterialDesc().entries)
                        paths->push_back(ref.path);
            }
        }
    }

    testsupport::ScopedTempDir m_dir;
    std::unique_ptr<C_RTSInfantryUnit> soldier;
    // Copied when the fixture is constructed, ahead of SetUp, so TearDown can undo the texture
    // quality the test sets, even when an assertion ends the test early.
    C_Config m_config = *C_Config::GetInstancePtr();
};

TEST_F(InfantryCarriedObjectsGameTest, AGeneratedRiflemanCarriesTheGeneratedRifleAtHisHand) {
    testsupport::LogCapture log;
    // The log capture brings an empty working folder of its own, so the change to the folder with
    // the packs has to follow it; in the other order the tables would not be found.
    std::filesystem::current_path(m_dir.Path());
    CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
    const bool loaded = tables->LoadTables();
    ASSERT_TRUE(loaded) << log.Text();
    // Germany's first soldier whose main weapon is a rifle.
    int model = -1;
    // Stops at the first match. The weapon count and the list are both checked before the first
    // weapon is read, and the profile must name weapon model 10 too, since that is the rifle
    // compared below.
    for (int id = 0; id < 100 && model < 0; ++id) {
        const TF_RTSUnit* record = tables->GetUnitData(id);
        if (!record || record->idclase != UNIT_CLASS_INFANTRY || record->narmas < 1 || record->idarma.empty()) continue;
        const TF_RTSWeapon* weapon = tables->GetWeaponData(record->idarma[0]);
        if (weapon && weapon->clase == 0 && GetInfantryModelProfileOfModel(id).weaponModel == 10) model = id;
    }
    ASSERT_GE(model, 0) << "no German rifleman in the unit table";
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    ASSERT_TRUE(objects->LoadUnitMaster(model)) << log.Text();
    CDynamicObject* master = objects->GetUnitMaster(model)->model;
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->GetObjectType(), OBJ_SKELETON);

    soldier = std::make_unique<C_RTSInfantryUnit>();
    ASSERT_TRUE(soldier->Init(0, model, tables->GetUnitData(model), {40.5f, 0.0f, 60.5f}, T_UnitInitValues{}, master));
    // Slot 0 holds the weapon and slot 1 the head gear. Both are filled during Init, with no
    // further call from the test.
    CDynamicObject* rifle = soldier->GetExternalObject(0);
    ASSERT_NE(rifle, nullptr) << log.Text();
    EXPECT_NE(soldier->GetExternalObject(1), nullptr) << "head gear";
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(0, 10)->GetName(), rifle->GetName());
    // The rifle's pictures lie in the carried objects' folder of the texture quality, in the packs.
    for (const int quality : {3, 4}) {
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = quality;
        // The folder is settled when a master is loaded, so the old one is released and loaded
        // anew for each quality. The soldier's own rifle must outlive this, as it is used again
        // below.
        C_RTSInfantryUnit::ReleaseExternalMasters();
        ASSERT_TRUE(C_RTSInfantryUnit::LoadExternalMaster(0, 10));
        std::vector<std::string> paths;
        CarriedPicturePaths(C_RTSInfantryUnit::GetExternalMaster(0, 10), &paths);
        ASSERT_FALSE(paths.empty());
        // While this object lives, files are also looked for in the texture pack of nation 0; it
        // has to span the FileExists calls.
        CModelPackScope packs(CDataFileManager::GetNationTexturePackIndex(0), -1);
        for (const std::string& path : paths) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. The closing backslash keeps the two folders apart: a path in ObjExtInf_Low
            // does not pass for quality 3.
            EXPECT_EQ(path.rfind(quality == 4 ? "RTS\\Textures\\ObjExtInf_Low\\" : "RTS\\Textures\\ObjExtInf\\", 0), 0u)
                << path;
            EXPECT_TRUE(CTexture::FileExists(path.c_str())) << path;
        }
    }

    // The cast relies on the master having been checked as a skeleton above.
    const CBone* prop = static_cast<const CSkeleton*>(soldier->GetModel())->GetBone("Bip01 Prop1");
    ASSERT_NE(prop, nullptr);
    // Turning him first moves the bone away from its initial place, so a rifle that did not follow
    // would show. ControlExternalObjects is the step that brings it to the bone.
    soldier->RotateY(0.8f, 0);
    soldier->ControlExternalObjects();
    const T_Matrix44& a = rifle->GetWorldMatrix();
    const T_Matrix44& b = prop->GetWorldMatrix();
    // The matrix is read as 16 floats in a row starting at m11.
    const float* pa = &a.m11;
    const float* pb = &b.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pa[i], pb[i], 1e-3f) << i;
    // In his right hand, within reach of where he stands.
    const vector3<float> hand = rifle->GetPosition();
    // Matching the bone's matrix would not reveal both being wrong together, so the rifle is also
    // measured against where he stands, on the ground plane only, and then in all three axes
    // against the hand bone.
    EXPECT_LT(std::hypot(hand.x - 40.5f, hand.z - 60.5f), 1.0f);
    const CBone* rightHand = static_cast<const CSkeleton*>(soldier->GetModel())->GetBone("Bip01 R Hand");
    ASSERT_NE(rightHand, nullptr);
    const vector3<float> palm = rightHand->GetWorldPosition();
    EXPECT_LT(std::sqrt((hand.x - palm.x) * (hand.x - palm.x) + (hand.y - palm.y) * (hand.y - palm.y) +
                        (hand.z - palm.z) * (hand.z - palm.z)),
              0.15f);
}

}  // namespace
