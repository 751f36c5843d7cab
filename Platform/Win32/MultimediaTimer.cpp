#include "Platform/Win32/MultimediaTimer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Timer {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
};

std::mutex g_tableMutex;
std::map<UINT, std::shared_ptr<Timer>> g_timers;
UINT g_nextId = 1;

void StopTimer(const std::shared_ptr<Timer>& t) {
    {
        std::lock_guard<std::mutex> l(t->mutex);
        t->stop = true;
    }
    t->cv.notify_all();
    if (t->thread.get_id() == std::this_thread::get_id())
        t->thread.detach();
    else if (t->thread.joinable())
        t->thread.join();
}

// Timers nobody killed (a one-shot that fired, a stream still playing at exit) are stopped before
// the statics go: a joinable thread in the table would end the process, and a late callback would
// find its objects destroyed. Registered after the table exists, so it runs before the table dies.
void StopRemainingTimers() {
    std::map<UINT, std::shared_ptr<Timer>> left;
    {
        std::lock_guard<std::mutex> g(g_tableMutex);
        left.swap(g_timers);
    }
    for (auto& [id, t] : left) StopTimer(t);
}

void RunTimer(std::shared_ptr<Timer> t, UINT id, UINT delay, LPTIMECALLBACK callback, DWORD_PTR user,
              bool periodic) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::milliseconds(delay);
    std::unique_lock<std::mutex> l(t->mutex);
    for (;;) {
        if (t->cv.wait_until(l, next, [&] { return t->stop; })) return;
        l.unlock();
        callback(id, 0, user, 0, 0);
        l.lock();
        if (!periodic || t->stop) return;
        next += std::chrono::milliseconds(delay);
        // After a long stall, skip the missed beats rather than firing them back to back.
        auto now = Clock::now();
        if (next < now) next = now;
    }
}

} // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT event) {
    if (!callback || delay == 0 || (event & ~TIME_PERIODIC) != 0) {
        std::fprintf(stderr, "Platform: timeSetEvent refused (delay %u, event %u)\n", delay, event);
        return 0;
    }
    static const bool registered = (std::atexit(&StopRemainingTimers), true);
    (void)registered;
    auto t = std::make_shared<Timer>();
    std::lock_guard<std::mutex> g(g_tableMutex);
    UINT id = g_nextId++;
    if (g_nextId == 0) g_nextId = 1;
    t->thread = std::thread(RunTimer, t, id, delay, callback, user, (event & TIME_PERIODIC) != 0);
    g_timers[id] = t;
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<Timer> t;
    {
        std::lock_guard<std::mutex> g(g_tableMutex);
        auto it = g_timers.find(timerId);
        if (it == g_timers.end()) return MMSYSERR_INVALPARAM;
        t = it->second;
        g_timers.erase(it);
    }
    StopTimer(t);
    return TIMERR_NOERROR;
}
