// Effect groups: children placed by offset and moved with the group, the capacity, the end of a
// group with and without self-removal, recycling of children by kind, culling by box and distance
// (kept from the last user of a pooled group), the sorted list, and the particle operations that
// reach particle systems only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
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

}  // namespace
