// The program's memory manager: every global operator new/delete comes here. Requests are spread
// over a few heaps by size and rounded to size classes so that a freed block fits the next request
// of its kind; a 16-byte header before each block names the heap it came from, so a release needs
// no lookup.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

class LowFragMemManager {
public:
    // Heap ids as stored in the block header. Only the fourth and fifth private heaps take blocks.
    enum HeapId : int {
        HEAP_LARGE = 0,
        HEAP_PROCESS = 1,
        HEAP_PRIVATE_1 = 2,
        HEAP_PRIVATE_2 = 3,
        HEAP_PRIVATE_3 = 4,
        HEAP_PRIVATE_4 = 5,
        HEAP_PRIVATE_5 = 6,
        HEAP_COUNT = 7,
    };

    // Header before every block; blocks and headers are 16-byte aligned.
    static constexpr std::size_t HEADER_SIZE = 16;
    static constexpr std::size_t BLOCK_ALIGNMENT = 16;
    // Largest n (request plus header) still served by the process heap with size classes.
    static constexpr std::size_t SMALL_LIMIT = 16384;

    struct Placement {
        int heap;
        std::size_t size;  // bytes asked from the heap, header included
    };

    struct HeapStats {
        std::size_t blocks;
        std::size_t bytes;  // sizes asked, headers included
    };

    LowFragMemManager(const LowFragMemManager&) = delete;
    LowFragMemManager& operator=(const LowFragMemManager&) = delete;
    // Leaves every block alone: the instance is never destroyed, so releases during and after the
    // program's exit stay valid.
    virtual ~LowFragMemManager();

    static LowFragMemManager* GetInstancePtr();

    // Makes the heaps ready; cheap once they are. Always true.
    bool Init();
    // Keeps the pages freed blocks leave for the next allocations instead of returning them to
    // the system at once (the first Init does it); KeepsFreedPages tells whether that holds.
    static void KeepFreedPages();
    static bool KeepsFreedPages();

    // A block of at least size bytes, 16-byte aligned, or null. With largeFlag the block comes from
    // the large-block heap, unrounded.
    void* Alloc(std::size_t size, bool largeFlag);
    // Returns a block from Alloc/AllocLarge to the heap named in its header; null is ignored.
    void Free(void* block);

    // For the big data buffers; every caller passes true.
    static void* AllocLarge(std::size_t size, bool flag);
    // The release matching AllocLarge; the flag is not needed and ignored.
    static void FreeLarge(void* block, bool flag);

    // Blocks aligned beyond 16 bytes (over-aligned new): taken straight from the backing allocator,
    // without a header, and released only with FreeAligned.
    static void* AllocAligned(std::size_t size, std::size_t alignment);
    static void FreeAligned(void* block);

    // Hands free memory back to the system. Costly: for mode changes, not for every release.
    void Compact();

    // Where a request of n bytes (header included) goes and how much is asked for it.
    static constexpr Placement Place(std::size_t n, bool largeFlag);
    // Rounding step of a process-heap request of n bytes (n <= SMALL_LIMIT).
    static constexpr std::size_t ClassStep(std::size_t n);

    // Blocks and bytes in use per heap; exact once the threads that allocate are quiet.
    HeapStats GetHeapStats(int heap) const;
    std::size_t GetAlignedBlockCount() const { return m_alignedBlocks.load(std::memory_order_relaxed); }
    // Blocks handed out since the start, over every thread: what a benchmark counts its
    // allocations with.
    std::uint64_t GetAllocationCount() const;
    // Releases ignored because the block had no valid header.
    std::size_t GetRejectedReleaseCount() const { return m_rejectedReleases.load(std::memory_order_relaxed); }

private:
    struct Instance;  // holds the one instance
    static Instance s_instance;

    constexpr LowFragMemManager() = default;

    // Adds to the calling thread's own counters (plain stores, no locked instruction on the hot
    // path); threads that cannot get counters of their own share these.
    void Count(int heap, std::int64_t blocks, std::int64_t bytes);

    struct alignas(64) Counters {
        std::atomic<std::int64_t> blocks{0};
        std::atomic<std::int64_t> bytes{0};
    };

    Counters m_shared[HEAP_COUNT];
    std::atomic<std::int64_t> m_sharedAllocations{0};
    std::atomic<std::size_t> m_alignedBlocks{0};
    std::atomic<std::size_t> m_rejectedReleases{0};
    std::atomic<bool> m_ready{false};
};

constexpr std::size_t LowFragMemManager::ClassStep(std::size_t n)
{
    if (n <= 256) return 8;
    if (n <= 512) return 16;
    if (n <= 1024) return 32;
    if (n <= 2048) return 64;
    if (n <= 4096) return 128;
    if (n <= 8196) return 256;  // 8196, not 8192: the class boundary is part of the layout
    return 512;
}

constexpr LowFragMemManager::Placement LowFragMemManager::Place(std::size_t n, bool largeFlag)
{
    if (largeFlag) return {HEAP_LARGE, n};
    if (n <= SMALL_LIMIT) {
        const std::size_t step = ClassStep(n);  // a power of two
        return {HEAP_PROCESS, (n + step - 1) & ~(step - 1)};
    }
    std::size_t size = n;
    if (n <= 131072) {
        // Next power of two (exact powers stay): 32768, 65536 or 131072 here.
        size = std::bit_ceil(n);
    }
    if (size > 131072) {
        if (size <= 400000) return {HEAP_PRIVATE_4, 400000};
        if (size <= 500000) return {HEAP_PRIVATE_5, 500000};
    }
    return {HEAP_PRIVATE_5, size};
}
