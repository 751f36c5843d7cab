/*
 * Checks which heap and block size the memory manager picks for a request, how its per-heap
 * counters move, and how global new and delete reach it. Many tests take a snapshot of the
 * counters, allocate, release, and demand equal counters at the end, so a leak or a release booked
 * to the wrong heap shows as a difference. Containers used by the tests draw on the same counters
 * through global new, so their buffers must either exist before the first snapshot or be gone
 * before the last. The final test measures page faults instead.
 */
#include "Services/MemManager.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Stats = std::array<LowFragMemManager::HeapStats, LowFragMemManager::HEAP_COUNT>;

// The result is a std::array held in place, so taking a snapshot allocates nothing and does not
// shift the counters it reads. Heaps are read one after another, so the figures belong together
// only while no other thread allocates.
Stats Snapshot()
{
    Stats stats{};
    for (int heap = 0; heap < LowFragMemManager::HEAP_COUNT; ++heap)
        stats[heap] = LowFragMemManager::GetInstancePtr()->GetHeapStats(heap);
    return stats;
}

void ExpectSameStats(const Stats& before, const Stats& after)
{
    // These are EXPECT checks, so one differing heap does not hide the others; a block booked to
    // the wrong heap shows up as two failures, each with its heap number.
    for (int heap = 0; heap < LowFragMemManager::HEAP_COUNT; ++heap) {
        EXPECT_EQ(after[heap].blocks, before[heap].blocks) << "heap " << heap;
        EXPECT_EQ(after[heap].bytes, before[heap].bytes) << "heap " << heap;
    }
}

// Keeps the compiler from pairing up and dropping a new-expression and its delete.
void Escape(void* block)
{
    // The empty assembly takes the pointer as input and claims to touch memory, so the compiler
    // must assume the block is used.
    asm volatile("" : : "g"(block) : "memory");
}

bool Aligned16(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % 16 == 0;
}

// One row of the placement table. A small n is rounded up to the next step of its range: 257 lies
// in the 16-byte steps and gives 272, 1025 lies in the 64-byte steps and gives 1088.
struct PlaceCase {
    std::size_t n;
    bool largeFlag;
    int heap;
    std::size_t size;
};

constexpr int P = LowFragMemManager::HEAP_PROCESS;
constexpr int P4 = LowFragMemManager::HEAP_PRIVATE_4;
constexpr int P5 = LowFragMemManager::HEAP_PRIVATE_5;
constexpr int L = LowFragMemManager::HEAP_LARGE;

// n is request plus header.
constexpr PlaceCase kPlaceCases[] = {
    // Smallest request: the header alone.
    {16, false, P, 16},
    {17, false, P, 24},
    // Step boundaries of the process-heap classes.
    {256, false, P, 256},
    {257, false, P, 272},
    {512, false, P, 512},
    {513, false, P, 544},
    {1024, false, P, 1024},
    {1025, false, P, 1088},
    {2048, false, P, 2048},
    {2049, false, P, 2176},
    {4096, false, P, 4096},
    {4097, false, P, 4352},
    {8196, false, P, 8448},  // the 256 class ends at 8196, not 8192
    {8197, false, P, 8704},
    {16383, false, P, 16384},
    {16384, false, P, 16384},
    // Power-of-two sizes on the fifth private heap.
    {16385, false, P5, 32768},
    {32768, false, P5, 32768},
    {32769, false, P5, 65536},
    {65536, false, P5, 65536},
    {65537, false, P5, 131072},
    {131072, false, P5, 131072},
    // Two fixed sizes.
    {131073, false, P4, 400000},
    {262144, false, P4, 400000},
    {400000, false, P4, 400000},
    {400001, false, P5, 500000},
    {500000, false, P5, 500000},
    // Above that, exactly as asked.
    {500001, false, P5, 500001},
    {1048576, false, P5, 1048576},
    {3000017, false, P5, 3000017},
    // The large-block heap takes n unrounded whatever the size.
    {16, true, L, 16},
    {8197, true, L, 8197},
    {131073, true, L, 131073},
};

TEST(MemManagerTest, PlacementTable)
{
    for (const PlaceCase& c : kPlaceCases) {
        const LowFragMemManager::Placement place = LowFragMemManager::Place(c.n, c.largeFlag);
        EXPECT_EQ(place.heap, c.heap) << "n=" << c.n << " flag=" << c.largeFlag;
        EXPECT_EQ(place.size, c.size) << "n=" << c.n << " flag=" << c.largeFlag;
    }
}

