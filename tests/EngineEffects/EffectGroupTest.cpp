// Effect groups: children placed by offset and moved with the group, the capacity, the end of a
// group with and without self-removal, recycling of children by kind, culling by box and distance
// (kept from the last user of a pooled group), the sorted list, and the particle operations that
// reach particle systems only.
#include <gtest/gtest.h>

#include <utility>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "TestSupport.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// A child that counts what is done to it and reports its own deletion.
class ChildEffect : public C_BaseEffect {
public:
    explicit ChildEffect(bool* deleted = nullptr, bool finished = false) : m_deleted(deleted) { m_finished = finished; }
    ~ChildEffect() override {
        if (m_deleted) *m_deleted = true;
    }
    std::int32_t Update(std::uint32_t) override {
        ++updates;
        return answer;
    }
    bool Render() override {
        ++renders;
        return true;
    }
    void Finish() { m_finished = true; }

    std::int32_t answer = 0;
    int updates = 0;
    int renders = 0;

private:
    bool* m_deleted;
};

CBuffer<C_EffectGroup>& Groups() { return *CBuffer<C_EffectGroup>::GetInstancePtr(); }

vector3<float> PositionOf(const C_BaseEffect& e) {
    vector3<float> p;
    e.GetPosition(p);
    return p;
}

TEST(EffectGroup, ANewGroupIsAFinishedKindSevenWithoutChildren) {
    C_EffectGroup group;
    EXPECT_EQ(group.GetKind(), 7u);
    EXPECT_TRUE(group.IsFinished());
    EXPECT_TRUE(group.IsVisible());
    EXPECT_EQ(group.GetCapacity(), 0u);
    EXPECT_FALSE(group.IsCullingEnabled());
    EXPECT_FALSE(group.IsDistanceCullingEnabled());
    EXPECT_EQ(group.GetIndex(), -1);
    EXPECT_FALSE(group.Render());
    EXPECT_FALSE(group.DrawSorted(0, true));
}

TEST(EffectGroup, CapacityThreeRefusesAFourthChild) {
    C_EffectGroup group;
    ASSERT_TRUE(group.Init(0, 0, 0, 3, 0, 0));
    EXPECT_FALSE(group.IsFinished());
    bool deleted[4] = {};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(group.AddChild(new ChildEffect(&deleted[i])), i);
    auto* fourth = new ChildEffect(&deleted[3]);
    EXPECT_EQ(group.AddChild(fourth), -1);
    EXPECT_EQ(group.AddChild(nullptr), -1);
    delete fourth;  // not taken
    group.Release();
    // The group owned the three: they are deleted (not pooled kinds).
    EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
    EXPECT_TRUE(group.IsFinished());
    EXPECT_EQ(group.GetCapacity(), 0u);
    EXPECT_EQ(group.GetFlags(), 0u);
    EXPECT_EQ(group.Position(), (vector3<float>{}));
}

TEST(EffectGroup, ChildrenArePlacedByOffsetAndMoveWithTheGroup) {
    C_EffectGroup group;
    group.Init(10.0f, 0.0f, -5.0f, 2, 0, 0);
    auto* a = new ChildEffect();
    auto* b = new ChildEffect();
    a->SetPosition(1.0f, 2.0f, 3.0f);
    b->SetPosition(-4.0f, 0.0f, 0.0f);
    group.AddChild(a);
    group.AddChild(b);
    EXPECT_EQ(PositionOf(*a), (vector3<float>{11.0f, 2.0f, -2.0f}));
    EXPECT_EQ(PositionOf(*b), (vector3<float>{6.0f, 0.0f, -5.0f}));
    group.SetPosition(11.0f, 0.0f, -5.0f);
    EXPECT_EQ(PositionOf(*a), (vector3<float>{12.0f, 2.0f, -2.0f}));
    EXPECT_EQ(PositionOf(*b), (vector3<float>{7.0f, 0.0f, -5.0f}));
    group.SetPosition(0.0f, 10.0f, 0.0f);
    EXPECT_EQ(PositionOf(*a), (vector3<float>{1.0f, 12.0f, 3.0f}));
    EXPECT_EQ(group.Position(), (vector3<float>{0.0f, 10.0f, 0.0f}));
    group.Release();
}

TEST(EffectGroup, AFinishedGroupAnswersItsRemovalBit) {
    for (std::uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        C_EffectGroup group;
        group.Init(0, 0, 0, 3, flags, 0);
        auto* running = new ChildEffect();
        bool endedDeleted = false;
        auto* ending = new ChildEffect(&endedDeleted);
        ending->answer = 1;
        group.AddChild(running);
        group.AddChild(ending);
        // The ending child is taken out (and deleted: not a pooled kind); the other still runs.
        EXPECT_EQ(group.Update(16), 0);
        EXPECT_TRUE(endedDeleted);
        EXPECT_EQ(group.GetChild(1), nullptr);
        EXPECT_FALSE(group.IsFinished());
        running->Finish();
        EXPECT_EQ(group.Update(16), static_cast<std::int32_t>(flags));
        EXPECT_TRUE(group.IsFinished());
        // Finished, it answers the same without updating its children again.
        const int updates = running->updates;
        EXPECT_EQ(group.Update(16), static_cast<std::int32_t>(flags));
        EXPECT_EQ(running->updates, updates);
        EXPECT_FALSE(group.Render());
        group.Release();
    }
}

