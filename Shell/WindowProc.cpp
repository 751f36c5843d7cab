/*
 * Turns Win32 window messages into the program's input state and into calls on the control, the
 * battle and the menus. WndProc first picks a path by time context: loading and presentation go to
 * a reduced table, everything else to the full one, where the interface manager may see the
 * message before the switch does. Key presses and translated characters take separate routes, and
 * mouse messages update the shared mouse state. A close request sets the quit flag rather than
 * destroying the window here. The keyboard hook at the end works apart from this and swallows the
 * system's task-switching keys.
 */
#include <cctype>

#include "Audio/VideoPlayer.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Shell/GameStateMenu.h"
#include "Services/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/MainLoop.h"

namespace {

// A close request ends the program: the quit flag ends the main loop, and a full-screen video
// that holds the thread in its own loop (the intro) is ended at once through a quit message.
void RequestClose(UINT msg) {
    C_Control::GetInstancePtr()->SetQuit(true);
    if (msg == WM_CLOSE && CVideoPlayer::GetInstancePtr()->IsPlayingFullScreen()) PostQuitMessage(0);
}

// The position comes packed in one value, x in the low word and y in the high word: 0x00C80064
// stores x = 100 and y = 200.
void StorePosition(LPARAM lParam) {
    GetMouseState().x = LOWORD(static_cast<std::uintptr_t>(lParam));
    GetMouseState().y = HIWORD(static_cast<std::uintptr_t>(lParam));
}

bool IsRestrictedContext(int context) {
    return context == TIME_CONTEXT_LOADING || context == TIME_CONTEXT_PRESENTATION;
}

// Loading and the skippable presentation: a key or a left click asks the battle to skip.
LRESULT RestrictedTable(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int context) {
    switch (msg) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
        case WM_QUIT:
            // Returning 0 keeps DefWindowProcA from destroying the window on WM_CLOSE; the main
            // loop ends through the quit flag instead.
            RequestClose(msg);
            return 0;
        case WM_CREATE:
        case WM_MOVE:
        case WM_SIZE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYUP:
        case WM_SYSCOMMAND:
        case WM_SIZING:
            return 0;
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_SYSCHAR:
            // During loading the key is consumed without effect; only the presentation can be
            // skipped.
            if (context == TIME_CONTEXT_PRESENTATION) C_RTSControl::GetInstancePtr()->SetSkipRequest();
            return 0;
        case WM_MOUSEMOVE:
            StorePosition(lParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (context == TIME_CONTEXT_PRESENTATION) C_RTSControl::GetInstancePtr()->SetSkipRequest();
            // The click is still recorded as a normal press after the skip request, so its
            // matching release finds the button state in step.
            OnLeftButtonDown();
            return 0;
        case WM_LBUTTONUP:
            OnLeftButtonUp();
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void OnKeyDown(WPARAM key) {
    C_Control* control = C_Control::GetInstancePtr();
    const C_Config* config = C_Config::GetInstancePtr();
    if (control->GetMode() == APP_MODE_MENUS) {
        // This is the virtual key code, not a translated character: the A key gives 0x41 with or
        // without Shift. It is stored first because the menu is handed the typed text right after.
        // The translated character arrives separately through OnChar.
        StoreTypedCharacter(static_cast<BYTE>(key));
        CGameStateMenu::GetInstancePtr()->OnKeyPressed(GetTypedText());
    }
    switch (static_cast<int>(key)) {
        case VK_ESCAPE:
            if (control->GetMode() == APP_MODE_BATTLE) {
                C_RTSControl* battle = C_RTSControl::GetInstancePtr();
                // Escape works as a toggle in battle: blocked input is taken as the paused state
                // and resumes, otherwise the battle pauses.
                if (battle->IsInputBlocked()) {
                    battle->Resume();
                } else {
                    battle->Pause();
                }
            }
            break;
        case VK_F1:
            control->AdvanceHelpPage(config->PRUEBAS);
            break;
        case VK_F9:
            if (config->PRUEBAS) {
                // There may be no current scene manager, in which case the key does nothing.
                if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetWireframe(!scene->GetWireframe());
            }
            break;
        case VK_F12:
            C_Video::GetInstancePtr()->SaveScreenshot(kScreenshotPrefix);
            break;
        default:
            break;
    }
}

// Offers the character to one receiver only, in a fixed order: an active chat line, then an open
// menu screen, then the debug keys if PRUEBAS is set. The early returns keep text typed into the
// chat or a menu from also triggering debug keys.
void OnChar(WPARAM wParam) {
    C_Control* control = C_Control::GetInstancePtr();
    const BYTE c = static_cast<BYTE>(wParam);
    StoreTypedCharacter(c);
    if (control->IsChatInputActive()) {
        control->OnChatCharacter(GetTypedText());
        return;
    }
    CGameStateMenu* menu = CGameStateMenu::GetInstancePtr();
    if (menu->GetCurrentScreen()) {
        menu->OnChar(GetTypedText());
        return;
    }
    // toupper needs a value in the unsigned char range, which the BYTE guarantees; a negative char
    // would be undefined behaviour.
    if (C_Config::GetInstancePtr()->PRUEBAS) RunDebugKey(static_cast<char>(std::toupper(c)), control->GetMode());
}

}  // namespace

LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int context = GetTimeContext();
    const C_Config* config = C_Config::GetInstancePtr();
    // Has to come before both tables, since each answers WM_SYSCOMMAND with 0 and would lose the
    // close command. Other system commands, such as minimise or move, are dropped here in full
    // screen.
    if (msg == WM_SYSCOMMAND && config->FULL_SCREEN &&
        (context == TIME_CONTEXT_LOADING || context == TIME_CONTEXT_MENUS)) {
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) return DefWindowProcA(hwnd, msg, wParam, lParam);
        return 0;
    }
    if (IsRestrictedContext(context)) return RestrictedTable(hwnd, msg, wParam, lParam, context);

