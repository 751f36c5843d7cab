// The campaign interface manager. Least body until the campaign interface lands: the window
// procedure hands it every message while a campaign runs.
#pragma once

#include "Platform/Win32/Win32.h"

class MANInterfaceManager {
public:
    static MANInterfaceManager* GetInstancePtr();
    // Answers whether the interface used the message; the window procedure goes on either way.
    bool MessageHandler(HWND /*hwnd*/, UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
};
