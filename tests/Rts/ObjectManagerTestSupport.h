// A battle set-up for the object manager's tests: a temporary game folder that the tests write
// model files and tables into, the model reader of the scene layer over a recording scene, a flat
// cell grid and a unit table of a few models.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "EngineScene/ModelTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace objmantest {

// A scene that only counts what it is given.
class ObjmanRecordingScene : public korvex::ISceneManager {
public:
    ObjmanRecordingScene() : ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f) {}
    bool AddObject(CDynamicObject*, int, int) override {
        ++added;
        return true;
    }
    bool RemoveObject(CDynamicObject*, int) override {
        ++removed;
        return true;
    }
    int added = 0;
    int removed = 0;
};

// A node: a box mesh from lo to hi (none when both are zero), named, with children.
struct ObjmanNode {
    std::string name;
    vector3<float> lo{}, hi{};
    std::vector<ObjmanNode> children;
};

inline std::unique_ptr<CDynamicObject> ObjmanBuild(const ObjmanNode& node, int seed) {
    std::unique_ptr<CDynamicObject> object;
    if (node.lo.x == node.hi.x && node.lo.y == node.hi.y && node.lo.z == node.hi.z) {
        object = std::make_unique<CDynamicObject>();
    } else {
        auto mesh = std::make_unique<CDynamicMeshObject>();
        mesh->AddMesh(modeltest::MakeMesh(411, 0, 4, true, seed));
        mesh->SetMeshBox(node.hi, node.lo);
        object = std::move(mesh);
    }
    object->SetName(node.name.c_str());
    object->SetAffineParts(T_AffineParts{});
    for (std::size_t i = 0; i < node.children.size(); ++i) object->AddChild(ObjmanBuild(node.children[i], seed + 1 + static_cast<int>(i)));
    return object;
}

// A model whose root carries the name (so a test sees which file was read) and a box child.
inline std::string ObjmanModelBytes(const std::string& rootName, vector3<float> lo, vector3<float> hi,
                                    std::vector<std::string> extraNodes = {}) {
    ObjmanNode root{rootName, {}, {}, {{"Body", lo, hi, {}}}};
    for (const std::string& n : extraNodes) root.children.push_back({n, {}, {}, {}});
    CModelWriter writer(411);
    writer.AddObject(*ObjmanBuild(root, 3));
    return writer.GetBytes();
}

class ObjectManagerFixture : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        m_scene = new ObjmanRecordingScene();
        InitKorvexSystem(resources, m_scene, new CObjectFactory());
        m_config = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->MODEL_QUALITY = 0;
        ResetBattleObjects();
        CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
        for (int i = 0; i < CFixedDataManager::kUnitSlots; ++i) table->DropUnitData(i);
    }
    void TearDown() override {
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
        CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
        for (int i = 0; i < CFixedDataManager::kUnitSlots; ++i) table->DropUnitData(i);
        *C_Config::GetInstancePtr() = m_config;
        ReleaseKorvexSystem();
        datatest::DataFileFixture::TearDown();
    }

    // An empty battle: a new object manager and an empty 64 x 64 map grid.
    void ResetBattleObjects() {
        RTSObjectManager::ReleaseInstance();
        manager = RTSObjectManager::GetInstancePtr();
        manager->SetWorld(nullptr);
        C_Mapa::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->SetHighLevelCellSize(16);
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(64, 64));
    }
    // A unit table row and its model file.
    TF_RTSUnit* AddUnit(int model, int nation, int unitClass, int type, std::vector<std::string> nodes = {},
                        bool writeModel = true) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
        record->idnacion = nation;
        record->idclase = unitClass;
        record->idtipo = type;
        record->velmax = 18.0f;  // 5 units a second
        record->value = 10;
        record->bonustimerecarga = 0;  // a row that names no reload bonus would take -1 ms
        if (writeModel)
            WriteModel(modelmasters::UnitFile(model, "", 0), "unit" + std::to_string(model), {-0.5f, 0.0f, -0.5f},
                       {0.5f, 1.8f, 0.5f}, nodes);
        return record;
    }
    // A file of the game folder by its game path.
    void WriteModel(const std::string& gamePath, const std::string& root, vector3<float> lo, vector3<float> hi,
                    std::vector<std::string> nodes = {}) {
        std::string path = gamePath;
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, ObjmanModelBytes(root, lo, hi, std::move(nodes)));
    }
    // The root name of the model an object shows.
    static std::string ModelName(const CRTSBaseObject* object) {
        return object && object->GetModel() ? object->GetModel()->GetName() : std::string();
    }

    RTSObjectManager* manager = nullptr;
    ObjmanRecordingScene* m_scene = nullptr;
    C_Config m_config;
};

}  // namespace objmantest
