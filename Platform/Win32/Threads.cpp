// Threads over SDL threads (which need no SDL_Init), critical sections, process exit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include <SDL_thread.h>

#include "Platform/Win32/Win32.h"

namespace {

std::atomic<bool> g_creationFails{false};
std::atomic<DWORD> g_nextThreadId{1};

// What the thread and its handle share; the thread keeps it alive after the handle closes.
struct ThreadState {
    LPTHREAD_START_ROUTINE start;
    void* param;
    // Guards done and exitCode. start and param are set before the thread exists and stay
    // unchanged, so they are read without it.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
};

struct ThreadHandle {
    SDL_Thread* thread = nullptr;  // null once joined
    std::shared_ptr<ThreadState> state;
};

std::mutex g_handlesMutex;
std::unordered_set<HANDLE> g_handles;  // the open handles, so a stale or foreign one is refused

// The lock covers the lookup alone. The pointer returned is good until CloseHandle deletes the
// record, so a handle must not be closed while another call still uses it.
ThreadHandle* AsThread(HANDLE handle) {
    std::lock_guard lock(g_handlesMutex);
    if (g_handles.contains(handle)) return static_cast<ThreadHandle*>(handle);
    std::fprintf(stderr, "Platform: %p is not an open thread handle\n", handle);
    return nullptr;
}

int RunThread(void* data) {
    // Takes over the heap copy of the shared pointer made by CreateThread. It is freed when this
    // function returns, which drops the thread's share of the state.
    const std::unique_ptr<std::shared_ptr<ThreadState>> owner(static_cast<std::shared_ptr<ThreadState>*>(data));
    ThreadState& state = **owner;
    const DWORD code = state.start(state.param);
    {
        // Both fields change under one lock, so whoever sees done also sees the final exit code.
        // The lock is released before the notify, so a woken waiter need not block on it again.
        std::lock_guard lock(state.mutex);
        state.exitCode = code;
        state.done = true;
    }
    state.finished.notify_all();
    return static_cast<int>(code);
}

std::recursive_mutex& Mutex(CRITICAL_SECTION* cs) {
    // The storage is declared as bytes, so launder is needed to reach the mutex built in it. Valid
    // only between InitializeCriticalSection and DeleteCriticalSection.
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(cs->storage));
}

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

}  // namespace

void Platform::SetThreadCreationFailsForTesting(bool fails) { g_creationFails.store(fails); }

HANDLE CreateThread(void*, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* param, DWORD,
                    DWORD* threadId) {
    if (!start || g_creationFails.load()) return nullptr;
    auto handle = std::make_unique<ThreadHandle>();
    handle->state = std::make_shared<ThreadState>();
    handle->state->start = start;
    handle->state->param = param;
    // SDL passes a single raw pointer to the thread, so a second shared pointer travels on the
    // heap.
    auto* shared = new std::shared_ptr<ThreadState>(handle->state);
    handle->thread = SDL_CreateThreadWithStackSize(RunThread, "zrhab", stackSize, shared);
    if (!handle->thread) {
        std::fprintf(stderr, "Platform: SDL_CreateThread failed (%s)\n", SDL_GetError());
        // RunThread never started, so the copy it would have freed is freed here.
        delete shared;
        return nullptr;
    }
    if (threadId) *threadId = g_nextThreadId.fetch_add(1);
    std::lock_guard lock(g_handlesMutex);
    return *g_handles.insert(handle.release()).first;
}

// SDL sets priorities of the calling thread only; the game asks for the normal one anyway.
BOOL SetThreadPriority(HANDLE thread, int) { return AsThread(thread) ? TRUE : FALSE; }

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
    ThreadHandle* t = AsThread(handle);
    if (!t) return WAIT_FAILED;
    if (ms == INFINITE) {
        // Joining uses up the SDL thread, so the pointer is cleared below: a second wait then
        // returns at once and CloseHandle does not detach it.
        if (t->thread) SDL_WaitThread(t->thread, nullptr);
        t->thread = nullptr;
        return WAIT_OBJECT_0;
    }
    std::unique_lock lock(t->state->mutex);
    // A timed wait watches the done flag and does not join, so CloseHandle still has a thread to
    // detach. The predicate covers a thread that ended before the wait began, and 0 ms makes this
    // a plain poll.
    const bool done = t->state->finished.wait_for(lock, std::chrono::milliseconds(ms), [t] { return t->state->done; });
    return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    ThreadHandle* t = AsThread(thread);
    if (!t || !exitCode) return FALSE;
    // For a routine that returns 5, this reads STILL_ACTIVE (259) until RunThread stores the
    // result, then 5.
    std::lock_guard lock(t->state->mutex);
    *exitCode = t->state->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    ThreadHandle* t = AsThread(handle);
    if (!t) return FALSE;
    if (t->thread) SDL_DetachThread(t->thread);  // never waited for: it cleans up after itself
    {
        std::lock_guard lock(g_handlesMutex);
        g_handles.erase(t);
    }
    delete t;
    return TRUE;
}

// std::exit rather than _exit, so the atexit handlers (log flush, SDL shutdown) still run.
void ExitProcess(UINT exitCode) {
    std::fflush(nullptr);
    std::exit(static_cast<int>(exitCode));
}

// Builds the mutex inside the caller's storage. It is recursive, so a thread may enter again while
// inside, but must leave as many times as it entered.
void InitializeCriticalSection(CRITICAL_SECTION* cs) { new (cs->storage) std::recursive_mutex; }

void EnterCriticalSection(CRITICAL_SECTION* cs) { Mutex(cs).lock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return Mutex(cs).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(CRITICAL_SECTION* cs) { Mutex(cs).unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION* cs) { Mutex(cs).~recursive_mutex(); }
