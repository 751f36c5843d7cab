/*
 * Start-up of the main window is tried against the real configuration, control and video
 * singletons. The fixture asks for a windowed 1600 x 1200 start before each test, and its teardown
 * destroys the window and resets shared state, because settings or forced device failures left
 * behind would carry into the next test. Tests that open the main window successfully keep it in
 * the fixture's member, so it is destroyed even when an assertion ends the test early.
 */
#include "Shell/MainWindow.h"

#include <gtest/gtest.h>

#include "Engine/Render/Video.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/MainLoop.h"
#include "TestSupport.h"

namespace {

LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_Control::GetInstancePtr()->SetWindowProc(&WndProc);
        config->FULL_SCREEN = false;
        config->RESX = 1600;
        config->RESY = 1200;
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        MSG msg;
        // The cleaner test begins by expecting an empty queue, so messages left by a destroyed
        // window must be drained here.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        Platform::ReleaseInstanceLock();
        C_Video::GetInstancePtr()->SetCreateFailuresForTesting(0);
        config->RESX = 1024;
        config->RESY = 768;
        C_Control::GetInstancePtr()->SetQuit(false);
    }

    testsupport::ScopedTempDir dir;
    C_Config* config = C_Config::GetInstancePtr();
    HWND window = nullptr;
};

// A window of the chosen size: a fixed 1024 x 768 window would show a 1600 x 1200 back buffer
// squeezed, and clicks would land off what is drawn.
TEST_F(MainWindowTest, WindowedModeOpensAWindowOfTheSettingsSizeAndGivesTheDeviceTheSettings) {
    window = CreateMainWindow();
    ASSERT_NE(window, nullptr);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Vorodans: Ostrevan");
    RECT client{};
    // The client area leaves out frame and title bar, so this is the size that has to match the
    // back buffer.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 1600);
    EXPECT_EQ(client.bottom - client.top, 1200);
    EXPECT_EQ(C_Video::GetInstancePtr()->GetWidth(), 1600);
    EXPECT_EQ(C_Video::GetInstancePtr()->GetHeight(), 1200);
    // The running window counts as a copy of the game for a later start in this process.
    EXPECT_TRUE(FindTopLevelWindowByTitle("Vorodans: Ostrevan"));
    EXPECT_FALSE(FindTopLevelWindowByTitle("vorodans: ostrevan"));
}

TEST_F(MainWindowTest, DeviceFailureFallsBackToA1024By768PopUpOnce) {
    // The one forced failure is used up by the 1600 x 1200 attempt; the retry succeeds and the
    // fallback size is written back into the settings.
    C_Video::GetInstancePtr()->SetCreateFailuresForTesting(1);
    window = CreateMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(config->RESX, 1024);
    EXPECT_EQ(config->RESY, 768);
    EXPECT_EQ(C_Video::GetInstancePtr()->GetWidth(), 1024);
}

TEST_F(MainWindowTest, SecondDeviceFailureFailsTheStartUp) {
    // Two failures use up both the first attempt and the fallback.
    C_Video::GetInstancePtr()->SetCreateFailuresForTesting(2);
    EXPECT_EQ(CreateMainWindow(), nullptr);
}

TEST_F(MainWindowTest, OwnedWindowWithTheTitleIsNoRunningCopy) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = "MainWindowTestClass";
    RegisterClassExA(&wc);
    HWND owner = CreateWindowExA(0, "MainWindowTestClass", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                 nullptr, nullptr, nullptr);
    // An overlapped window with a parent handle is owned, not a child. It is still top-level and
    // has the right title, so its owner is what must rule it out.
    HWND owned = CreateWindowExA(0, "MainWindowTestClass", "Vorodans: Ostrevan", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                 owner, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(FindTopLevelWindowByTitle("Vorodans: Ostrevan"));
    DestroyWindow(owned);
    DestroyWindow(owner);
}

TEST_F(MainWindowTest, CleanerDiscardsQueuedInputUpToAPaint) {
    EXPECT_EQ(MessageBufferCleaner(), FALSE);
    PostMessageA(nullptr, WM_KEYDOWN, 'A', 0);
    PostMessageA(nullptr, WM_PAINT, 0, 0);
    PostMessageA(nullptr, WM_LBUTTONDOWN, 0, 0);
    // The key press and the paint are gone; the click was posted after the paint and must survive.
    EXPECT_EQ(MessageBufferCleaner(), TRUE);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
}

}  // namespace
