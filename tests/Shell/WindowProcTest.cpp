/*
 * Drives WndProc and LowLevelKeyboardProc by direct calls, with a null window handle, and checks
 * the state they leave behind. That state sits in process-wide objects such as the control, the
 * config, the timer and the battle. The fixture therefore resets what the tests share before and
 * after each one, and a test that sets a skip request or a debug action clears it itself.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/SceneManager.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Services/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/MainLoop.h"

namespace {

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGameTimer();
        ResetInputState();
        config->PRUEBAS = false;
        config->FULL_SCREEN = false;
        control->SetQuit(false);
        // The Escape test relies on starting in the menus: its first key press must not block the
        // battle's input.
        control->SetMode(APP_MODE_MENUS);
    }
    void TearDown() override {
        config->PRUEBAS = false;
        control->SetQuit(false);
        InitGameTimer();
    }

    static LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return WndProc(nullptr, msg, w, l); }

    C_Config* config = C_Config::GetInstancePtr();
    C_Control* control = C_Control::GetInstancePtr();
};

TEST_F(WindowProcTest, MouseMessagesFillTheMouseState) {
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MAKELPARAM(640, 480)), 0);
    EXPECT_EQ(GetMouseState().x, 640);
    EXPECT_EQ(GetMouseState().y, 480);
    // The wheel delta travels in the high word: -240 becomes 0xFF10, then 0xFF100000. The cast to
    // WORD keeps sign bits out of the rest of WPARAM, and the handler must read the word as
    // signed.
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-240)) << 16);
    EXPECT_EQ(GetMouseState().wheel, -240);
    Send(WM_RBUTTONDOWN);
    EXPECT_TRUE(GetMouseState().buttons[MOUSE_SLOT_SECONDARY].pressed);
    Send(WM_MBUTTONDBLCLK);
    EXPECT_TRUE(GetMouseState().buttons[MOUSE_SLOT_MIDDLE_DOUBLE].down);
    Send(WM_MBUTTONDOWN);
    Send(WM_MBUTTONUP);
    EXPECT_FALSE(GetMouseState().buttons[MOUSE_SLOT_MIDDLE].down);
    EXPECT_EQ(GetMouseState().buttons[MOUSE_SLOT_MIDDLE].heldTime, 0);
}

TEST_F(WindowProcTest, CloseOnlySetsTheQuitFlag) {
    EXPECT_EQ(Send(WM_CLOSE), 0);
    EXPECT_TRUE(control->GetQuit());
}

TEST_F(WindowProcTest, SystemCommandsAreSwallowedInWindowedMode) {
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_CLOSE), 0);
    // A zero result alone would not show that no WM_CLOSE was posted, so the queue is searched as
    // well.
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(WindowProcTest, EscapePausesAndResumesTheBattleOnly) {
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    // Resuming must bring this speed back, so it is set before the pause drops it to 0.
    SetGameSpeed(2.0f);
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(battle->IsInputBlocked());
    control->SetMode(APP_MODE_BATTLE);
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_TRUE(battle->IsInputBlocked());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(battle->IsInputBlocked());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
}

TEST_F(WindowProcTest, PresentationContextTurnsKeysAndClicksIntoSkipRequests) {
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    battle->ClearSkipRequest();
    SetTimeContext(TIME_CONTEXT_LOADING);
    Send(WM_KEYDOWN, 'A');
    EXPECT_FALSE(battle->GetSkipRequest());
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    Send(WM_LBUTTONDOWN);
    EXPECT_TRUE(battle->GetSkipRequest());
    // Cleared between the two inputs, or the click's request would hide a character that raised
    // none.
    battle->ClearSkipRequest();
    Send(WM_CHAR, 'x');
    EXPECT_TRUE(battle->GetSkipRequest());
    battle->ClearSkipRequest();
}

TEST_F(WindowProcTest, DebugCharactersNeedTestMode) {
    int runs = 0;
    int seenMode = -1;
    // The action holds references to this test's locals, so it has to be removed before they go
    // out of scope.
    SetDebugKeyAction('V', [&](int mode) {
        ++runs;
        seenMode = mode;
    });
    Send(WM_CHAR, 'v');
    EXPECT_EQ(runs, 0);
    config->PRUEBAS = true;
    control->SetMode(APP_MODE_BATTLE);
    Send(WM_CHAR, 'v');
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenMode, APP_MODE_BATTLE);
    EXPECT_FALSE(RunDebugKey('R', 0));
    SetDebugKeyAction('V', nullptr);
}

TEST_F(WindowProcTest, KeyboardHookSwallowsSystemSwitchKeys) {
    struct Case {
        DWORD vk;
        DWORD flags;
        LRESULT result;
    };
    // A result of 1 withholds the key from the system; Tab without Alt and Alt+A must pass with 0.
    const Case cases[] = {{VK_TAB, LLKHF_ALTDOWN, 1}, {VK_ESCAPE, LLKHF_ALTDOWN, 1}, {VK_LWIN, 0, 1},
                          {VK_RWIN, 0, 1},             {VK_TAB, 0, 0},             {'A', LLKHF_ALTDOWN, 0}};
    for (const Case& c : cases) {
        KBDLLHOOKSTRUCT event{c.vk, 0, c.flags, 0, 0};
        EXPECT_EQ(LowLevelKeyboardProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&event)), c.result) << c.vk;
    }
}

}  // namespace
