/*
 * Checks the clock, threads, process exit and critical sections of the Win32 layer. The clock test
 * steers time through g_fakeNow, which FakeClock returns once it is installed. The thread tests
 * hand a Gate to GatedRoutine, which blocks until the test opens it; this fixes the order of
 * events without sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

#include "Platform/Win32/Win32.h"

namespace {

DWORD g_fakeNow = 0;
DWORD FakeClock() { return g_fakeNow; }

TEST(ClockTest, ElapsedTimeSurvivesTheWrap) {
    Platform::SetTimeSourceForTesting(FakeClock);
    // The start is 0x10 ticks before the wrap and the end 0x10 after it. Unsigned subtraction
    // works modulo 2^32, so the difference is 0x20 although the end is the smaller number.
    g_fakeNow = 0xFFFFFFF0u;
    const DWORD start = timeGetTime();
    g_fakeNow = 0x10u;
    EXPECT_EQ(timeGetTime() - start, 0x20u);
    // Null brings back the real clock; otherwise later code in this process would see time stand
    // still.
    Platform::SetTimeSourceForTesting(nullptr);
    const DWORD a = timeGetTime();
    const DWORD b = timeGetTime();
    // A step backwards would wrap to a value in the upper half of the range.
    EXPECT_LT(b - a, 0x80000000u);  // the real clock never runs backwards
}

// Shared by the test and its thread, so it has to outlive the routine's use of it. opened is built
// from open, which therefore has to be declared first.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> finished;
    std::atomic<int> ran{0};
};

// ran is set before finished, so whoever waits on finished finds it at 1.
DWORD GatedRoutine(void* param) {
    auto* gate = static_cast<Gate*>(param);
    gate->opened.wait();
    gate->ran = 1;
    gate->finished.set_value();
    return 7;
}

TEST(ThreadTest, CreateWaitAndExitCode) {
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL));
    // A zero timeout just polls. The thread is held at the gate, so the timeout is certain and not
    // a matter of speed.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    gate.open.set_value();
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    // An ended thread stays signalled, so waiting again returns at once.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.ran, 1);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(ThreadTest, ClosingARunningThreadLetsItFinish) {
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // With the handle closed, the promise is the remaining way to learn that the routine got
    // through.
    std::future<void> finished = gate.finished.get_future();
    gate.open.set_value();
    finished.wait();
    EXPECT_EQ(gate.ran, 1);
}

TEST(ThreadTest, CreationFailureHook) {
    Gate gate;
    Platform::SetThreadCreationFailsForTesting(true);
    EXPECT_EQ(CreateThread(nullptr, 0, GatedRoutine, &gate, 0, nullptr), nullptr);
    // The hook has to be switched off again, or later thread creation would fail as well.
    Platform::SetThreadCreationFailsForTesting(false);
    EXPECT_EQ(gate.ran, 0);
}

TEST(ThreadDeathTest, ExitProcessEndsWithTheCode) {
    // This style runs the child by starting the test binary afresh instead of going on from a bare
    // fork, which matters once other threads have existed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Buffered output still comes out: the exit runs the normal process shutdown.
            std::setvbuf(stderr, nullptr, _IOFBF, 256);
            std::fputs("flushed", stderr);
            ExitProcess(3);
        },
        ::testing::ExitedWithCode(3), "flushed");
}

TEST(CriticalSectionTest, RecursiveForItsOwnerExclusiveForOthers) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The third level of ownership, so three leaves are needed before another thread can get in.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    bool otherGot = true;
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherGot);  // still held once
    LeaveCriticalSection(&cs);
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&cs);
        // Ownership belongs to the thread, so the one that got in has to leave before it ends and
        // the section is deleted.
        if (otherGot) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherGot);
    DeleteCriticalSection(&cs);
}

}  // namespace
