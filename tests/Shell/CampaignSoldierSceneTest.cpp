// The campaign's soldiers reach the resource wrapper and the current scene through the shell's
// skeleton host: a soldier leader gets its own skeleton and is registered with the scene when its
// model loads, leaves the scene when it stops leading or its army goes, and is drawn by the scene
// alone (the army step draws no soldier).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineScene/SkeletonTestSupport.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/Skeleton.h"
#include "Manager/MANArmy.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/UnitKinds.h"
#include "ManagerScene/GlobeDecorationsTestSupport.h"
#include "Shell/CampaignModelHost.h"

namespace {

constexpr int kRifle = 100, kSecondRifle = 101;

// The soldier model file: a pelvis with a head and a hand bone, and a small skin.
std::string SoldierModel() {
    auto soldier = skeltest::MakeSkeleton({{"Bip01", 2}, {"Bip01 Head", 0}, {"Bip01 Prop1", 0}}, "soldier");
    EXPECT_TRUE(soldier->SetSkin(skeltest::RandomSkin(8, 3, 1, 5)));
    CModelWriter writer(411);
    writer.AddObject(*soldier);
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

// What the scene is asked to hold.
class RecordingScene : public korvex::ISceneManager {
public:
    RecordingScene() : korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f) {}
    bool AddObject(CDynamicObject* object, int mode, int extra) override {
        calls.push_back({true, object, mode, extra});
        return true;
    }
    bool RemoveObject(CDynamicObject* object, int mode) override {
        calls.push_back({false, object, mode, 0});
        return true;
    }
    struct Call {
        bool add;
        CDynamicObject* object;
        int mode, extra;
    };
    std::vector<Call> calls;
};

// A recorder on top of the installed host: logs what the game asks and passes it on.
class RecordingSkeletons : public IMANSkeletonHost {
public:
    explicit RecordingSkeletons(IMANSkeletonHost* real) : m_real(real) {}
    void AttachSkeleton(int i) override { Log("attach", i), m_real->AttachSkeleton(i); }
    void AddToScene(int i, int a, int b) override { Log("add", i), m_real->AddToScene(i, a, b); }
    void RemoveFromDrawList(int i) override { Log("remove", i), m_real->RemoveFromDrawList(i); }
    void ClearFrameFlag(int i) override { m_real->ClearFrameFlag(i); }
    void RebuildBoneMatrices(int i) override { m_real->RebuildBoneMatrices(i); }
    bool GetBoneWorld(int i, const std::string& bone, vector3<float>& p, _TQUATERNION& q) const override {
        return m_real->GetBoneWorld(i, bone, p, q);
    }
    vector3<float> GetSkeletonPosition(int i) const override { return m_real->GetSkeletonPosition(i); }
    void SetSkeletonPosition(int i, const vector3<float>& p) override { m_real->SetSkeletonPosition(i, p); }
    void StartAnimation(int i, int a, int f, float s) override { m_real->StartAnimation(i, a, f, s); }
    int GetHandItem(int c, int i) const override { return m_real->GetHandItem(c, i); }
    int GetClockMs() const override { return m_real->GetClockMs(); }
    std::vector<std::string> calls;

private:
    void Log(const char* what, int i) { calls.push_back(std::string(what) + " " + std::to_string(i)); }
    IMANSkeletonHost* m_real;
};

class CampaignSoldierSceneTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        m_testing = C_Config::GetInstancePtr()->PRUEBAS;
        C_Config::GetInstancePtr()->PRUEBAS = false;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        m_scene = new RecordingScene();
        InitKorvexSystem(resources, m_scene, new CObjectFactory());
        std::string path = "RTS/Models/Units/unit0100.e3d";
        Write(path, SoldierModel());
        Write("RTS/Models/Units/unit0101.e3d", SoldierModel());
        InstallCampaignModelHost();
        m_recorder = std::make_unique<RecordingSkeletons>(GetMANSkeletonHost());
        SetMANSkeletonHost(m_recorder.get());
        QueryWorld::UnitRecord(kRifle, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR);
        QueryWorld::UnitRecord(kSecondRifle, MAN_UNIT_CLASS_INFANTRY, MAN_TYPE_INFANTRY_REGULAR);
    }
    void TearDown() override {
        m_world.reset();
        SetMANSkeletonHost(nullptr);
        SetMANModelHost(nullptr);
        ReleaseKorvexSystem();
        C_Config::GetInstancePtr()->PRUEBAS = m_testing;
        datatest::DataFileFixture::TearDown();
    }
    static CResourceWrapper& Wrapper() { return *CResourceWrapper::GetInstancePtr(); }

    RecordingScene* m_scene = nullptr;
    std::unique_ptr<RecordingSkeletons> m_recorder;
    std::unique_ptr<QueryWorld> m_world = std::make_unique<QueryWorld>();
    bool m_testing = false;
};

}  // namespace

