// The region allocator behind the shared buffers: best fit, merging of free neighbours, locking,
// and the counted handles that give their ranges back.
#include <gtest/gtest.h>

#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/BufferRegion.h"
#include "LogCapture.h"

namespace {

// Carves, releases and locks ranges in an allocator that has no memory behind it, and compares the
// free and used lists with expected offsets and sizes. TestRegions makes the base's allocation and
// lock calls callable and counts abandoned locks. Tests cut a fresh buffer with Carve, so the
// offsets are known in advance, then release records by pointer and read the lists through Spans.
// The log is captured because what a destroyed buffer found wrong can be seen there alone.
class TestRegions final : public CRegionResource {
public:
    explicit TestRegions(int capacity) : CRegionResource(capacity) {}
    using CRegionResource::AllocRecord;
    using CRegionResource::BeginLock;
    using CRegionResource::EndLock;
    std::uint32_t GetMemorySize() const override { return 0; }
    int abandoned = 0;

protected:
    void AbandonLock() override { ++abandoned; }
};

using Handle = CResourceRgn<TestRegions>;

struct Span {
    int offset, size;
    bool operator==(const Span&) const = default;
};

// Keeps the order of the list, so a comparison checks where a range stands in it as well as its
// numbers.
std::vector<Span> Spans(const std::vector<T_Region>& regions) {
    std::vector<Span> out;
    for (const T_Region& r : regions) out.push_back({r.offset, r.size});
    return out;
}

class RegionTest : public ::testing::Test {
protected:
    TRefPtr<TestRegions> Make(int capacity) { return TRefPtr<TestRegions>(new TestRegions(capacity)); }
    // Carves the sizes in order from a fresh buffer.
    std::vector<T_Region*> Carve(TestRegions& regions, const std::vector<int>& sizes) {
        std::vector<T_Region*> out;
        // A fresh buffer has one free range and requests are cut from its front, so sizes 10, 10,
        // 10 lie at 0, 10 and 20.
        for (int size : sizes) out.push_back(regions.AllocRecord(size));
        return out;
    }
    testsupport::LogCapture log;
};

TEST_F(RegionTest, BestFitTakesTheSmallestRangeThatHoldsTheRequestAndTheFirstOnATie) {
    struct Case {
        std::vector<int> carve;    // consecutive ranges from offset 0
        std::vector<int> release;  // which of them to free, in order
        int request;
        int expectedOffset;
    };
    // In the first case the ranges start at 0, 50, 60, 80 and 90. Releasing 0, 2 and 4 leaves 50
    // at 0, 20 at 60 and 20 at 90, and a request of 20 takes offset 60. The ranges kept in between
    // stop the freed ones from merging.
    const Case cases[] = {
        // free sizes 50, 20, 20 in that order: the first 20
        {{50, 10, 20, 10, 20}, {0, 2, 4}, 20, 60},
        // free 100 listed before 50: the 50 wins a request of 40
        {{100, 1, 50, 1}, {0, 2}, 40, 101},
        // an exact fit beats an earlier larger range
        {{30, 1, 7, 1}, {0, 2}, 7, 31},
    };
    for (const Case& c : cases) {
        // The capacity is the exact sum of the sizes, so no free tail is left to compete for the
        // request.
        int capacity = 0;
        for (int s : c.carve) capacity += s;
        TRefPtr<TestRegions> regions = Make(capacity);
        std::vector<T_Region*> records = Carve(*regions, c.carve);
        for (int index : c.release) ASSERT_TRUE(regions->ReleaseRegion(records[index]));
        T_Region* got = regions->AllocRecord(c.request);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->offset, c.expectedOffset);
        EXPECT_EQ(got->size, c.request);
    }
}

TEST_F(RegionTest, TheRemainderOfASplitGoesToTheBackOfTheFreeList) {
    TRefPtr<TestRegions> regions = Make(100);
    std::vector<T_Region*> r = Carve(*regions, {10, 10, 10});
    regions->ReleaseRegion(r[0]);
    // The tail left by carving was in the list first, and the released range joins behind it.
    ASSERT_EQ(Spans(regions->GetFreeRegions()), (std::vector<Span>{{30, 70}, {0, 10}}));
    regions->AllocRecord(4);  // best fit: the 10
    EXPECT_EQ(Spans(regions->GetFreeRegions()), (std::vector<Span>{{30, 70}, {4, 6}}));
    // New records join the end of the used list, so the range at offset 0 comes last although it
    // has the lowest offset.
    EXPECT_EQ(Spans(regions->GetUsedRegions()), (std::vector<Span>{{10, 10}, {20, 10}, {0, 4}}));
}

TEST_F(RegionTest, AReleasedRangeMergesWithBothNeighboursWhateverTheOrder) {
    // Releasing the middle range last has to join a free neighbour on both sides at once;
    // releasing it first lets each outer range join it in turn.
    const std::vector<std::vector<int>> orders = {{1, 0, 2}, {0, 2, 1}, {2, 1, 0}, {0, 1, 2}, {2, 0, 1}};
    for (const auto& order : orders) {
        TRefPtr<TestRegions> regions = Make(30);
        std::vector<T_Region*> r = Carve(*regions, {10, 10, 10});
        EXPECT_TRUE(regions->GetFreeRegions().empty());
        for (int index : order) regions->ReleaseRegion(r[index]);
        EXPECT_EQ(Spans(regions->GetFreeRegions()), (std::vector<Span>{{0, 30}}));
        EXPECT_TRUE(regions->GetUsedRegions().empty());
    }
}