TEST(MemManagerTest, SmallRequestsFallIntoOneHundredAndTwentyEightClasses)
{
    // 31 classes of 8 up to 256, 16 each of 16, 32, 64 and 128 bytes, 17 of 256 up to 8448
    // (the class ends at 8196) and 16 of 512 up to 16384.
    std::size_t classes = 0;
    // Zero is below the smallest class, so the first size seen, 16, counts as a class of its own.
    std::size_t previous = 0;
    for (std::size_t n = LowFragMemManager::HEADER_SIZE; n <= LowFragMemManager::SMALL_LIMIT; ++n) {
        const LowFragMemManager::Placement place = LowFragMemManager::Place(n, false);
        ASSERT_EQ(place.heap, LowFragMemManager::HEAP_PROCESS) << n;
        ASSERT_GE(place.size, n);
        // Sizes must not shrink as n grows; otherwise counting changes of size would count a class
        // twice.
        ASSERT_GE(place.size, previous) << n;
        ASSERT_EQ(place.size % 8, 0u) << n;
        // n = 16 gives 16 and makes one class, n = 17 to 24 give 24 and make the second, and so on
        // up to 31 + 4 * 16 + 17 + 16 = 128.
        if (place.size != previous) ++classes;
        previous = place.size;
    }
    EXPECT_EQ(classes, 128u);
}

TEST(MemManagerTest, RequestsMapThroughTheHeader)
{
    // The sizes callers ask for, before the 16-byte header: 0 bytes takes the smallest class,
    // 8180 and 8181 straddle the 8196 boundary, 16368 is the largest that stays small.
    struct Case {
        std::size_t request;
        int heap;
        std::size_t size;
    };
    const Case cases[] = {
        {0, P, 16},
        {8180, P, 8448},
        {8181, P, 8704},
        {16368, P, 16384},
        {16369, P5, 32768},
    };
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    for (const Case& c : cases) {
        const Stats before = Snapshot();
        void* block = manager->Alloc(c.request, false);
        ASSERT_NE(block, nullptr);
        const Stats during = Snapshot();
        EXPECT_EQ(during[c.heap].blocks, before[c.heap].blocks + 1) << c.request;
        // The byte counter grows by the rounded size, header included: a request for 8181 becomes
        // n = 8197 and adds 8704.
        EXPECT_EQ(during[c.heap].bytes, before[c.heap].bytes + c.size) << c.request;
        manager->Free(block);
        ExpectSameStats(before, Snapshot());
    }
}

TEST(MemManagerTest, BlocksAreAlignedAndUsable)
{
    // The fixed seed repeats the same sizes in each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 600; ++size) sizes.push_back(size);
    for (int i = 0; i < 200; ++i) sizes.push_back(std::uniform_int_distribution<std::size_t>(600, 700000)(rng));
    sizes.push_back(8180);
    sizes.push_back(16368);
    sizes.push_back(16369);

    const Stats before = Snapshot();
    std::vector<void*> blocks;
    for (std::size_t size : sizes) {
        // Each size yields two neighbouring entries in the block list, normal first and then
        // large; the checking loop relies on that order.
        for (bool large : {false, true}) {
            void* block = manager->Alloc(size, large);
            ASSERT_NE(block, nullptr) << size;
            EXPECT_TRUE(Aligned16(block)) << size << " large=" << large;
            // The whole block is writable; the filler shows if neighbours overlap.
            std::memset(block, static_cast<int>(size & 0xFF), size);
            blocks.push_back(block);
        }
    }
    std::size_t k = 0;
    // Reading back starts after the last block is filled, so damage done by a later block to an
    // earlier one is seen too. k walks the block list while each size is visited twice.
    for (std::size_t size : sizes) {
        for (int j = 0; j < 2; ++j, ++k) {
            const auto* bytes = static_cast<const unsigned char*>(blocks[k]);
            // An empty request has no byte to check, and size - 1 would wrap round to a huge
            // index.
            if (size > 0) {
                EXPECT_EQ(bytes[0], size & 0xFF);
                EXPECT_EQ(bytes[size - 1], size & 0xFF);
            }
        }
    }
    for (void* block : blocks) manager->Free(block);
    blocks.clear();
    // The list of blocks grew after the first snapshot and its buffer is itself counted. clear()
    // keeps that buffer, so it has to be given up before the counters are compared.
    blocks.shrink_to_fit();
    ExpectSameStats(before, Snapshot());
}