TEST_F(CampaignSoldierSceneTest, ALeaderSoldierIsSkinnedRegisteredAndTakenOutOfTheScene) {
    const int ids[2] = {kRifle, kSecondRifle};
    std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, -1, 2, ids, nullptr);
    ASSERT_TRUE(army);
    CMANBaseUnit* leader = army->GetLeaderUnit();
    ASSERT_TRUE(leader && leader->HasModel());
    const int first = leader->GetModelInstance();
    CDynamicObject* firstObject = Wrapper().GetObject(first);
    ASSERT_NE(firstObject, nullptr);

    // Create: the skeleton first, then the scene's soldier list with the flags (1, 1).
    ASSERT_GE(m_recorder->calls.size(), 2u);
    EXPECT_EQ(m_recorder->calls[0], "attach " + std::to_string(first));
    EXPECT_EQ(m_recorder->calls[1], "add " + std::to_string(first));
    CSkeleton* skeleton = Wrapper().GetSkeleton(first);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton, firstObject);
    EXPECT_EQ(skeleton->GetBoneCount(), 3);
    EXPECT_NE(skeleton->GetBone("Bip01 Head"), nullptr);
    EXPECT_TRUE(Wrapper().IsInScene(first));
    ASSERT_FALSE(m_scene->calls.empty());
    EXPECT_TRUE(m_scene->calls[0].add);
    EXPECT_EQ(m_scene->calls[0].object, firstObject);
    EXPECT_EQ(m_scene->calls[0].mode, 1);
    EXPECT_EQ(m_scene->calls[0].extra, 1);
    // Registered once, however often the army shows it again.
    const std::size_t adds = m_scene->calls.size();
    leader->SetVisible(true);
    EXPECT_EQ(m_scene->calls.size(), adds);

    // Hiding takes it out of the scene's list; showing puts it back.
    leader->SetVisible(false);
    ASSERT_FALSE(m_scene->calls.back().add);
    EXPECT_EQ(m_scene->calls.back().object, firstObject);
    EXPECT_EQ(m_scene->calls.back().mode, 1);
    EXPECT_FALSE(Wrapper().IsInScene(first));
    leader->SetVisible(true);
    EXPECT_TRUE(m_scene->calls.back().add);
    EXPECT_TRUE(Wrapper().IsInScene(first));

    // Leader change: the new leader is skinned and added; the unit taken out keeps its model,
    // hidden, until it goes, and then leaves the scene with it.
    m_scene->calls.clear();
    m_recorder->calls.clear();
    std::unique_ptr<CMANBaseUnit> released;
    ASSERT_TRUE(army->RemoveUnit(leader, true, false, &released));
    CMANBaseUnit* next = army->GetLeaderUnit();
    ASSERT_TRUE(next && next->HasModel());
    const int second = next->GetModelInstance();
    CDynamicObject* secondObject = Wrapper().GetObject(second);
    ASSERT_NE(secondObject, nullptr);
    ASSERT_EQ(m_scene->calls.size(), 1u);
    EXPECT_TRUE(m_scene->calls[0].add);
    EXPECT_EQ(m_scene->calls[0].object, secondObject);
    ASSERT_GE(m_recorder->calls.size(), 2u);
    EXPECT_EQ(m_recorder->calls[0], "attach " + std::to_string(second));
    EXPECT_EQ(m_recorder->calls[1], "add " + std::to_string(second));
    EXPECT_NE(Wrapper().GetSkeleton(second), nullptr);
    EXPECT_FALSE(firstObject->IsVisibleFlag());
    released.reset();
    ASSERT_EQ(m_scene->calls.size(), 2u);
    EXPECT_FALSE(m_scene->calls[1].add);
    EXPECT_EQ(m_scene->calls[1].object, firstObject);
    EXPECT_EQ(Wrapper().GetObject(first), nullptr);

    // Delete: the soldier leaves the scene with its instance.
    m_scene->calls.clear();
    CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
    army.reset();
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    ASSERT_FALSE(m_scene->calls.empty());
    EXPECT_FALSE(m_scene->calls.back().add);
    EXPECT_EQ(m_scene->calls.back().object, secondObject);
    EXPECT_EQ(Wrapper().GetObject(second), nullptr);
}

