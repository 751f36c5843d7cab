// The one graphics device object. This is the least body the shell needs until the renderer
// lands: it records the requested mode and answers the device queries the settings use.
#pragma once

#include "Platform/Win32/Win32.h"

class C_Video {
public:
    static C_Video* GetInstancePtr();
    static void Release();

    // Device request in the order the main window passes it.
    bool CreateDevice(HWND window, BYTE adapter, int width, int height, BYTE bpp, bool windowed, bool alwaysOne,
                      BYTE multisample, int anisotropy, bool waitRetrace);
    bool ChangeDisplayMode(int width, int height, int refreshRate, int surfaceFormat, int multisample);
    void ResetRenderStates() {}
    bool SaveScreenshot(const char* prefix);

    // Number of anisotropy levels the device offers (levels 0 .. count - 1).
    int GetMaxAnisotropy() const { return m_maxAnisotropy; }
    void SetMaxAnisotropyForTesting(int count) { m_maxAnisotropy = count; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsCreated() const { return m_created; }
    HWND GetWindow() const { return m_window; }

    // Makes the next CreateDevice fail (tests of the start-up fallback).
    void SetCreateFailuresForTesting(int count) { m_failCreates = count; }

private:
    HWND m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_windowed = true;
    bool m_created = false;
    int m_maxAnisotropy = 17;
    int m_failCreates = 0;
};
