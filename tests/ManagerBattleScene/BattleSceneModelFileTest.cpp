// A presentation model read from a model file through the scene's own engine services and the
// resource wrapper: its named nodes survive the read and the copy into an instance, so the
// propellers turn, the dummies are found and the motion writes the instance's world matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>

#include "../Comun/DataFileTestSupport.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/MANUnit.h"

namespace {

// The campaign's model road as the game sets it up: existence through the model reader, loads
// through the resource wrapper.
class ModelFileTestHost : public IMANModelHost {
public:
    bool FileExists(const std::string& path) const override { return ModelFileExists(path.c_str()); }
    int LoadModel(const std::string& file, const std::string& textures, int mode) override {
        const int instance = CResourceWrapper::GetInstancePtr()->LoadObject(file.c_str(), textures.c_str(), mode);
        if (instance >= 0) instances.push_back(instance);
        return instance;
    }
    std::vector<int> instances;
};

std::unique_ptr<CDynamicObject> ModelFileTestNode(const char* name, const vector3<float>& at) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition(at);
    return node;
}

// A small aircraft: hull > Chasis > guns and an engine exhaust; hull > Helice1.
std::string ModelFileTestAircraft() {
    auto hull = ModelFileTestNode("Avion", {0.0f, 0.0f, 0.0f});
    auto chassis = ModelFileTestNode("Chasis", {0.0f, 0.5f, 0.0f});
    chassis->AddChild(ModelFileTestNode("IniDspMet00", {1.0f, 0.0f, 2.0f}));
    chassis->AddChild(ModelFileTestNode("FinDspMet00", {1.0f, 0.0f, 3.0f}));
    chassis->AddChild(ModelFileTestNode("IniMotorDch0", {-1.0f, 0.0f, -2.0f}));
    chassis->AddChild(ModelFileTestNode("FinMotorDch0", {-1.0f, 0.0f, -3.0f}));
    hull->AddChild(std::move(chassis));
    hull->AddChild(ModelFileTestNode("Helice1", {0.0f, 0.0f, 4.0f}));
    CModelWriter writer;
    writer.AddObject(*hull);
    return writer.GetBytes();
}

}  // namespace

class BattleSceneModelFileTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitKorvexSystem(resources, new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f),
                         new CObjectFactory());
        SetMANModelHost(&m_host);
    }
    void TearDown() override {
        for (int instance : m_host.instances) CResourceWrapper::GetInstancePtr()->DeleteObject(instance);
        SetMANModelHost(nullptr);
        ReleaseKorvexSystem();
        datatest::DataFileFixture::TearDown();
    }

    ModelFileTestHost m_host;
};

TEST_F(BattleSceneModelFileTest, AModelReadFromItsFileKeepsTheNodesTheSceneLooksFor) {
    Write("RTS/Models/Units/unit0182b.e3d", ModelFileTestAircraft());
    CMANBattleScene scene;
    TBattleSceneActor actor;
    actor.kind = TBattleSceneActor::kLevelBomber;
    actor.modelInstance = scene.LoadSceneUnitModel(182, 1);
    ASSERT_GE(actor.modelInstance, 0);
    CDynamicObject* model = CResourceWrapper::GetInstancePtr()->GetObject(actor.modelInstance);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetName(), "Avion");

    // Flying along +x on top of the globe, unrolled.
    actor.rollStep = 0.0f;
    actor.startPoint = {0.0f, 13.25f, 0.0f};
    actor.endPoint = {2.0f, 13.25f, 0.0f};
    actor.position = actor.startPoint;
    scene.BuildActorPath(actor, true);
    model->SetScale({0.5f, 0.5f, 0.5f});
    scene.progress = 0.0f;
    scene.MoveActor(actor, false, {}, false);
    scene.progress = 0.5f;
    scene.MoveActor(actor, false, {}, false);
    const vector3<float> p = actor.position;
    scene.CollectActorDummies(actor, 1);
    scene.SpinPropellers(actor);

    // The dummies stand where the written world matrix puts them (side, up, heading about the
    // position, scaled by 0.5).
    const T_Matrix44& world = model->GetWorldMatrix();
    EXPECT_NEAR(world.m22, 0.5f, 2e-3f);
    EXPECT_NEAR(world.m31, 0.5f, 2e-3f);
    ASSERT_EQ(actor.gunPoints.size(), 1u);
    const vector3<float> gun = matrix_ops::TransformCoord({1.0f, 0.5f, 2.0f}, world);
    const vector3<float> motor = matrix_ops::TransformCoord({-1.0f, 0.5f, -2.0f}, world);
    for (const auto& [found, expected] : {std::pair{actor.gunPoints[0], gun}, std::pair{actor.motorPoints.at(0), motor}}) {
        EXPECT_NEAR(found.x, expected.x, 1e-5f);
        EXPECT_NEAR(found.y, expected.y, 1e-5f);
        EXPECT_NEAR(found.z, expected.z, 1e-5f);
    }
    EXPECT_NEAR((gun - p).Length(), 0.5f * std::sqrt(1.0f + 0.25f + 4.0f), 1e-4f);
    EXPECT_TRUE(actor.cannonPoints.empty());
    const _TQUATERNION turn = model->FindChild("Helice1")->GetAffineParts().q;
    EXPECT_NEAR(turn.w, std::cos(1.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(turn.x), std::sin(1.5f), 1e-3f);
}

TEST_F(BattleSceneModelFileTest, AMissingModelGivesNoInstance) {
    CMANBattleScene scene;
    EXPECT_EQ(scene.LoadSceneUnitModel(683, 6), -1);
    EXPECT_NE(LogText().find("Error Loading File: RTS\\Models\\Units\\unit0683.e3d"), std::string::npos);
}
