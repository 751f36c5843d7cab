// A fixture for the application control: a fake clock, a focused window, the configuration and
// the neighbours the control drives put back after each test.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Net/NetControl.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/RTSControl.h"
#include "Shell/GameCamera.h"
#include "Services/GameTimer.h"

namespace controltest {

// Inline, so all test files that include this header share one clock instead of each defining its
// own.
inline DWORD g_now = 0;
inline DWORD FakeNow() { return g_now; }

inline LRESULT QuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies only the GameConfig part of the configuration; what C_Config adds itself is not
        // in that copy, so the settings below are saved one by one.
        savedConfig = *static_cast<GameConfig*>(C_Config::GetInstancePtr());
        savedMusic = C_Config::GetInstancePtr()->MUSICA;
        savedSound = C_Config::GetInstancePtr()->SONIDO;
        savedVoices = C_Config::GetInstancePtr()->LOCUCIONES;
        savedTests = C_Config::GetInstancePtr()->PRUEBAS;
        savedNet = C_Config::GetInstancePtr()->NETCONNECT;
        savedInterface = C_Config::GetInstancePtr()->INTERFACE_MODE;
        savedVisor = C_Config::GetInstancePtr()->VISOR;
        C_Config::GetInstancePtr()->MUSICA = false;
        ResetNeighbours();
        // The source comes before InitGameTimer(), so the timer starts at the fake 100000.
        Platform::SetTimeSourceForTesting(&FakeNow);
        g_now = 100000;
        InitGameTimer();
        UpdateGameTimer();
        SetGameSpeed(1.0f);
        SetPausedGameSpeed(0.0f);
    }
    void TearDown() override {
        // The list may name a key twice or one already let go; setting it to up again changes
        // nothing.
        for (int vk : pressedKeys) Platform::SetKeyStateForTesting(vk, false);
        // Null unless the test called Focus().
        if (window) DestroyWindow(window);
        Platform::SetTimeSourceForTesting(nullptr);
        ResetNeighbours();
        C_Config* config = C_Config::GetInstancePtr();
        *static_cast<GameConfig*>(config) = savedConfig;
        config->MUSICA = savedMusic;
        config->SONIDO = savedSound;
        config->LOCUCIONES = savedVoices;
        config->PRUEBAS = savedTests;
        config->NETCONNECT = savedNet;
        config->INTERFACE_MODE = savedInterface;
        config->VISOR = savedVisor;
        SetGameSpeed(1.0f);
        SetPausedGameSpeed(0.0f);
    }

    // Runs before and after each test, so neither a test's start nor what it leaves behind depends
    // on its neighbours. The battle control and the camera are put back in place through their own
    // calls, while the first three instances are released.
    static void ResetNeighbours() {
        CNetControl::ReleaseInstance();
        CRTSInputHandler::ReleaseInstance();
        CRTSInterfaceHolder::ReleaseInstance();
        C_RTSControl::GetInstancePtr()->Release();
        C_RTSControl::GetInstancePtr()->SetEndMessageOver(false);
        CGameCamera::GetInstancePtr()->SetCurrentMode(0);
    }

    // A shown window holds the keyboard focus.
    void Focus() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &QuietProc;
        wc.lpszClassName = "ControlTestClass";
        // The class stays registered for the life of the process, so a second test's call fails.
        // The result is ignored because the window can use the class already there.
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "ControlTestClass", "control", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        ASSERT_EQ(GetFocus(), window);
    }
    void Key(int vk, bool down) {
        Platform::SetKeyStateForTesting(vk, down);
        // Remembered so that TearDown can let the key go even if the test does not.
        if (down) pressedKeys.push_back(vk);
    }
    // Moves the time without running a control frame, so the timer is updated here; Frame() leaves
    // that to Control().
    void Advance(DWORD ms) {
        g_now += ms;
        UpdateGameTimer();
    }
    void Frame(C_Control& control, DWORD ms) {
        g_now += ms;
        control.Control();
    }

    HWND window = nullptr;
    std::vector<int> pressedKeys;
    GameConfig savedConfig;
    // These starting values are overwritten in SetUp before TearDown reads them.
    bool savedMusic = true, savedSound = true, savedVoices = true, savedTests = false, savedNet = false;
    int savedInterface = 2, savedVisor = 0;
};

}  // namespace controltest