    C_Control* control = C_Control::GetInstancePtr();
    // The interface manager only gets a look at the message: its result is not used and the switch
    // below still runs. Once quitting has been asked for, it is no longer called.
    if (control->IsCampaignRunning() && !control->GetQuit()) {
        MANInterfaceManager::GetInstancePtr()->HandleWindowMessage(hwnd, msg, wParam, lParam);
    }
    T_MouseState& mouse = GetMouseState();
    switch (msg) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
        case WM_QUIT:
            RequestClose(msg);
            return 0;
        case WM_CREATE:
        case WM_MOVE:
        case WM_SIZE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYUP:
        case WM_SYSCHAR:
        case WM_SYSCOMMAND:
        case WM_SIZING:
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_CHAR:
            OnChar(wParam);
            return 0;
        case WM_MOUSEMOVE:
            StorePosition(lParam);
            return 0;
        case WM_LBUTTONDOWN:
        // In a window class with double-click support, the second press of a quick pair arrives as
        // a double click instead of a button-down, so it has to count as a press too.
        case WM_LBUTTONDBLCLK:
            OnLeftButtonDown();
            return 0;
        case WM_LBUTTONUP:
            OnLeftButtonUp();
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            OnRightButtonDown();
            return 0;
        case WM_RBUTTONUP:
            OnRightButtonUp();
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: {
            // A double click is recorded in a slot of its own, apart from the single press.
            T_MouseButtonState& slot = mouse.buttons[msg == WM_MBUTTONDOWN ? MOUSE_SLOT_MIDDLE : MOUSE_SLOT_MIDDLE_DOUBLE];
            slot.down = true;
            slot.pressed = true;
            slot.pressTime = GetLastRealTime();
            return 0;
        }
        case WM_MBUTTONUP:
            MouseButtonUp(MOUSE_SLOT_MIDDLE);
            return 0;
        case WM_MOUSEWHEEL:
            // The delta is signed, 120 for one notch away from the user and -120 for one towards
            // them. It replaces the stored value rather than adding to it.
            mouse.wheel = GET_WHEEL_DELTA_WPARAM(wParam);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Returning 1 stops the key from reaching the system: Ctrl+Esc, Alt+Tab, Alt+Esc and both Windows
// keys. Everything else, including calls whose code is not HC_ACTION, must go on to the next hook.
LRESULT LowLevelKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && lParam) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const bool alt = (event->flags & LLKHF_ALTDOWN) != 0;
        // The hook record carries a flag for Alt but none for Ctrl, so Ctrl is asked for
        // separately; the top bit, which makes the result negative, means the key is down.
        const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
        const int key = static_cast<int>(event->vkCode);
        if ((key == VK_ESCAPE && ctrl) || (key == VK_TAB && alt) || (key == VK_ESCAPE && alt) || key == VK_LWIN ||
            key == VK_RWIN) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
