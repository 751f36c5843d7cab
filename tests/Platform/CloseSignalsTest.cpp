// Termination signals arrive as a close request on the main window.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace {

// Shared between ClosingProc, which appends, and the tests, which clear it before raising a
// signal.
std::vector<HWND>& Closed() {
    static std::vector<HWND> closed;
    return closed;
}

// WM_CLOSE stops here because the default handling would destroy the window, and the test still
// needs its handles afterwards.
LRESULT ClosingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        Closed().push_back(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class on each call and ignores the result, since a repeat finds the class already
// there.
HWND MakeWindow(const char* title, HWND owner = nullptr) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ClosingProc;
    wc.lpszClassName = "CloseSignalsTestClass";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, owner, nullptr, nullptr,
                           nullptr);
}

// Everything the queue holds; each WM_QUIT counted.
int DrainQuits() {
    int quits = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) ++quits;
    }
    return quits;
}

TEST(CloseSignalsTest, OneSignalBecomesOneCloseOfTheMainWindowAtTheNextPoll) {
    const struct {
        int signal;
        bool window;
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signal << (c.window ? " with a window" : " without a window"));
        // A second signal ends the process, so each case has to forget the one before it.
        Platform::ResetCloseSignalsForTesting();
        ASSERT_TRUE(Platform::CloseOnTerminationSignals());
        HWND main = c.window ? MakeWindow("main") : nullptr;
        HWND dialog = c.window ? MakeWindow("dialog", main) : nullptr;
        // Clears what creating the windows may have queued, so that the peek below sees the effect
        // of the signal alone.
        DrainQuits();
        Closed().clear();

        // raise returns after the handler has run, so an empty list here shows that the close is
        // left to the next poll.
        ASSERT_EQ(std::raise(c.signal), 0);
        EXPECT_TRUE(Closed().empty()) << "the handler itself does nothing but note the signal";
        MSG m{};
        // The message stays in the queue and is removed by the drain below. m is looked at just
        // when the peek found something.
        const int quits = PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message == WM_QUIT ? 1 : 0;
        if (c.window) {
            EXPECT_EQ(Closed(), std::vector<HWND>{main}) << "only the main window is asked to close";
            EXPECT_EQ(quits, 0);
        } else {
            EXPECT_TRUE(Closed().empty());
            EXPECT_EQ(quits, 1) << "without a window the loop gets a quit message";
        }
        // Polling again would reveal a close request that is sent twice.
        DrainQuits();
        EXPECT_EQ(Closed().size(), c.window ? 1u : 0u) << "one signal, one close request";

        // The owned window goes first, because destroying its owner would take it along and leave
        // a stale handle.
        if (dialog) DestroyWindow(dialog);
        if (main) DestroyWindow(main);
        DrainQuits();
    }
    Platform::ResetCloseSignalsForTesting();
}

// The pattern ends in $, so output after the first line would fail the match. Reaching _exit(0)
// would fail too, since the child must die of the signal itself.
TEST(CloseSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce) {
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                Platform::ResetCloseSignalsForTesting();
                Platform::CloseOnTerminationSignals();
                std::raise(signal);
                std::fputs("survived the first signal\n", stderr);
                std::raise(signal);
                std::fputs("survived the second signal\n", stderr);
                _exit(0);
            },
            testing::KilledBySignal(signal), "survived the first signal\n$");
    }
}

}  // namespace