TEST(EffectGroup, AKeeperRecyclesASelfRemovingGroupAndItsPooledChildren) {
    C_EffectGroup* group = Groups().GetNew();
    C_EffectGroup* inner = Groups().GetNew();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(inner, nullptr);
    group->Init(0, 0, 0, 2, kEffectFlagRemoveWhenFinished, 0);
    inner->Init(0, 0, 0, 1, 0, 0);
    bool leafDeleted = false;
    auto* leaf = new ChildEffect(&leafDeleted, true);
    inner->AddChild(leaf);
    group->AddChild(inner);
    const int freeBefore = Groups().GetFreeCount();
    C_EffectKeeper keeper;
    keeper.AddEffect(group, false);
    keeper.Update(10);  // the inner group finishes (its only child has), then the outer one
    EXPECT_EQ(keeper.GetCount(), 0);
    EXPECT_TRUE(leafDeleted);
    EXPECT_EQ(Groups().GetFreeCount(), freeBefore + 2);
    EXPECT_FALSE(group->IsInUse());
    EXPECT_FALSE(inner->IsInUse());
    EXPECT_TRUE(group->IsFinished());
    EXPECT_EQ(group->GetCapacity(), 0u);
}

TEST(EffectGroup, ReleaseGivesParticleSystemsBackToTheirPool) {
    C_ParticleSystem* system = NewParticleSystem();
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->IsInUse());
    const int freeBefore = GetParticleSystemPool().GetFreeCount();
    C_EffectGroup group;
    group.Init(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(group.AddChild(system), 0);
    group.Release();
    EXPECT_FALSE(system->IsInUse());
    EXPECT_EQ(GetParticleSystemPool().GetFreeCount(), freeBefore + 1);
}

TEST(EffectGroup, ParticleOperationsReachParticleSystemsOnly) {
    C_ParticleSystem* system = NewParticleSystem();
    ASSERT_NE(system, nullptr);
    C_EffectGroup* inner = Groups().GetNew();
    inner->Init(0, 0, 0, 1, 0, 0);
    C_EffectGroup group;
    group.Init(0, 0, 0, 3, 0, 0);
    auto* plain = new ChildEffect();
    group.AddChild(plain);
    group.AddChild(inner);
    group.AddChild(system);
    group.SetEmissionScale(0.25f);
    EXPECT_EQ(system->GetEmissionScale(), 0.25f);
    group.SetEmissionStopped(true);
    EXPECT_EQ(system->GetEmissionRate(), 0);
    // Only the system answers a render type; the others are never read as systems.
    EXPECT_EQ(group.HasRenderType(system->GetRenderType()), true);
    EXPECT_FALSE(group.HasRenderType(system->GetRenderType() + 1));
    EXPECT_TRUE(group.DrawSorted(0, false));
    EXPECT_TRUE(group.DrawSorted(0, true));
    EXPECT_EQ(plain->updates, 0);
    group.Release();
}

TEST(EffectGroup, DeletingThePoolWithNestedGroupsLeavesTheRecyclingInPlace) {
    CBuffer<C_EffectGroup>& pool = Groups();
    const EffectRecycler recycler = GetEffectRecycler(EFFECT_KIND_GROUP);
    ASSERT_NE(recycler, nullptr);
    // A second pool of groups (not the program's) leaves the keepers' recycling alone.
    {
        CBuffer<C_EffectGroup> other;
        EXPECT_EQ(GetEffectRecycler(EFFECT_KIND_GROUP), recycler);
    }
    EXPECT_EQ(GetEffectRecycler(EFFECT_KIND_GROUP), recycler);

    // The inner group sits in an earlier slot than the outer one that owns it: deleting the pool in
    // slot order must not reach the inner group again from the outer one's release.
    C_EffectGroup* inner = pool.GetNew();
    C_EffectGroup* outer = pool.GetNew();
    // Tests before this one in the process may have freed slots in any order: the earlier of the
    // two slots is the inner group.
    if (inner->GetIndex() > outer->GetIndex()) std::swap(inner, outer);
    ASSERT_LT(inner->GetIndex(), outer->GetIndex());
    inner->Init(0, 0, 0, 1, 0, 0);
    outer->Init(0, 0, 0, 2, 0, 0);
    bool leafDeleted = false;
    outer->AddChild(inner);
    outer->AddChild(new ChildEffect(&leafDeleted));
    pool.DeleteAll();
    EXPECT_TRUE(leafDeleted);
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(GetEffectRecycler(EFFECT_KIND_GROUP), recycler);
    C_EffectGroup* fresh = pool.GetNew();
    EXPECT_EQ(fresh->GetIndex(), 0);
    EXPECT_TRUE(pool.Release(fresh));
}

