/*
 * Checks the multimedia timer calls with real callbacks on a timer thread. Each test passes the
 * address of a Counter as the user value; Tick updates it there and signals, and the test waits on
 * its condition variable instead of sleeping. Since the callback writes into that Counter, a timer
 * has to be killed before its Counter goes away.
 */
#include "Platform/Win32/MultimediaTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

struct Counter {
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    // Atomic because the test reads it without taking m.
    std::atomic<bool> inside{false};
    UINT selfKill = 0;  // when set, the callback kills its own timer on the third call
    UINT lastId = 0;
    // -1 means that no kill has been tried; success is 0, so the waiting test looks for a value of
    // at least 0.
    int selfKillResult = -1;
    DWORD_PTR lastUser = 0;
};

void Tick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* c = reinterpret_cast<Counter*>(user);
    c->inside = true;
    bool kill = false;
    {
        std::lock_guard<std::mutex> l(c->m);
        ++c->calls;
        c->lastId = id;
        c->lastUser = user;
        // Decided under the lock but acted on after it is released, so timeKillEvent never runs
        // with m held.
        kill = c->selfKill && c->calls == 3;
    }
    c->inside = false;
    if (kill) {
        MMRESULT r = timeKillEvent(id);
        // Last touch of the counter: the test may end as soon as it sees this.
        std::lock_guard<std::mutex> l(c->m);
        c->selfKillResult = static_cast<int>(r);
        // Holding m keeps the waiting test from returning, and so from ending the counter's life,
        // before notify_all is done.
        c->cv.notify_all();
        return;
    }
    c->cv.notify_all();
}

// Thirty seconds is a ceiling for slow machines, not a delay. A count reached before the call
// returns true at once.
bool WaitFor(Counter& c, int calls) {
    std::unique_lock<std::mutex> l(c.m);
    return c.cv.wait_for(l, std::chrono::seconds(30), [&] { return c.calls >= calls; });
}

TEST(MultimediaTimer, PeriodicCallbackRunsUntilKilled) {
    Counter c;
    UINT id = timeSetEvent(5, 5, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
    ASSERT_NE(0u, id);
    ASSERT_TRUE(WaitFor(c, 3));
    ASSERT_EQ(TIMERR_NOERROR, timeKillEvent(id));
    // Killing joins the timer thread: nothing runs now and nothing runs later.
    EXPECT_FALSE(c.inside);
    int after;
    {
        std::lock_guard<std::mutex> l(c.m);
        after = c.calls;
        EXPECT_EQ(id, c.lastId);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&c), c.lastUser);
    }
    // The first kill retired the id, so a second one is refused.
    EXPECT_EQ(MMSYSERR_INVALPARAM, timeKillEvent(id));
    std::lock_guard<std::mutex> l(c.m);
    EXPECT_EQ(after, c.calls);
}

TEST(MultimediaTimer, OneShotFiresOnce) {
    Counter c;
    UINT id = timeSetEvent(1, 1, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_ONESHOT);
    ASSERT_NE(0u, id);
    ASSERT_TRUE(WaitFor(c, 1));
    // A one-shot timer that has fired keeps its id until it is killed.
    EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
    EXPECT_EQ(1, c.calls);
}

TEST(MultimediaTimer, CallbackMayKillItsOwnTimer) {
    Counter c;
    c.selfKill = 1;
    UINT id = timeSetEvent(2, 2, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC);
    ASSERT_NE(0u, id);
    {
        std::unique_lock<std::mutex> l(c.m);
        // Waits for the kill result and not for the third call, because the callback still uses
        // the counter after counting.
        ASSERT_TRUE(c.cv.wait_for(l, std::chrono::seconds(30), [&] { return c.selfKillResult >= 0; }));
        EXPECT_EQ(static_cast<int>(TIMERR_NOERROR), c.selfKillResult);
        EXPECT_EQ(3, c.calls);
    }
    EXPECT_EQ(MMSYSERR_INVALPARAM, timeKillEvent(id));
}

// A refused timer yields id 0, which timeKillEvent rejects in turn.
TEST(MultimediaTimer, RefusesBadArguments) {
    Counter c;
    EXPECT_EQ(0u, timeSetEvent(10, 10, nullptr, 0, TIME_PERIODIC));
    EXPECT_EQ(0u, timeSetEvent(0, 0, Tick, reinterpret_cast<DWORD_PTR>(&c), TIME_PERIODIC));
    EXPECT_EQ(0u, timeSetEvent(10, 10, Tick, reinterpret_cast<DWORD_PTR>(&c), 0x100));
    EXPECT_EQ(MMSYSERR_INVALPARAM, timeKillEvent(0));
}

// Timers nobody killed must not take the process down when it exits.
void ExitWithTimersLeft() {
    static Counter fired;
    static Counter running;
    ASSERT_NE(0u, timeSetEvent(1, 1, Tick, reinterpret_cast<DWORD_PTR>(&fired), TIME_ONESHOT));
    ASSERT_NE(0u, timeSetEvent(1, 1, Tick, reinterpret_cast<DWORD_PTR>(&running), TIME_PERIODIC));
    // Leaves one timer that has fired and one still running. Exit code 3 keeps a timeout apart
    // from success.
    if (!WaitFor(fired, 1) || !WaitFor(running, 2)) std::exit(3);
    std::exit(0);
}

TEST(MultimediaTimer, ProcessExitsCleanlyWithTimersLeft) {
    // This style runs the case in a newly started process, free of threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithTimersLeft(), ::testing::ExitedWithCode(0), "");
}

} // namespace
