// The effect base, the grow-only pools and the keeper: kinds and base answers, the pools' reuse
// order and their refusal of a second release, and the keeper's update, draw, removal and clearing,
// also when an effect reaches the keeper again from inside a walk.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/Scene/BaseEffect.h"
#include "Engine/Scene/EffectBuffer.h"
#include "Engine/Scene/EffectKeeper.h"

namespace {

// An effect whose update answers a chosen value and that counts what was done to it.
class CountingEffect : public C_BaseEffect {
public:
    explicit CountingEffect(std::uint32_t kind = EFFECT_KIND_NONE) { m_kind = kind; }
    // The counters change before the hook runs, so a nested call made by the hook is counted as
    // well. The answer is read after the hook, which may therefore still change it.
    std::int32_t Update(std::uint32_t elapsedMs) override {
        ++updates;
        lastElapsed = elapsedMs;
        if (onUpdate) onUpdate();
        return answer;
    }
    bool Render() override {
        ++renders;
        if (onRender) onRender();
        return true;
    }
    // Only counts the call. The pools do not reset this counter, so tests that borrow a pooled
    // effect set it to 0 first.
    void Release() override { ++releases; }
    void SetKindForTesting(std::uint32_t kind) { m_kind = kind; }

    // Answer of Update: 1 asks the keeper to remove the effect, any other value lets it stay.
    std::int32_t answer = 0;
    int updates = 0;
    int renders = 0;
    int releases = 0;
    std::uint32_t lastElapsed = 0;
    // Optional hooks, empty by default, through which a test can call the keeper again in the
    // middle of a walk.
    std::function<void()> onUpdate;
    std::function<void()> onRender;
};

// Pooled effects of the two recycled kinds, each with a pool of its own in this program.
class PooledGroupEffect : public CountingEffect, public IBuffer {
public:
    // Must equal the kind passed to the constructor below, because the kind of a listed effect
    // decides which pool gets it back.
    static constexpr std::uint32_t kPooledEffectKind = EFFECT_KIND_GROUP;
    PooledGroupEffect() : CountingEffect(EFFECT_KIND_GROUP) {}
};
class PooledSystemEffect : public CountingEffect, public IBuffer {
public:
    static constexpr std::uint32_t kPooledEffectKind = EFFECT_KIND_PARTICLE_SYSTEM;
    PooledSystemEffect() : CountingEffect(EFFECT_KIND_PARTICLE_SYSTEM) {}
};

// A plain pooled object (not an effect).
class PoolItem : public IBuffer {};

TEST(EffectBase, KindsAndBaseAnswers) {
    EXPECT_EQ(EFFECT_KIND_PARTICLE_SYSTEM, 2u);
    EXPECT_EQ(EFFECT_KIND_GROUP, 7u);
    EXPECT_EQ(EFFECT_KIND_LENS_FLARE, 0x102u);
    EXPECT_EQ(EFFECT_KIND_NO_KEEPER_DRAW, 0x100u);
    // 0x102 is 0x100 plus 2, and 2 alone is the particle system kind. Pool selection must
    // therefore compare the whole value, while drawing only needs the flag bit.
    EXPECT_TRUE(EFFECT_KIND_LENS_FLARE & EFFECT_KIND_NO_KEEPER_DRAW);

    C_BaseEffect effect;
    EXPECT_EQ(effect.GetKind(), 0u);
    EXPECT_TRUE(effect.IsVisible());
    // The base answers 0, so an effect that does not override Update stays in its keeper until it
    // is removed or cleared.
    EXPECT_EQ(effect.Update(16), 0);
    EXPECT_TRUE(effect.Render());
    EXPECT_TRUE(effect.RenderBounds());
    EXPECT_EQ(effect.GetParticleCount(), 0);
    EXPECT_FALSE(effect.Probe(0));
    effect.SetPosition(1.0f, 2.0f, 3.0f);
    vector3<float> p;
    effect.GetPosition(p);
    EXPECT_EQ(p, (vector3<float>{1.0f, 2.0f, 3.0f}));
    // MoveTo sets the position and does not add to it: an offset would give 5, 7, 9 here.
    effect.MoveTo(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(*effect.GetPositionPtr(), (vector3<float>{4.0f, 5.0f, 6.0f}));
    effect.SetVisible(false);
    EXPECT_FALSE(effect.IsVisible());
}

TEST(EffectPool, ANewPoolHoldsOneObjectAndGrowsByOne) {
    CBuffer<PoolItem> pool;
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(pool.GetFreeCount(), 1);
    // The first request is served by the object the pool was built with, so the count stays at 1.
    PoolItem* first = pool.GetNew();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(pool.GetCount(), 1);
    // No slot is free now, so the pool grows by one, and the new object's index is the old count.
    PoolItem* second = pool.GetNew();
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_NE(first, second);
}

TEST(EffectPool, ReleasedSlotsAreReusedOldestFirst) {
    CBuffer<PoolItem> pool;
    std::vector<PoolItem*> items;
    for (int i = 0; i < 5; ++i) items.push_back(pool.GetNew());
    EXPECT_EQ(pool.GetFreeCount(), 0);
    // The free list is a queue: slot 3 is released before slot 1 and is handed out before it. A
    // stack would return slot 1 first.
    EXPECT_TRUE(pool.Release(items[3]));
    EXPECT_TRUE(pool.Release(items[1]));
    EXPECT_EQ(pool.GetNew(), items[3]);
    EXPECT_EQ(pool.GetNew(), items[1]);
    EXPECT_EQ(pool.GetCount(), 5);
    // Both released slots are taken again, so this request has to grow the pool from 5 to 6
    // objects.
    EXPECT_EQ(pool.GetNew()->GetIndex(), 5);
}

TEST(EffectPool, ASecondReleaseOfTheSameHandOutIsRefused) {
    CBuffer<PoolItem> pool;
    PoolItem* a = pool.GetNew();
    PoolItem* b = pool.GetNew();
    EXPECT_TRUE(pool.Release(a));
    // Accepting this would list slot 0 twice and later hand the same object to two users.
    EXPECT_FALSE(pool.Release(a));
    EXPECT_EQ(pool.GetFreeCount(), 1);
    // Handed out once more, it can be released once more.
    EXPECT_EQ(pool.GetNew(), a);
    EXPECT_TRUE(pool.Release(a));
    // An object of another pool, a never-pooled object and null are refused.
    CBuffer<PoolItem> other;
    // This object has index 0, which is a valid index in the first pool as well, so a range check
    // on the index is not enough to recognise a foreign object.
    PoolItem* foreign = other.GetNew();
    EXPECT_FALSE(pool.Release(foreign));
    PoolItem loose;
    EXPECT_FALSE(pool.Release(&loose));
    EXPECT_FALSE(pool.Release(nullptr));
    EXPECT_EQ(pool.GetFreeCount(), 1);
    EXPECT_TRUE(pool.Release(b));
    // The refused releases left no trace: the list holds slot 0 from a, then slot 1 from b.
    EXPECT_EQ(pool.GetFreeList(), (std::list<std::int32_t>{0, 1}));
}

TEST(EffectPool, ReserveLeavesAtLeastThatManyFreeAndDeleteAllStartsAgain) {
    CBuffer<PoolItem> pool;
    // One object is free from the start, so only three are added.
    pool.Reserve(4);
    EXPECT_EQ(pool.GetFreeCount(), 4);
    EXPECT_EQ(pool.GetCount(), 4);
    // Four are free already. Reserve never shrinks the pool, so nothing changes.
    pool.Reserve(2);
    EXPECT_EQ(pool.GetCount(), 4);
    EXPECT_EQ(pool.GetFreeList(), (std::list<std::int32_t>{0, 1, 2, 3}));
    pool.GetNew();
    // Reserve counts free objects, not all of them: one of four is handed out, three are free, and
    // one more brings the total to 5.
    pool.Reserve(4);
    EXPECT_EQ(pool.GetCount(), 5);
    // Leaves the pool with no object at all, unlike a new pool, which has one. The next request
    // grows it from empty, and the indices start at 0 again.
    pool.DeleteAll();
    EXPECT_EQ(pool.GetCount(), 0);
    PoolItem* fresh = pool.GetNew();
    EXPECT_EQ(fresh->GetIndex(), 0);
    EXPECT_EQ(pool.GetCount(), 1);
}

class EffectKeeperTest : public ::testing::Test {
protected:
    // The keeper lists raw pointers, so it must let go of them before the effects are deleted.
    // Clear neither releases nor deletes unpooled effects, so each is deleted just once, here.
    void TearDown() override {
        keeper.Clear();
        for (CountingEffect* e : loose) delete e;
    }
    // Creates an unpooled effect that the fixture owns until TearDown. It is not added to the
    // keeper; the test does that.
    CountingEffect* Loose(std::int32_t answer = 0, std::uint32_t kind = EFFECT_KIND_NONE) {
        auto* e = new CountingEffect(kind);
        e->answer = answer;
        loose.push_back(e);
        return e;
    }
    C_EffectKeeper keeper;
    std::vector<CountingEffect*> loose;
};

TEST_F(EffectKeeperTest, OnlyAnUpdateAnsweringOneRemovesTheEffect) {
    const struct {
        std::int32_t answer;
        bool stays;
    } cases[] = {{0, true}, {2, true}, {-1, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Effects that stay are still listed in the later rounds, so each round checks a fresh
        // effect whose update count starts at 0.
        CountingEffect* e = Loose(c.answer);
        keeper.AddEffect(e, false);
        keeper.Update(33);
        EXPECT_EQ(e->updates, 1);
        EXPECT_EQ(e->lastElapsed, 33u);
        // The values 2 and -1 show that the keeper compares with exactly 1 and does not treat
        // every non-zero answer as finished.
        EXPECT_EQ(keeper.Contains(e), c.stays);
        // An unpooled effect is only forgotten.
        EXPECT_EQ(e->releases, 0);
    }
}

TEST_F(EffectKeeperTest, ANullEntryIsRemovedByTheNextUpdate) {
    CountingEffect* e = Loose();
    // A null pointer is accepted and counted like any other entry.
    keeper.AddEffect(nullptr, false);
    keeper.AddEffect(e, false);
    EXPECT_EQ(keeper.GetCount(), 2);
    // Drawing passes over the null entry but leaves it listed; the removal is left to Update.
    keeper.RenderAll();
    EXPECT_EQ(keeper.GetCount(), 2);
    keeper.Update(10);
    EXPECT_EQ(keeper.GetEffects(), (std::list<C_BaseEffect*>{e}));
}

TEST_F(EffectKeeperTest, FrontAndBackDecideTheOrder) {
    std::vector<int> order;
    CountingEffect* a = Loose();
    CountingEffect* b = Loose();
    CountingEffect* c = Loose();
    a->onUpdate = [&] { order.push_back(0); };
    b->onUpdate = [&] { order.push_back(1); };
    c->onUpdate = [&] { order.push_back(2); };
    keeper.AddEffect(a, false);
    // True adds at the front, false at the back. The list goes from a to b, a and then to b, a, c,
    // which gives the order 1, 0, 2.
    keeper.AddEffect(b, true);
    keeper.AddEffect(c, false);
    keeper.Update(1);
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST_F(EffectKeeperTest, PooledEffectsGoBackToTheirPoolsOthersAreForgotten) {
    // These pools are shared by all tests in the program and may already have grown, so the test
    // compares free counts with earlier ones and expects no fixed numbers.
    auto& groups = *CBuffer<PooledGroupEffect>::GetInstancePtr();
    auto& systems = *CBuffer<PooledSystemEffect>::GetInstancePtr();
    PooledGroupEffect* group = groups.GetNew();
    PooledSystemEffect* system = systems.GetNew();
    // Counted after both effects were handed out, so each return raises its count by exactly one.
    const int groupsFree = groups.GetFreeCount(), systemsFree = systems.GetFreeCount();
    group->answer = 1;
    group->releases = 0;
    system->answer = 1;
    system->releases = 0;
    // The flare also finishes in this update, but its kind has no pool: it leaves the list without
    // a Release.
    CountingEffect* flare = Loose(1, EFFECT_KIND_LENS_FLARE);
    keeper.AddEffect(group, false);
    keeper.AddEffect(system, false);
    keeper.AddEffect(flare, false);
    keeper.Update(5);
    EXPECT_EQ(keeper.GetCount(), 0);
    EXPECT_EQ(group->releases, 1);
    EXPECT_EQ(system->releases, 1);
    EXPECT_EQ(flare->releases, 0);
    EXPECT_EQ(groups.GetFreeCount(), groupsFree + 1);
    EXPECT_EQ(systems.GetFreeCount(), systemsFree + 1);
    EXPECT_FALSE(group->IsInUse());
}

TEST_F(EffectKeeperTest, AFlareIsUpdatedButNeverDrawnNorRecycled) {
    CountingEffect* flare = Loose(0, EFFECT_KIND_LENS_FLARE);
    CountingEffect* plain = Loose();
    keeper.AddEffect(flare, false);
    keeper.AddEffect(plain, false);
    keeper.Update(16);
    // The flag bit in the flare's kind keeps it out of the drawing only; its update has run as
    // usual.
    keeper.RenderAll();
    EXPECT_EQ(flare->updates, 1);
    EXPECT_EQ(flare->renders, 0);
    EXPECT_EQ(plain->renders, 1);
    EXPECT_TRUE(keeper.RemoveEffect(flare));
    EXPECT_EQ(flare->releases, 0);
}

TEST_F(EffectKeeperTest, AnEffectListedTwiceIsRemovedEverywhereAndRecycledOnce) {
    auto& groups = *CBuffer<PooledGroupEffect>::GetInstancePtr();
    PooledGroupEffect* group = groups.GetNew();
    group->releases = 0;
    const int freeBefore = groups.GetFreeCount();
    CountingEffect* other = Loose();
    keeper.AddEffect(group, false);
    keeper.AddEffect(other, false);
    // The list is now group, other, group. One RemoveEffect has to take out both entries around
    // the other effect, yet call Release and return the object to its pool only once.
    keeper.AddEffect(group, true);
    EXPECT_TRUE(keeper.RemoveEffect(group));
    EXPECT_EQ(keeper.GetEffects(), (std::list<C_BaseEffect*>{other}));
    EXPECT_EQ(group->releases, 1);
    EXPECT_EQ(groups.GetFreeCount(), freeBefore + 1);
    // Nothing is listed any more, so a repeated removal answers false and recycles nothing.
    EXPECT_FALSE(keeper.RemoveEffect(group));

    // Listed twice and finished: the update removes both entries and recycles it once.
    group = groups.GetNew();
    group->releases = 0;
    group->answer = 1;
    keeper.AddEffect(group, false);
    keeper.AddEffect(group, false);
    keeper.Update(1);
    EXPECT_EQ(group->releases, 1);
    // Still freeBefore + 1, because taking the group out again lowered the count by one and this
    // single return raised it back.
    EXPECT_EQ(groups.GetFreeCount(), freeBefore + 1);
    EXPECT_FALSE(keeper.Contains(group));

    // Listed twice and cleared: recycled once.
    group = groups.GetNew();
    group->releases = 0;
    keeper.AddEffect(group, false);
    keeper.AddEffect(group, false);
    // Clear has to recognise the repeated pointer too, or the second entry would call Release
    // again.
    keeper.Clear();
    EXPECT_EQ(group->releases, 1);
    EXPECT_EQ(groups.GetFreeCount(), freeBefore + 1);
    EXPECT_EQ(keeper.GetCount(), 0);
}

TEST_F(EffectKeeperTest, RemovingAmongManyKeepsTheRestInOrderAndCounted) {
    std::vector<CountingEffect*> effects;
    for (int i = 0; i < 300; ++i) {
        effects.push_back(Loose());
        // Every third effect goes to the front, so the list order differs from the creation order
        // and removals hit entries all over the list.
        keeper.AddEffect(effects.back(), i % 3 == 0);
    }
    keeper.AddEffect(nullptr, false);
    // Copied from the keeper after all additions, so what follows tests only removal: the same
    // entries are taken from the copy and the two must stay equal.
    std::list<C_BaseEffect*> expected = keeper.GetEffects();
    // Every seventh, from the back of the vector.
    for (int i = 299; i >= 0; i -= 7) {
        ASSERT_TRUE(keeper.RemoveEffect(effects[static_cast<std::size_t>(i)]));
        expected.remove(effects[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(keeper.Contains(effects[static_cast<std::size_t>(i)]));
        EXPECT_FALSE(keeper.RemoveEffect(effects[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(keeper.GetEffects(), expected);
    // The loop removes the indices 299, 292 and so on down to 5, which are 43 effects. Of 301
    // entries 258 remain, the null one included.
    EXPECT_EQ(keeper.GetCount(), static_cast<std::int32_t>(expected.size()));
    EXPECT_TRUE(keeper.Contains(nullptr));
    EXPECT_TRUE(keeper.RemoveEffect(nullptr)) << "an empty entry is listed too";
    EXPECT_FALSE(keeper.Contains(nullptr));
    EXPECT_EQ(keeper.GetCount(), static_cast<std::int32_t>(expected.size()) - 1);
}

TEST_F(EffectKeeperTest, AnEffectListedTwiceIsRecycledAsItsLastEntrySays) {
    auto& groups = *CBuffer<PooledGroupEffect>::GetInstancePtr();
    PooledGroupEffect* group = groups.GetNew();
    group->releases = 0;
    // Listed at the back as a group, then at the front as a kind that is not pooled: the back
    // entry is the last in the list, so the group pool takes it back.
    keeper.AddEffect(group, false);
    // The kind changes between the two additions so that the same object is listed under two
    // kinds, and it is restored before the removal.
    group->SetKindForTesting(EFFECT_KIND_NONE);
    keeper.AddEffect(group, true);
    group->SetKindForTesting(EFFECT_KIND_GROUP);
    EXPECT_EQ(keeper.GetCount(), 2);
    EXPECT_TRUE(keeper.RemoveEffect(group));
    // Going by the front entry, which was added as an unpooled kind, would drop the group without
    // a Release and leave this at 0.
    EXPECT_EQ(group->releases, 1);
    EXPECT_EQ(keeper.GetCount(), 0);
}

TEST_F(EffectKeeperTest, ClearRecyclesPooledKindsAndDropsTheRest) {
    auto& systems = *CBuffer<PooledSystemEffect>::GetInstancePtr();
    PooledSystemEffect* system = systems.GetNew();
    system->releases = 0;
    CountingEffect* plain = Loose();
    keeper.AddEffect(system, false);
    keeper.AddEffect(plain, false);
    // No update runs here, so what the effects would answer plays no part: Clear empties the list
    // and decides by kind alone what goes back to a pool.
    keeper.Clear();
    EXPECT_EQ(system->releases, 1);
    EXPECT_EQ(plain->releases, 0);
    EXPECT_EQ(keeper.GetCount(), 0);
}

TEST_F(EffectKeeperTest, WalksMayNest) {
    CountingEffect* a = Loose();
    CountingEffect* b = Loose();
    CountingEffect* c = Loose();
    CountingEffect* late = Loose();
    // a's update updates the keeper again, removes b, and adds an effect.
    bool nested = false;
    a->onUpdate = [&] {
        // Stops the recursion: the nested update reaches a again, and without this guard it would
        // start another one each time.
        if (nested) return;
        nested = true;
        keeper.Update(1);
        // The outer walk has not reached b yet and must carry on past the removed entry to c.
        EXPECT_TRUE(keeper.RemoveEffect(b));
        keeper.AddEffect(late, false);
    };
    // c's draw draws again and clears the keeper.
    c->onRender = [&] {
        c->onRender = nullptr;
        keeper.RenderAll();
        keeper.Clear();
    };
    keeper.AddEffect(a, false);
    keeper.AddEffect(b, false);
    keeper.AddEffect(c, false);
    // Order of calls: a, then nested a, b and c; then b is removed and late added; the outer walk
    // goes on with c and late.
    keeper.Update(1);
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(b->updates, 1);  // in the nested walk only
    EXPECT_EQ(c->updates, 2);
    // An effect added at the back during a walk is still reached by that walk. The nested walk had
    // ended before late was added, so it is updated once.
    EXPECT_EQ(late->updates, 1);
    EXPECT_EQ(keeper.GetEffects(), (std::list<C_BaseEffect*>{a, c, late}));
    // The outer walk draws a and c, and c's hook draws the whole list again before clearing it.
    // That makes two draws each for a and c, and the outer walk then has to end on an emptied
    // list.
    keeper.RenderAll();
    EXPECT_EQ(a->renders, 2);
    EXPECT_EQ(c->renders, 2);
    EXPECT_EQ(keeper.GetCount(), 0);
    // Updating the emptied keeper reaches no effect, so a's count stays at 2.
    keeper.Update(1);
    EXPECT_EQ(a->updates, 2);
}

TEST_F(EffectKeeperTest, TheKeeperPoolHandsOutKeepersAndASceneKeeperClearsOnDestruction) {
    auto& keepers = *CBuffer<C_EffectKeeper>::GetInstancePtr();
    C_EffectKeeper* borrowed = keepers.GetNew();
    ASSERT_NE(borrowed, nullptr);
    // The keeper pool is shared as well, so the test only asks for a valid index and not for 0.
    EXPECT_GE(borrowed->GetIndex(), 0);
    EXPECT_TRUE(keepers.Release(borrowed));
    EXPECT_FALSE(keepers.Release(borrowed));

    auto& systems = *CBuffer<PooledSystemEffect>::GetInstancePtr();
    PooledSystemEffect* system = systems.GetNew();
    system->releases = 0;
    {
        C_EffectKeeper own;
        // The keeper goes out of scope right after this, with the effect still listed. Its
        // destructor has to clear the list, or the effect would stay in use with nobody left to
        // return it.
        own.AddEffect(system, false);
    }
    EXPECT_EQ(system->releases, 1);
    EXPECT_FALSE(system->IsInUse());
}

}  // namespace
