// The campaign interface manager. Least body until the campaign interface lands: the window
// procedure hands it every message while a campaign runs; the mode changes create it, set it up,
// close its window and delete it.
#pragma once

#include "Platform/Win32/Win32.h"

class MANInterfaceManager {
public:
    static MANInterfaceManager* GetInstancePtr();
    static bool IsCreated();
    static void ReleaseInstance();

    // Answers whether the interface used the message; the window procedure goes on either way.
    bool MessageHandler(HWND /*hwnd*/, UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
    void Init() { ++m_inits; }
    // The second initialisation, once the campaign scene is back.
    void InitSecondStage() { ++m_secondInits; }
    void CloseCurrentWindow(int /*how*/) { ++m_closes; }

    int GetInitCount() const { return m_inits; }
    int GetSecondInitCount() const { return m_secondInits; }
    int GetCloseCount() const { return m_closes; }

private:
    int m_inits = 0;
    int m_secondInits = 0;
    int m_closes = 0;
};
