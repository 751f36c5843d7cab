/*
 * Checks the reference counting of TRefPtr against a small counted class whose destructor runs are
 * tallied in a global. Each test builds objects with a count of 0, passes them through holders,
 * and compares the count and the tally after each step. The tally is what proves a deletion, since
 * a deleted object's count can no longer be read. It has to be cleared before each measurement.
 */
#include "Comun/RefPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

int g_deleted = 0;

// Shaped like the engine's counted objects: the count starts at 0 and whoever drops it from 1
// deletes the object.
class Counted {
public:
    // Virtual because Release deletes through Counted, also when the object is a DerivedCounted.
    virtual ~Counted() { ++g_deleted; }
    void AddRef() { ++m_count; }
    // Compares the value before the decrement: 1 deletes, while a call at 0 only takes the count
    // to -1 and deletes nothing.
    void Release() {
        if (m_count-- == 1) delete this;
    }
    std::int32_t Count() const { return m_count; }

private:
    std::int32_t m_count = 0;
};

class DerivedCounted : public Counted {};

class RefPtrTest : public ::testing::Test {
protected:
    void SetUp() override { g_deleted = 0; }
};

TEST_F(RefPtrTest, HoldersCountAndTheLastOneDeletes) {
    Counted* object = new Counted;
    {
        TRefPtr<Counted> first(object);
        EXPECT_EQ(object->Count(), 1);
        {
            TRefPtr<Counted> copy(first);
            EXPECT_EQ(object->Count(), 2);
            TRefPtr<Counted> moved(std::move(copy));
            EXPECT_EQ(object->Count(), 2);
            // The moved-from holder must be null, or its destructor would drop the reference that
            // moved now owns.
            EXPECT_EQ(copy.Get(), nullptr);
        }
        EXPECT_EQ(object->Count(), 1);
        EXPECT_EQ(g_deleted, 0);
    }
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(RefPtrTest, AssignmentTable) {
    // The holder starts with A as A's only reference, or empty; B is fresh (count 0).
    enum Target { kNull, kA, kB };
    struct Case {
        const char* what;
        bool startWithA;
        Target assign;
        bool aDeleted;
        int bCount;
    };
    const Case cases[] = {
        {"null releases the held object and leaves null", true, kNull, true, 0},
        {"an object adds exactly one reference", false, kB, false, 1},
        {"another object drops the old one's last reference", true, kB, true, 1},
        {"the object already held survives its last reference", true, kA, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_deleted = 0;
        Counted* a = new Counted;
        Counted* b = new Counted;
        TRefPtr<Counted> holder;
        if (c.startWithA) holder = a;
        Counted* target = c.assign == kNull ? nullptr : c.assign == kA ? a : b;

        // In the last row the holder has a's only reference. Releasing before adding would take
        // the count from 1 to 0 and delete a while it is being assigned.
        EXPECT_EQ(holder.AssignRefPtr(target), target);
        EXPECT_EQ(holder.Get(), target);
        EXPECT_EQ(g_deleted, c.aDeleted ? 1 : 0);
        EXPECT_EQ(b->Count(), c.bCount);
        if (!c.aDeleted && c.startWithA) {
            EXPECT_EQ(a->Count(), 1);
        }

        holder = nullptr;  // deletes whatever it held last
        // An object no holder ever took still has count 0, so it is deleted by hand. The others
        // went with the assignment or with the null above.
        if (!c.startWithA && c.assign != kA) delete a;
        if (c.assign != kB) delete b;
    }
}

TEST_F(RefPtrTest, ReleaseDropsTheReferenceOnlyOnce) {
    Counted* object = new Counted;
    TRefPtr<Counted> keep(object);
    {
        TRefPtr<Counted> holder(object);
        EXPECT_EQ(object->Count(), 2);
        holder.ReleaseRefPtr();
        EXPECT_EQ(object->Count(), 1);
        EXPECT_FALSE(holder);
        // If the first release had not cleared the pointer, this would take the count from 1 to 0
        // and delete the object under keep.
        holder.ReleaseRefPtr();
    }  // the destructor must not drop keep's reference
    EXPECT_EQ(object->Count(), 1);
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(RefPtrTest, DerivedObjectsConvertAndMoveAssignKeepsCounts) {
    TRefPtr<DerivedCounted> derived(new DerivedCounted);
    TRefPtr<Counted> base(derived);
    EXPECT_EQ(base->Count(), 2);
    EXPECT_TRUE(base == derived.Get());

    TRefPtr<Counted> other(new Counted);
    other = std::move(base);  // other's first object goes, derived's count stays
    EXPECT_EQ(g_deleted, 1);
    // The two references are derived's and the one taken over from base, so the move added none.
    EXPECT_EQ(other->Count(), 2);
    EXPECT_TRUE(base == nullptr);
}

}  // namespace
