#include "Services/MemManager.h"

#include <cstdlib>
#include <cstdint>
#include <new>

#include <pthread.h>
#include <unistd.h>

#if ZRHAB_USE_MIMALLOC
#include <mimalloc.h>
#else
#include <malloc.h>
#endif

// The heaps share one thread-safe backing allocator; a heap id is the block's role, kept for the
// statistics and for the size-class layout, not a separate arena.
namespace {

void* RawAlloc(std::size_t size)
{
#if ZRHAB_USE_MIMALLOC
    return mi_malloc(size);
#else
    return std::malloc(size);
#endif
}

void RawFree(void* block)
{
#if ZRHAB_USE_MIMALLOC
    mi_free(block);
#else
    std::free(block);
#endif
}

struct BlockHeader {
    std::uint64_t size;
    std::uint32_t heap;
    std::uint32_t tag;
};
static_assert(sizeof(BlockHeader) == LowFragMemManager::HEADER_SIZE);

// Marks a live block: a release whose header lacks it is refused instead of freeing garbage.
constexpr std::uint32_t BLOCK_TAG = 0x4C464D31u;

// Per-thread counters: each thread adds to its own with plain load/store, so counting costs no
// locked instruction; readers sum them all. They live on a list that is never shortened: a thread
// that ends hands its counters (values included) to the next thread that starts.
struct ThreadCounters {
    std::atomic<std::int64_t> blocks[LowFragMemManager::HEAP_COUNT];
    std::atomic<std::int64_t> bytes[LowFragMemManager::HEAP_COUNT];
    std::atomic<std::int64_t> allocations{0};
    std::atomic<bool> owned{true};
    ThreadCounters* next = nullptr;
};

constinit std::atomic<ThreadCounters*> s_threadCounters{nullptr};
constinit thread_local ThreadCounters* t_counters = nullptr;

void ReleaseThreadCounters(void* counters)
{
    t_counters = nullptr;
    static_cast<ThreadCounters*>(counters)->owned.store(false, std::memory_order_release);
}

// Runs ReleaseThreadCounters when a thread ends, after its thread_local destructors (which may
// still free blocks). The main thread keeps its counters to the end.
bool ThreadExitKey(pthread_key_t* key)
{
    static pthread_key_t s_key;
    static const bool s_made = pthread_key_create(&s_key, ReleaseThreadCounters) == 0;
    *key = s_key;
    return s_made;
}

[[gnu::noinline]] ThreadCounters* AcquireThreadCounters()
{
    ThreadCounters* counters = nullptr;
    for (ThreadCounters* c = s_threadCounters.load(std::memory_order_acquire); c; c = c->next) {
        bool expected = false;
        if (!c->owned.load(std::memory_order_relaxed) &&
            c->owned.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            counters = c;
            break;
        }
    }
    if (!counters) {
        // From the backing allocator, not operator new: this runs inside an allocation.
        void* raw = RawAlloc(sizeof(ThreadCounters));
        if (!raw) return nullptr;
        counters = new (raw) ThreadCounters();
        counters->next = s_threadCounters.load(std::memory_order_relaxed);
        while (!s_threadCounters.compare_exchange_weak(counters->next, counters, std::memory_order_release,
                                                       std::memory_order_relaxed)) {
        }
    }
    pthread_key_t key;
    if (ThreadExitKey(&key)) pthread_setspecific(key, counters);
    t_counters = counters;
    return counters;
}

// Only the owning thread writes its counters.
void AddOwned(std::atomic<std::int64_t>& counter, std::int64_t delta)
{
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

}  // namespace

// Constant-initialised before any dynamic initialiser runs, so the first allocation of the program
// finds it ready; never destroyed, so releases from later static destructors and from threads still
// running at exit stay valid.
struct LowFragMemManager::Instance {
    union {
        LowFragMemManager manager;
    };
    constexpr Instance() : manager() {}
    ~Instance() {}
};

constinit LowFragMemManager::Instance LowFragMemManager::s_instance;

LowFragMemManager::~LowFragMemManager() = default;

LowFragMemManager* LowFragMemManager::GetInstancePtr()
{
    LowFragMemManager* manager = &s_instance.manager;
    manager->Init();
    return manager;
}

bool LowFragMemManager::Init()
{
    if (!m_ready.load(std::memory_order_relaxed)) {
        KeepFreedPages();
        m_ready.store(true, std::memory_order_relaxed);
    }
    return true;
}

void LowFragMemManager::KeepFreedPages()
{
#if ZRHAB_USE_MIMALLOC
    // A frame frees what the next one allocates again: pages handed back to the system in between
    // come back as page faults under the draw calls. Compact() still returns them between modes.
    // An allocator option set in the environment wins.
    if (!std::getenv("MIMALLOC_ALLOW_DECOMMIT")) mi_option_set(mi_option_allow_decommit, 0);
#endif
}

bool LowFragMemManager::KeepsFreedPages()
{
#if ZRHAB_USE_MIMALLOC
    return mi_option_get(mi_option_allow_decommit) == 0;
#else
    return false;
#endif
}

inline void LowFragMemManager::Count(int heap, std::int64_t blocks, std::int64_t bytes)
{
    ThreadCounters* counters = t_counters;
    if (!counters) [[unlikely]] {
        counters = AcquireThreadCounters();
        if (!counters) {
            m_shared[heap].blocks.fetch_add(blocks, std::memory_order_relaxed);
            m_shared[heap].bytes.fetch_add(bytes, std::memory_order_relaxed);
            if (blocks > 0) m_sharedAllocations.fetch_add(blocks, std::memory_order_relaxed);
            return;
        }
    }
    AddOwned(counters->blocks[heap], blocks);
    AddOwned(counters->bytes[heap], bytes);
    if (blocks > 0) AddOwned(counters->allocations, blocks);
}

void* LowFragMemManager::Alloc(std::size_t size, bool largeFlag)
{
    Init();
    if (size > SIZE_MAX / 2 - HEADER_SIZE) return nullptr;

    const Placement place = Place(size + HEADER_SIZE, largeFlag);
    int heap = place.heap;
    void* raw = RawAlloc(place.size);
    if (!raw && heap != HEAP_PROCESS) {
        // One retry on the process heap with the same size.
        heap = HEAP_PROCESS;
        raw = RawAlloc(place.size);
    }
    if (!raw) return nullptr;

    auto* header = static_cast<BlockHeader*>(raw);
    header->size = place.size;
    header->heap = static_cast<std::uint32_t>(heap);
    header->tag = BLOCK_TAG;
    Count(heap, 1, static_cast<std::int64_t>(place.size));
    return header + 1;
}

void LowFragMemManager::Free(void* block)
{
    if (!block) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    if (header->tag != BLOCK_TAG || header->heap >= HEAP_COUNT) {
        // Not ours, or released twice: leaking it is safer than handing garbage to the allocator.
        // No log call here: logging allocates and may run after the log is gone.
        m_rejectedReleases.fetch_add(1, std::memory_order_relaxed);
        static const char text[] = "LowFragMemManager::Free: block without a valid header ignored\n";
        [[maybe_unused]] ssize_t written = ::write(2, text, sizeof(text) - 1);
        return;
    }
    header->tag = 0;
    Count(static_cast<int>(header->heap), -1, -static_cast<std::int64_t>(header->size));
    RawFree(header);
}

void* LowFragMemManager::AllocLarge(std::size_t size, bool flag)
{
    return GetInstancePtr()->Alloc(size, flag);
}

void LowFragMemManager::FreeLarge(void* block, bool /*flag*/)
{
    GetInstancePtr()->Free(block);
}

void* LowFragMemManager::AllocAligned(std::size_t size, std::size_t alignment)
{
    if (size == 0) size = 1;
#if ZRHAB_USE_MIMALLOC
    void* block = mi_malloc_aligned(size, alignment);
#else
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0) block = nullptr;
#endif
    if (block) GetInstancePtr()->m_alignedBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void LowFragMemManager::FreeAligned(void* block)
{
    if (!block) return;
    GetInstancePtr()->m_alignedBlocks.fetch_sub(1, std::memory_order_relaxed);
    RawFree(block);
}

void LowFragMemManager::Compact()
{
#if ZRHAB_USE_MIMALLOC
    mi_collect(true);
#else
    malloc_trim(0);
#endif
}

std::uint64_t LowFragMemManager::GetAllocationCount() const
{
    std::int64_t total = m_sharedAllocations.load(std::memory_order_relaxed);
    for (ThreadCounters* c = s_threadCounters.load(std::memory_order_acquire); c; c = c->next)
        total += c->allocations.load(std::memory_order_relaxed);
    return static_cast<std::uint64_t>(total > 0 ? total : 0);
}

LowFragMemManager::HeapStats LowFragMemManager::GetHeapStats(int heap) const
{
    if (heap < 0 || heap >= HEAP_COUNT) return {0, 0};
    std::int64_t blocks = m_shared[heap].blocks.load(std::memory_order_relaxed);
    std::int64_t bytes = m_shared[heap].bytes.load(std::memory_order_relaxed);
    for (ThreadCounters* c = s_threadCounters.load(std::memory_order_acquire); c; c = c->next) {
        blocks += c->blocks[heap].load(std::memory_order_relaxed);
        bytes += c->bytes[heap].load(std::memory_order_relaxed);
    }
    // A block freed on another thread than its own can make a sum taken mid-flight dip below 0.
    return {static_cast<std::size_t>(blocks > 0 ? blocks : 0), static_cast<std::size_t>(bytes > 0 ? bytes : 0)};
}