TEST(MemManagerTest, EachHeapGetsItsBlocksBack)
{
    struct Case {
        std::size_t request;
        bool largeFlag;
        int heap;
    };
    const Case cases[] = {
        {100, false, P},
        {20000, false, P5},
        {200000, false, P4},
        {450000, false, P5},
        {2000000, false, P5},
        {100, true, L},
        {300000, true, L},
    };
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    for (const Case& c : cases) {
        const Stats before = Snapshot();
        void* block = manager->Alloc(c.request, c.largeFlag);
        ASSERT_NE(block, nullptr);
        // The header is added before asking for the placement: 450000 becomes 450016 and is booked
        // as 500000, while 300000 with the large flag is booked as 300016.
        const std::size_t asked = LowFragMemManager::Place(c.request + LowFragMemManager::HEADER_SIZE, c.largeFlag).size;
        Stats expected = before;
        expected[c.heap].blocks += 1;
        expected[c.heap].bytes += asked;
        // Comparing the full set of heaps also proves that no heap besides the chosen one moved.
        ExpectSameStats(expected, Snapshot());
        manager->Free(block);
        ExpectSameStats(before, Snapshot());
    }
}

TEST(MemManagerTest, LargeBlocksGoToTheLargeHeapAndBackThroughAnyRelease)
{
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    const Stats before = Snapshot();

    void* a = LowFragMemManager::AllocLarge(1 << 20, true);
    // 4096 bytes would fit a process-heap class, so this block shows that the large route ignores
    // size; the process heap's count is checked for that reason.
    void* b = LowFragMemManager::AllocLarge(4096, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Snapshot()[L].blocks, before[L].blocks + 2);
    // The large heap adds headers but no rounding: 1048576 + 4096 + 2 * 16 = 1052704 bytes.
    EXPECT_EQ(Snapshot()[L].bytes, before[L].bytes + (1 << 20) + 4096 + 2 * LowFragMemManager::HEADER_SIZE);
    EXPECT_EQ(Snapshot()[P].blocks, before[P].blocks);

    // The data buffers are released with delete[]; the header finds the heap either way.
    LowFragMemManager::FreeLarge(a, true);
    operator delete[](b);
    ExpectSameStats(before, Snapshot());
    (void)manager;
}

TEST(MemManagerTest, NullReleasesAreIgnored)
{
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    const Stats before = Snapshot();
    // A null release must not count as a refused one, so this counter is compared as well as the
    // heaps.
    const std::size_t rejected = manager->GetRejectedReleaseCount();
    manager->Free(nullptr);
    LowFragMemManager::FreeLarge(nullptr, true);
    LowFragMemManager::FreeAligned(nullptr);
    operator delete(nullptr);
    operator delete[](nullptr);
    ExpectSameStats(before, Snapshot());
    EXPECT_EQ(manager->GetRejectedReleaseCount(), rejected);
}

TEST(MemManagerTest, ReleaseOfAForeignBlockIsRefused)
{
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    alignas(16) unsigned char buffer[64] = {};
    const Stats before = Snapshot();
    const std::size_t rejected = manager->GetRejectedReleaseCount();
    // The pointer lies one header into the array, so the 16 bytes in front of it belong to the
    // buffer and can be read, though no manager wrote them.
    manager->Free(buffer + LowFragMemManager::HEADER_SIZE);
    EXPECT_EQ(manager->GetRejectedReleaseCount(), rejected + 1);
    ExpectSameStats(before, Snapshot());
}

