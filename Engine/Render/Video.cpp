#include "Engine/Render/Video.h"

namespace {
C_Video* g_video = nullptr;
}

C_Video* C_Video::GetInstancePtr() {
    if (!g_video) g_video = new C_Video();
    return g_video;
}

void C_Video::Release() {
    delete g_video;
    g_video = nullptr;
}

bool C_Video::CreateDevice(HWND window, BYTE /*adapter*/, int width, int height, BYTE /*bpp*/, bool windowed,
                           bool /*alwaysOne*/, BYTE /*multisample*/, int /*anisotropy*/, bool /*waitRetrace*/) {
    if (m_failCreates > 0) {
        --m_failCreates;
        m_created = false;
        return false;
    }
    m_window = window;
    m_width = width;
    m_height = height;
    m_windowed = windowed;
    m_created = window != nullptr;
    return m_created;
}

bool C_Video::ChangeDisplayMode(int width, int height, int /*refreshRate*/, int /*surfaceFormat*/,
                                int /*multisample*/) {
    m_width = width;
    m_height = height;
    return true;
}

bool C_Video::SaveScreenshot(const char* /*prefix*/) { return false; }
