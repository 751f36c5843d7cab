/*
 * Wraps the video singleton in begin, end and present steps guarded by one flag, so a call out of
 * turn returns false without touching the device.
 */
#include "Engine/Render/Frame.h"

#include "Engine/Render/Video.h"

namespace {
bool g_frameOpen = false;
}

bool BeginFrame() {
    if (g_frameOpen) return false;
    C_Video* video = C_Video::GetInstancePtr();
    video->Clear(0xFF000000u);
    video->BeginScene();
    g_frameOpen = true;
    return true;
}

bool EndFrame() {
    if (!g_frameOpen) return false;
    C_Video* video = C_Video::GetInstancePtr();
    video->EndScene();
    // The scene has to be ended before Present, and the flag is already down when Present runs.
    g_frameOpen = false;
    video->Present();
    return true;
}

bool EndFrameScene() {
    if (!g_frameOpen) return false;
    C_Video::GetInstancePtr()->EndScene();
    g_frameOpen = false;
    return true;
}

bool PresentFrame() {
    if (g_frameOpen) return false;
    C_Video::GetInstancePtr()->Present();
    return true;
}

bool IsFrameOpen() { return g_frameOpen; }
