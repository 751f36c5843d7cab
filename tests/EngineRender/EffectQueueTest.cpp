/*
 * Checks the order, capacity and input checks of the sorted effect queue without any device. The
 * fake effects and the fake host write to one shared trace, so a test can compare the whole
 * sequence of batch start, draws and batch end. The host supplies the eye position from which Add
 * computes each squared distance, and Render then draws from the largest distance to the smallest.
 * The fixture must set the trace and the host before anything is added or rendered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/EffectQueue.h"
#include "LogCapture.h"

namespace {

// Points to the running fixture's vector and is null between tests, so the fakes may only be
// called between SetUp and TearDown.
std::vector<std::string>* g_trace = nullptr;

class FakeEffect : public ISortedEffect {
public:
    FakeEffect(std::string name, vector3<float> at) : m_name(std::move(name)), m_at(at) {}
    vector3<float> GetPosition() const override { return m_at; }
    // The two arguments are written without a separator, so Draw(0, 1) on "a" gives "a(01)".
    void Draw(int a, int b) override { g_trace->push_back(m_name + "(" + std::to_string(a) + std::to_string(b) + ")"); }

private:
    std::string m_name;
    vector3<float> m_at;
};

class FakeHost : public IEffectQueueHost {
public:
    bool GetViewPosition(vector3<float>& position) const override {
        position = eye;
        return true;
    }
    bool GetWireframe() const override { return wireframe; }
    void BeginParticleBatch(int mode, bool flag) override {
        g_trace->push_back("begin " + std::to_string(mode) + (flag ? " wire" : " solid"));
    }
    void EndParticleBatch() override { g_trace->push_back("end"); }
    vector3<float> eye{10, 0, 0};
    bool wireframe = false;
};

class EffectQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace = &trace;
        queue.SetHost(&host);
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    FakeHost host;
    CSortedEffectQueue queue;
};

TEST_F(EffectQueueTest, ConstructionReservesAndCaps) {
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(queue.GetCursor(), 0u);
    EXPECT_EQ(queue.GetCapacity(), 30000u);
    EXPECT_GE(queue.GetReservedEntries(), 1500u);
}

TEST_F(EffectQueueTest, DrawsFarthestFirstInOneBatch) {
    // Squared distances from the eye (10, 0, 0): 4, 9 and 1.
    FakeEffect a("a", {12, 0, 0}), b("b", {10, 3, 0}), c("c", {10, 0, -1});
    EXPECT_TRUE(queue.Add(&a, SORTED_EFFECT_KIND_5));
    EXPECT_TRUE(queue.Add(&b, SORTED_EFFECT_KIND_6));
    EXPECT_TRUE(queue.Add(&c, SORTED_EFFECT_KIND_3));
    // The distance is stored when the effect is added, before any Render.
    EXPECT_EQ(queue.GetEntry(0).distanceSquared, 4.0f);
    EXPECT_EQ(queue.GetEntry(1).kind, SORTED_EFFECT_KIND_6);
    host.wireframe = true;
    queue.Render();
    // The kinds 5, 6 and 3 have no influence on the order; only the distances 9, 4 and 1 do.
    EXPECT_EQ(trace, (std::vector<std::string>{"begin 1 wire", "b(01)", "a(01)", "c(01)", "end"}));
}

TEST_F(EffectQueueTest, SingleEntryAndEmptyQueue) {
    queue.Render();
    EXPECT_TRUE(trace.empty());  // no batch for nothing
    FakeEffect a("a", {0, 0, 0});
    queue.Add(&a, SORTED_EFFECT_KIND_5);
    queue.Render();
    EXPECT_EQ(trace, (std::vector<std::string>{"begin 1 solid", "a(01)", "end"}));
}

TEST_F(EffectQueueTest, ClearEmptiesAndKeepsStorage) {
    FakeEffect a("a", {0, 0, 0});
    // 2000 entries go past the 1500 the constructor is sure to reserve, so the storage may have
    // had to grow before its size is noted.
    for (int i = 0; i < 2000; ++i) queue.Add(&a, SORTED_EFFECT_KIND_5);
    const std::size_t reserved = queue.GetReservedEntries();
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(queue.GetReservedEntries(), reserved);
    queue.Render();
    EXPECT_TRUE(trace.empty());
    for (int i = 0; i < 2000; ++i) queue.Add(&a, SORTED_EFFECT_KIND_5);
    EXPECT_EQ(queue.GetReservedEntries(), reserved);  // a frame no larger than before allocates nothing
}

TEST_F(EffectQueueTest, OverwritesTheOldestOnceFull) {
    std::vector<FakeEffect> effects;
    effects.reserve(30003);
    // Effect i stands i units from the eye along z, so a higher number is farther away and is
    // drawn earlier.
    for (int i = 0; i < 30003; ++i) effects.emplace_back(std::to_string(i), vector3<float>{10, 0, float(i)});
    for (int i = 0; i < 30000; ++i) queue.Add(&effects[i], SORTED_EFFECT_KIND_5);
    EXPECT_EQ(queue.GetCount(), 30000u);
    // The cursor is the index of the entry written last, not of the next free one. It wraps from
    // 29999 to 0 with the next Add, while the count stays at 30000.
    EXPECT_EQ(queue.GetCursor(), 29999u);
    queue.Add(&effects[30000], SORTED_EFFECT_KIND_6);
    EXPECT_EQ(queue.GetCount(), 30000u);
    EXPECT_EQ(queue.GetCursor(), 0u);
    EXPECT_EQ(queue.GetEntry(0).object, &effects[30000]);
    EXPECT_EQ(queue.GetEntry(0).kind, SORTED_EFFECT_KIND_6);
    EXPECT_EQ(queue.GetEntry(0).distanceSquared, 30000.0f * 30000.0f);
    queue.Add(&effects[30001], SORTED_EFFECT_KIND_5);
    EXPECT_EQ(queue.GetCursor(), 1u);
    EXPECT_EQ(queue.GetEntry(1).object, &effects[30001]);
    EXPECT_EQ(queue.GetEntry(2).object, &effects[2]);
    queue.Render();
    // 30000 draws plus the begin and end lines.
    ASSERT_EQ(trace.size(), 30002u);
    EXPECT_EQ(trace[1], "30001(01)");
    EXPECT_EQ(trace[2], "30000(01)");
    EXPECT_EQ(trace[3], "29999(01)");
    // Effects 0 and 1 were overwritten by 30000 and 30001, so the nearest one left is 2, drawn
    // just before the end line.
    EXPECT_EQ(trace[30000], "2(01)");
}

TEST_F(EffectQueueTest, RejectsBadInput) {
    testsupport::LogCapture log;
    FakeEffect a("a", {0, 0, 0});
    EXPECT_FALSE(queue.Add(nullptr, SORTED_EFFECT_KIND_5));
    // A kind outside the accepted ones is refused just like a null object: false, one log line and
    // no entry.
    EXPECT_FALSE(queue.Add(&a, 4));
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(log.Count("Null effect object"), 1u);
    EXPECT_EQ(log.Count("Bad effect kind 4"), 1u);
}

}  // namespace