// ---- Culling and drawing with a camera in the current scene

class EffectGroupViewTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 800, 600));
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->Update();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        scene->SetCamera(camera.get());
        PushSceneManager(scene);
    }
    void TearDown() override {
        scene->SetCamera(nullptr);
        PopSceneManager();
        camera.reset();
        VideoTest::TearDown();
    }
    // A group straight ahead at distance z whose box is wide enough to be seen, with one child.
    ChildEffect* Ahead(C_EffectGroup& group, float z, std::uint32_t renderFlags = 0) {
        group.Init(0.0f, 0.0f, z, 1, 0, renderFlags);
        group.SetBounds(5.0f, 5.0f, z + 5.0f, -5.0f, -5.0f, z - 5.0f);
        auto* child = new ChildEffect();
        group.AddChild(child);
        return child;
    }

    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    std::unique_ptr<C_Camera> camera;
    korvex::ISceneManager* scene = nullptr;
};

TEST_F(EffectGroupViewTest, DistanceCullingAtOneHundredHidesAGroupAtOneHundredFifty) {
    const struct {
        float z;
        bool shown;
    } cases[] = {{150.0f, false}, {50.0f, true}, {99.0f, true}, {101.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        C_EffectGroup group;
        ChildEffect* child = Ahead(group, c.z);
        group.SetCullDistance(100.0f);
        EXPECT_TRUE(group.IsDistanceCullingEnabled());
        EXPECT_TRUE(group.Render());
        EXPECT_EQ(child->IsVisible(), c.shown);
        EXPECT_EQ(child->renders, c.shown ? 1 : 0);
        group.Release();
    }
}

TEST_F(EffectGroupViewTest, ABoxOutsideTheViewHidesTheChildrenAndCullingOffShowsThem) {
    C_EffectGroup group;
    ChildEffect* child = Ahead(group, -200.0f);  // behind the eye
    EXPECT_TRUE(group.IsCullingEnabled());
    EXPECT_TRUE(group.Render());
    EXPECT_FALSE(child->IsVisible());
    EXPECT_EQ(child->renders, 0);
    group.SetCulling(false);
    EXPECT_TRUE(group.Render());
    EXPECT_TRUE(child->IsVisible());
    EXPECT_EQ(child->renders, 1);
    // Distance culling works only with box culling on.
    group.SetCullDistance(10.0f);
    EXPECT_TRUE(group.Render());
    EXPECT_TRUE(child->IsVisible());
    group.Release();
}

TEST_F(EffectGroupViewTest, APooledGroupKeepsTheDistanceCullingOfItsLastUser) {
    C_EffectGroup* group = Groups().GetNew();
    Ahead(*group, 150.0f);
    group->SetCullDistance(100.0f);
    group->Release();
    ASSERT_TRUE(Groups().Release(group));
    // The next user gets the same object: oldest released first, and it is the only free one
    // released last; take free ones until it comes back.
    C_EffectGroup* again = nullptr;
    std::vector<C_EffectGroup*> taken;
    while ((again = Groups().GetNew()) != group) taken.push_back(again);
    ChildEffect* child = Ahead(*again, 150.0f);
    EXPECT_TRUE(again->IsDistanceCullingEnabled());
    EXPECT_EQ(again->GetCullDistance(), 100.0f);
    again->Render();
    EXPECT_FALSE(child->IsVisible());
    again->Release();
    Groups().Release(again);
    for (C_EffectGroup* g : taken) Groups().Release(g);
}

TEST_F(EffectGroupViewTest, ASortedGroupGoesToTheScenesListInsteadOfDrawing) {
    C_EffectGroup group;
    ChildEffect* child = Ahead(group, 50.0f, kEffectRenderSorted);
    CSortedEffectQueue* queue = scene->GetEffectQueue();
    queue->Clear();
    EXPECT_TRUE(group.Render());
    EXPECT_EQ(child->renders, 0);
    EXPECT_TRUE(child->IsVisible());
    ASSERT_EQ(queue->GetCount(), 1u);
    EXPECT_EQ(queue->GetEntry(0).kind, SORTED_EFFECT_KIND_6);
    EXPECT_EQ(queue->GetEntry(0).object->GetPosition(), (vector3<float>{0.0f, 0.0f, 50.0f}));
    queue->Clear();
    group.Release();
}

// ---- Sorted drawing through the particle batcher on the recording device

class EffectGroupDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        SeedRandomGenerators(41);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 320, 240));
        CTexture::SetDevice(video->GetDevice());
        CShaderProgramManager::DestroyInstance();
        ASSERT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        manager = CParticleDataManager::GetInstance();
        ASSERT_TRUE(manager->Init());
        const std::filesystem::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles";
        std::filesystem::create_directories(folder);
        testsupport::WriteFile(folder / "test.tai", "fina.tga test.tga, 0 2D 0.25, 0.5, 0 0.25, 0.25\r\n");
        ClearLoosePathCache();
        ASSERT_TRUE(manager->LoadAtlas("RTS\\Textures\\Misc\\Particles\\test.tai"));
        texture = videotest::NewArgbTexture("RTS\\Textures\\Misc\\Particles\\Fina.tga", 4, 4);
        ASSERT_TRUE(texture);
    }
    void TearDown() override {
        texture = nullptr;
        CParticleDataManager::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // A running system of the blend type with live particles.
    C_ParticleSystem* System(std::int32_t transparency) {
        TParticleSystemParams e;
        e.Lifetime = -1;
        e.nParticles = 30;
        TParticleParams p;
        p.Lifetime = 10000;
        p.InitScale = 2.0f;
        p.InitColor = 0xFFFF8000u;
        p.TransparencyType = transparency;
        p.Texture = texture;
        p.DirLinearSpeed = {0.0f, 1.0f, 0.0f};
        p.LinearSpeed = 1.0f;
        FillParticleColorFloats(p);
        C_ParticleSystem* system = NewParticleSystem();
        EXPECT_TRUE(system->Init(e, p, 0, 0, 1.0f));
        system->Update(100);
        EXPECT_GT(system->GetParticleCount(), 0);
        return system;
    }
    // Indexes in the call log of the draws and of the blend changes to additive and to alpha.
    struct Order {
        std::vector<int> draws, additive, alpha;
    };
    Order CallOrder() const {
        Order order;
        const std::vector<std::string> lines = Rec()->CallLines();
        for (int i = 0; i < int(lines.size()); ++i) {
            if (lines[i].rfind("DrawIndexedPrimitive(", 0) == 0) order.draws.push_back(i);
            if (lines[i] == "SetRenderState(20,2)") order.additive.push_back(i);   // destination one
            if (lines[i] == "SetRenderState(20,6)") order.alpha.push_back(i);      // inverse source alpha
        }
        return order;
    }

    testsupport::LogCapture m_log;
    CParticleDataManager* manager = nullptr;
    TRefPtr<CTexture> texture;
};