TEST_F(CampaignSoldierSceneTest, TheArmyStepLeavesSoldiersToTheScene) {
    const int ids[1] = {kRifle};
    std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, -1, 1, ids, nullptr);
    ASSERT_TRUE(army && army->GetLeaderUnit() && army->GetLeaderUnit()->HasModel());
    // No host draw happens for a soldier: its skeleton is not posed by the army step.
    CSkeleton* skeleton = Wrapper().GetSkeleton(army->GetLeaderUnit()->GetModelInstance());
    ASSERT_NE(skeleton, nullptr);
    skeleton->SetLastBuildFrame(12345);
    CMANArmyManager::GetInstancePtr()->DrawArmyOverlays();
    EXPECT_EQ(skeleton->GetLastBuildFrame(), 12345u);
}

TEST_F(CampaignSoldierSceneTest, APlayingSoldierStaysOnItsPointOfTheGlobe) {
    // The idle cycle: the root track walks along x and z at a height of 1.
    auto idle = std::make_unique<CAnimation>();
    idle->SetVersion(411);
    idle->SetFrameCount(10);
    AnimationTrack root;
    root.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
    for (std::uint16_t f = 0; f < 10; ++f) {
        const _TQUATERNION q;
        const vector3<float> p{2.0f * f, 1.0f, -1.0f * f};
        root.AddKey(f, &q, &p);
    }
    idle->BoneTracks().push_back(std::move(root));
    ASSERT_TRUE(GetAnimationLibrary()->SetAnimation(0, 0, std::move(idle)));

    const int ids[1] = {kRifle};
    std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->CreateArmy(3, -1, 1, ids, nullptr);
    ASSERT_TRUE(army && army->GetLeaderUnit() && army->GetLeaderUnit()->HasModel());
    CMANBaseUnit* leader = army->GetLeaderUnit();
    CSkeleton* skeleton = Wrapper().GetSkeleton(leader->GetModelInstance());
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->GetBoneAnimation(0), 0) << "the idle cycle plays";
    EXPECT_FALSE(skeleton->GetHorizontalRootMotion());

    const vector3<float> point{0.6f, 0.8f, 0.0f};
    army->SetModelPosition(point, true);
    // Lifted along the globe's radius by the root height at the soldier's scale.
    const float h = 1.0f * skeleton->GetAffineParts().k.y;
    const vector3<float> lifted{point.x * (1.0f + h), point.y * (1.0f + h), point.z * (1.0f + h)};
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        m_scene->IncrementFrameCount();
        CAnimControl::UpdateAll(40);
        skeleton->BuildMatrix(true);
        const vector3<float> at = leader->GetPosition();
        EXPECT_FLOAT_EQ(at.x, point.x);
        EXPECT_FLOAT_EQ(at.y, point.y);
        EXPECT_FLOAT_EQ(at.z, point.z);
        const vector3<float> model = skeleton->GetPosition();
        EXPECT_NEAR(model.x, lifted.x, 1e-5f);
        EXPECT_NEAR(model.y, lifted.y, 1e-5f);
        EXPECT_NEAR(model.z, lifted.z, 1e-5f);
    }
    army.reset();
}
