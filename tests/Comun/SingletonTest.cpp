/*
 * Follows singleton managers through their life: created on first access, the same object on later
 * calls, destroyed on release and built anew afterwards. Counters and flags at file scope outlive
 * the managers, so a test can still see constructor and destructor calls once the object is gone.
 * Instances outlive a test as well, so the tests release what they create. StaticManager differs:
 * it is built during program start-up and never released here.
 */
#include "Services/Singleton.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace {

int g_lazyBuilt = 0;
int g_lazyDestroyed = 0;

// Constructor and destructor are private, so only the befriended base can build or delete it, and
// the counters record nothing but its work.
class LazyManager : public ISingleton<LazyManager> {
public:
    int value = 7;

private:
    friend class ISingleton<LazyManager>;
    LazyManager() { ++g_lazyBuilt; }
    ~LazyManager() { ++g_lazyDestroyed; }
};

// A manager with a virtual destructor released through the accessor of its own class.
class VirtualBase {
public:
    virtual ~VirtualBase() = default;
};
int g_virtualDestroyed = 0;
class VirtualManager : public VirtualBase, public ISingleton<VirtualManager> {
public:
    ~VirtualManager() override { ++g_virtualDestroyed; }
};

// A destructor that reaches its own accessor must not release the object a second time.
class ReentrantManager : public ISingleton<ReentrantManager> {
public:
    // This call arrives while the outer release is still deleting the object; it must find no
    // instance and return.
    ~ReentrantManager() { ReleaseInstance(); }
};

// Starts true so that the first build fails; the test clears it to let a second attempt succeed.
bool g_throwOnBuild = true;
class ThrowingManager : public ISingleton<ThrowingManager> {
public:
    ThrowingManager() {
        if (g_throwOnBuild) throw std::runtime_error("no");
    }
};

// Larger than any address space: the allocation cannot succeed.
class HugeManager : public ISingleton<HugeManager> {
public:
    HugeManager() {}
    // 256 TiB. The shift needs a 64-bit size_t.
    char bytes[std::size_t{1} << 48];
};

class PlainManager {
    // The macro supplies the accessors without a base class. It has to end in a public section,
    // because the test reaches hits directly.
    ZR_PLAIN_SINGLETON(PlainManager)
    int hits = 0;
};

// Both are constant-initialised, so they are ready before StaticManager is constructed and not
// overwritten afterwards.
int g_staticBuilt = 0;
bool g_staticBuiltOutsideTests = false;
class StaticManager : public ISingletonStatic<StaticManager> {
public:
    StaticManager() {
        ++g_staticBuilt;
        // GoogleTest returns null here while no test is running.
        g_staticBuiltOutsideTests = ::testing::UnitTest::GetInstance()->current_test_info() == nullptr;
    }
    int value = 3;
};

TEST(SingletonTest, LazyInstanceLifecycle) {
    g_lazyBuilt = 0;
    g_lazyDestroyed = 0;
    EXPECT_FALSE(LazyManager::IsCreated());
    EXPECT_EQ(g_lazyBuilt, 0);  // asking creates nothing

    LazyManager* first = LazyManager::GetInstancePtr();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(LazyManager::IsCreated());
    EXPECT_EQ(LazyManager::GetInstancePtr(), first);
    EXPECT_EQ(g_lazyBuilt, 1);

    LazyManager::ReleaseInstance();
    EXPECT_FALSE(LazyManager::IsCreated());
    EXPECT_EQ(g_lazyDestroyed, 1);
    LazyManager::ReleaseInstance();  // nothing to release
    EXPECT_EQ(g_lazyDestroyed, 1);

    EXPECT_FALSE(LazyManager::IsCreated());
    LazyManager* second = LazyManager::GetInstancePtr();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(LazyManager::IsCreated());
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(g_lazyBuilt, 2);
    // Without this, a repeated run in the same process would fail at the first IsCreated check.
    LazyManager::ReleaseInstance();
}

TEST(SingletonTest, ReleaseRunsTheVirtualDestructorOnce) {
    g_virtualDestroyed = 0;
    VirtualManager::GetInstancePtr();
    VirtualManager::ReleaseInstance();
    EXPECT_EQ(g_virtualDestroyed, 1);

    ReentrantManager::GetInstancePtr();
    ReentrantManager::ReleaseInstance();  // would double-free if the pointer were cleared after
    EXPECT_FALSE(ReentrantManager::IsCreated());
}

TEST(SingletonTest, ConstructorExceptionLeavesNoInstance) {
    g_throwOnBuild = true;
    // The exception reaches the caller, and since no instance is recorded the next access builds
    // again.
    EXPECT_THROW(ThrowingManager::GetInstancePtr(), std::runtime_error);
    EXPECT_FALSE(ThrowingManager::IsCreated());
    g_throwOnBuild = false;
    EXPECT_NE(ThrowingManager::GetInstancePtr(), nullptr);
    ThrowingManager::ReleaseInstance();
}

TEST(SingletonTest, OutOfMemoryGivesNullAndNoInstance) {
    // A failed allocation comes back as null, whereas an exception from a constructor is passed
    // on.
    EXPECT_EQ(HugeManager::GetInstancePtr(), nullptr);
    EXPECT_FALSE(HugeManager::IsCreated());
    EXPECT_EQ(HugeManager::GetInstancePtr(), nullptr);  // tries again, still nothing
}

TEST(SingletonTest, PlainManagerHasTheSameTrio) {
    EXPECT_FALSE(PlainManager::IsCreated());
    PlainManager* manager = PlainManager::GetInstancePtr();
    manager->hits = 5;
    EXPECT_EQ(PlainManager::GetInstancePtr()->hits, 5);
    PlainManager::ReleaseInstance();
    EXPECT_FALSE(PlainManager::IsCreated());
    // Zero, not 5, shows that the release destroyed the old object and this is a new one.
    EXPECT_EQ(PlainManager::GetInstancePtr()->hits, 0);
    PlainManager::ReleaseInstance();
}

TEST(SingletonTest, StaticInstanceIsBuiltBeforeTheTestsAndOnlyOnce) {
    EXPECT_EQ(g_staticBuilt, 1);
    EXPECT_TRUE(g_staticBuiltOutsideTests);
    StaticManager* instance = StaticManager::GetInstancePtr();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance, StaticManager::GetInstancePtr());
    EXPECT_EQ(instance->value, 3);
    // Still one: the accessor hands out the existing object and builds nothing.
    EXPECT_EQ(g_staticBuilt, 1);
}

}  // namespace