TEST(MemManagerTest, ImpossibleSizeThrowsFromNewAndYieldsNullFromNothrowNew)
{
    const std::size_t huge = SIZE_MAX / 2;
    EXPECT_EQ(LowFragMemManager::GetInstancePtr()->Alloc(huge, false), nullptr);
    EXPECT_EQ(LowFragMemManager::AllocLarge(huge, true), nullptr);
    // Adding the 16-byte header to SIZE_MAX wraps round to 15, so an unchecked sum would pass for
    // a tiny request and return a block far too small.
    EXPECT_EQ(LowFragMemManager::GetInstancePtr()->Alloc(SIZE_MAX, false), nullptr);

    EXPECT_THROW((void)operator new(huge), std::bad_alloc);
    EXPECT_THROW((void)operator new[](huge), std::bad_alloc);
    EXPECT_THROW((void)operator new(huge, std::align_val_t(64)), std::bad_alloc);
    EXPECT_EQ(operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(operator new[](huge, std::nothrow), nullptr);
    EXPECT_EQ(operator new(huge, std::align_val_t(64), std::nothrow), nullptr);
}

// A new-handler is a plain function pointer, so the lambdas cannot capture a local counter; it has
// to live outside the test.
int g_handlerCalls = 0;

TEST(MemManagerTest, NewRunsTheInstalledHandlerBeforeGivingUp)
{
    g_handlerCalls = 0;
    // The handler gives up after three rounds by removing itself.
    std::new_handler previous = std::set_new_handler([] {
        // operator new tries again whenever the handler returns. Calls one and two leave the
        // handler in place, call three removes it, and the next failed attempt finds none and
        // throws.
        if (++g_handlerCalls == 3) std::set_new_handler(nullptr);
    });
    EXPECT_THROW((void)operator new(SIZE_MAX / 2), std::bad_alloc);
    EXPECT_EQ(g_handlerCalls, 3);

    g_handlerCalls = 0;
    // This handler ends the loop by throwing. The nothrow form has to catch that and return null,
    // after a single call.
    std::set_new_handler([] {
        ++g_handlerCalls;
        throw std::bad_alloc();
    });
    EXPECT_EQ(operator new(SIZE_MAX / 2, std::nothrow), nullptr);
    EXPECT_EQ(g_handlerCalls, 1);
    // The handler is process-wide, so the one found at the start is put back for later tests.
    std::set_new_handler(previous);
}

TEST(MemManagerTest, GlobalNewAndDeleteGoThroughTheManager)
{
    const Stats before = Snapshot();
    auto* small = new int[10];
    auto* mid = new char[50000];
    Escape(small);
    Escape(mid);
    // 10 ints are 40 bytes, 56 with the header, and stay on the process heap; 50000 bytes become
    // 50016 and go to the fifth private heap as 65536.
    EXPECT_EQ(Snapshot()[P].blocks, before[P].blocks + 1);
    EXPECT_EQ(Snapshot()[P5].blocks, before[P5].blocks + 1);
    EXPECT_TRUE(Aligned16(small));
    delete[] small;
    delete[] mid;
    auto* one = new std::uint64_t(7);
    Escape(one);
    ::operator delete(one, sizeof(*one));  // the sized form
    void* nothrowBlock = operator new(40, std::nothrow);
    ASSERT_NE(nothrowBlock, nullptr);
    operator delete(nothrowBlock, std::nothrow);
    ExpectSameStats(before, Snapshot());
}

TEST(MemManagerTest, OverAlignedNewBypassesTheHeaders)
{
    // 64 exceeds the default alignment of new, so new and delete expressions for this type pick
    // the overloads that take an alignment.
    struct alignas(64) Line {
        unsigned char bytes[64];
    };
    struct alignas(16) Pair {
        std::uint64_t a, b;
    };
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    const Stats before = Snapshot();
    const std::size_t aligned = manager->GetAlignedBlockCount();

    std::vector<Line*> lines;
    for (int i = 0; i < 20; ++i) {
        lines.push_back(new Line[i + 1]);
        Escape(lines.back());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lines.back()) % 64, 0u);
    }
    void* page = operator new(100, std::align_val_t(4096));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % 4096, 0u);
    // Twenty arrays and one page make 21; the count is of blocks, so the length of an array does
    // not matter.
    EXPECT_EQ(manager->GetAlignedBlockCount(), aligned + 21);

    // 16-byte alignment is already what every block has: it takes the normal way.
    Pair* pair = new Pair{1, 2};
    Escape(pair);
    EXPECT_TRUE(Aligned16(pair));
    EXPECT_EQ(manager->GetAlignedBlockCount(), aligned + 21);

    delete pair;
    // Memory from an aligned operator new must be released with the same alignment, which a direct
    // call has to name; delete[] on a Line pointer supplies it by itself.
    operator delete(page, std::align_val_t(4096));
    for (Line* line : lines) delete[] line;
    lines.clear();
    // The pointer list was filled after the snapshot through ordinary new, so its buffer must go
    // before the heaps are compared.
    lines.shrink_to_fit();
    EXPECT_EQ(manager->GetAlignedBlockCount(), aligned);
    ExpectSameStats(before, Snapshot());
}