TEST_F(RegionTest, FreeingTheFirstThenTheSecondOfAFreshBufferLeavesOneRange) {
    TRefPtr<TestRegions> regions = Make(30000);
    std::vector<T_Region*> r = Carve(*regions, {100, 50});
    // Leaves two free ranges, 29850 from 150 and 100 from 0. The 50 released next lies between
    // them and must close the gap to both.
    regions->ReleaseRegion(r[0]);
    regions->ReleaseRegion(r[1]);
    EXPECT_EQ(Spans(regions->GetFreeRegions()), (std::vector<Span>{{0, 30000}}));
    // The whole buffer can be had again in one piece.
    EXPECT_NE(regions->AllocRecord(30000), nullptr);
}

TEST_F(RegionTest, ExhaustionAndBadCountsGiveNothing) {
    TRefPtr<TestRegions> regions = Make(30000);
    EXPECT_EQ(regions->AllocRecord(30001), nullptr);
    EXPECT_EQ(regions->AllocRecord(0), nullptr);
    EXPECT_EQ(regions->AllocRecord(-5), nullptr);
    T_Region* all = regions->AllocRecord(30000);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(regions->GetFreeRegions().empty());  // no empty remainder kept
    EXPECT_EQ(regions->AllocRecord(1), nullptr);
    regions->ReleaseRegion(all);
    EXPECT_FALSE(regions->ReleaseRegion(all));  // given back once only
}

TEST_F(RegionTest, NothingIsAllocatedAndNoSecondLockGivenWhileARangeIsLocked) {
    TRefPtr<TestRegions> regions = Make(100);
    std::vector<T_Region*> r = Carve(*regions, {10, 10});
    // Carries the same numbers as the first carved range but is not a record of this buffer. A
    // lock goes by the record itself, not by its contents.
    T_Region stranger{0, 10};
    EXPECT_FALSE(regions->BeginLock(&stranger));
    ASSERT_TRUE(regions->BeginLock(r[0]));
    EXPECT_FALSE(regions->BeginLock(r[1]));
    // 80 of the 100 are still free, so it is the lock that refuses this request and not a lack of
    // room.
    EXPECT_EQ(regions->AllocRecord(5), nullptr);
    regions->EndLock();
    EXPECT_NE(regions->AllocRecord(5), nullptr);
}

TEST_F(RegionTest, AHandleKeepsItsBufferAliveAndGivesItsRangeBack) {
    // An uncounted pointer, kept to look into the buffer after holder lets go. It is valid as long
    // as one handle lives and must not be used once b is dropped.
    TestRegions* raw = new TestRegions(50);
    TRefPtr<TestRegions> holder(raw);
    TRefPtr<Handle> a(new Handle(raw->AllocRecord(20), raw));
    TRefPtr<Handle> b(new Handle(raw->AllocRecord(30), raw));
    // One reference from holder and one from each of the two handles.
    EXPECT_EQ(raw->GetRefCount(), 3);
    EXPECT_EQ(b->GetOffset(), 20);
    holder = nullptr;
    a = nullptr;
    // The dying handle released its range before dropping its reference, so the buffer is still
    // there to list it.
    EXPECT_EQ(Spans(raw->GetFreeRegions()), (std::vector<Span>{{0, 20}}));
    EXPECT_EQ(raw->GetRefCount(), 1);
    b = nullptr;  // the last reference: the buffer goes, with nothing in use
    EXPECT_EQ(log.Count("regiones usadas"), 0u);
}

TEST_F(RegionTest, AHandleDyingWithItsRangeLockedUnlocksIt) {
    TestRegions* raw = new TestRegions(50);
    TRefPtr<TestRegions> holder(raw);
    TRefPtr<Handle> a(new Handle(raw->AllocRecord(20), raw));
    ASSERT_TRUE(raw->BeginLock(a->GetRegion()));
    a = nullptr;
    // The lock is given up through AbandonLock, once, before the range goes back.
    EXPECT_EQ(raw->abandoned, 1);
    EXPECT_EQ(raw->GetLockedRegion(), nullptr);
    // All 50 in one piece: the 20 of the dead handle has merged with the 30 that was never
    // allocated.
    EXPECT_NE(raw->AllocRecord(50), nullptr);
}

TEST_F(RegionTest, DestroyingABufferWithUsedRangesLogsOnce) {
    {
        TRefPtr<TestRegions> regions = Make(40);
        Carve(*regions, {10, 10});
    }
    // Two ranges were in use but the message appears once per buffer, not once per range.
    EXPECT_EQ(log.Count("CRegionResource eliminado aun con regiones usadas!"), 1u);
    EXPECT_EQ(log.Count("CRegionResource eliminado con region bloqueada!"), 0u);
    {
        TRefPtr<TestRegions> regions = Make(40);
        // Leaves the range both used and locked when the buffer is destroyed at the end of the
        // block.
        regions->BeginLock(regions->AllocRecord(10));
    }
    EXPECT_EQ(log.Count("CRegionResource eliminado con region bloqueada!"), 1u);
}

}  // namespace