TEST_F(EffectGroupDrawTest, SortedDrawsTypeOneThenTypeThree) {
    C_EffectGroup group;
    group.Init(0, 0, 0, 3, 0, 0);
    // The additive system comes first in the group; the alpha one is still drawn first.
    group.AddChild(System(3));
    group.AddChild(new ChildEffect());
    group.AddChild(System(1));
    EXPECT_TRUE(group.HasRenderType(1));
    EXPECT_TRUE(group.HasRenderType(3));
    EXPECT_FALSE(group.HasRenderType(5));

    manager->BeginRender(1, false);
    Rec()->ClearCalls();
    EXPECT_TRUE(group.DrawSorted(0, true));
    const Order order = CallOrder();
    ASSERT_EQ(order.draws.size(), 2u);
    ASSERT_EQ(order.additive.size(), 1u);
    EXPECT_TRUE(order.alpha.empty()) << "already alpha-blended";
    EXPECT_LT(order.draws[0], order.additive[0]);
    EXPECT_LT(order.additive[0], order.draws[1]);
    EXPECT_EQ(manager->GetBlendPreset(), 3);

    // Unsorted: each system in slot order at the pass given (0 draws every blend).
    manager->BeginRender(1, false);
    Rec()->ClearCalls();
    EXPECT_TRUE(group.DrawSorted(0, false));
    EXPECT_EQ(CallOrder().draws.size(), 2u);
    EXPECT_TRUE(CallOrder().additive.empty()) << "the caller chose the blend";
    Rec()->ClearCalls();
    EXPECT_TRUE(group.DrawSorted(3, false));
    EXPECT_EQ(CallOrder().draws.size(), 1u);

    // Only additive systems: one blend change, one draw; none of type 1: nothing at pass 1.
    C_EffectGroup additive;
    additive.Init(0, 0, 0, 1, 0, 0);
    additive.AddChild(System(3));
    manager->BeginRender(1, false);
    Rec()->ClearCalls();
    EXPECT_TRUE(additive.DrawSorted(0, true));
    EXPECT_EQ(CallOrder().draws.size(), 1u);
    EXPECT_EQ(CallOrder().additive.size(), 1u);
    additive.Release();
    group.Release();
}

}  // namespace