TEST(MemManagerTest, ConcurrentAllocationLeavesCountersBalanced)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    const std::size_t sizes[] = {0, 16, 24, 48, 64, 128, 256, 1024, 4096, 20000, 70000, 300000};
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();

    const Stats before = Snapshot();
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own seed and so its own fixed sequence of sizes, though the
            // interleaving of threads still varies.
            std::mt19937 rng(100 + t);
            void* live[64] = {};
            for (int i = 0; i < kRounds; ++i) {
                const int slot = static_cast<int>(rng() % 64);
                // Whatever the slot holds is released before it is refilled, so no block is lost;
                // a slot not yet used holds null, which Free ignores.
                manager->Free(live[slot]);
                const std::size_t size = sizes[rng() % std::size(sizes)];
                // About one block in sixteen goes to the large heap, so both routes run at the
                // same time.
                live[slot] = manager->Alloc(size, (rng() % 16) == 0);
                if (live[slot] && size > 0) static_cast<unsigned char*>(live[slot])[size - 1] = 1;
            }
            for (void* block : live) manager->Free(block);
        });
    }
    // Counters are read once the workers have ended and freed their remaining blocks; the thread
    // list then gives up its own counted buffer.
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    threads.shrink_to_fit();
    ExpectSameStats(before, Snapshot());
}

TEST(MemManagerTest, BlockFreedOnAnotherThread)
{
    LowFragMemManager* manager = LowFragMemManager::GetInstancePtr();
    std::vector<void*> blocks;
    // Space for all 300 pointers is taken before the snapshot, so push_back on the producer thread
    // never reallocates and the buffer counts equally on both sides.
    blocks.reserve(300);
    const Stats before = Snapshot();
    const std::size_t sizes[] = {32, 1000, 20000, 200000};
    {
        std::thread producer([&] {
            // 4 and 7 share no factor, so each of the four sizes is also sent to the large heap: i
            // = 0, 7, 14 and 21 pick sizes 0, 3, 2 and 1.
            for (int i = 0; i < 300; ++i) blocks.push_back(manager->Alloc(sizes[i % 4], i % 7 == 0));
        });
        // Joining before the consumer starts hands over the list without a lock, and means the
        // blocks are freed after the thread that allocated them has ended.
        producer.join();
    }
    {
        std::thread consumer([&] {
            for (void* block : blocks) manager->Free(block);
        });
        consumer.join();
    }
    ExpectSameStats(before, Snapshot());
    manager->Compact();
}

}  // namespace

namespace {

// Counts faults served without disk access, for the whole process since it began; the figure only
// rises, so callers take differences.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One frame's worth of blocks: allocated, written, freed; the page faults it took.
long FaultsOfOneRound(std::size_t blocks, std::size_t size)
{
    const long before = MinorFaults();
    std::vector<char*> held;
    held.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        char* block = new char[size];
        // Writing the full block touches each of its pages; fresh memory that is merely reserved
        // need not fault.
        std::memset(block, int(i), size);
        held.push_back(block);
    }
    for (char* block : held) delete[] block;
    return MinorFaults() - before;
}

}  // namespace

// What a frame frees stays with the process for the next frame: the second and later rounds of
// the same allocations take (almost) no page faults, where handing the pages back to the system
// made every round fault on every page again.
TEST(MemManagerTest, FreedPagesStayForTheNextRound)
{
#if ZRHAB_USE_MIMALLOC
    if (std::getenv("MIMALLOC_ALLOW_DECOMMIT")) GTEST_SKIP() << "the environment sets the allocator's option";
    LowFragMemManager::GetInstancePtr();
    EXPECT_TRUE(LowFragMemManager::KeepsFreedPages());
    // With its header each block is 16400 bytes, just past the small limit, so it is placed on the
    // fifth private heap as 32768; the test writes the first 16384 bytes after the header.
    constexpr std::size_t kBlocks = 2048, kSize = 16 * 1024;  // 32 MB: 8,192 pages
    // The first round may fault on fresh pages, so its count is thrown away.
    FaultsOfOneRound(kBlocks, kSize);
    long later = 0;
    for (int round = 0; round < 4; ++round) {
        // A frame's length between the rounds: the allocator returns pages it has held unused
        // for longer than its delay (tens of milliseconds) unless told to keep them.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        later += FaultsOfOneRound(kBlocks, kSize);
    }
    // The limit is 8192 / 10 = 819 faults for all four rounds together, where giving the pages
    // back each time would cost about 8192 a round. The slack covers small extras such as the list
    // of held blocks.
    EXPECT_LT(later, long(kBlocks * kSize / 4096) / 10) << "page faults in four later rounds";
#else
    GTEST_SKIP() << "built with the system allocator";
#endif
}
