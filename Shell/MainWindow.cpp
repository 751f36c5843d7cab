#include "Shell/MainWindow.h"

#include "Shell/VideoOutput.h"

#include <cstring>

#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/InstanceLock.h"
#include "Config/Config.h"
#include "Menus/Settings/SettingsVideo.h"
#include "Shell/Control.h"
#include "Services/Log.h"
#include "Services/MemManager.h"
#include "Shell/VideoOutput.h"

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
// The 32-bit surface format with alpha and 8 bits per channel.
constexpr int kSurfaceFormatA8R8G8B8 = 21;

bool CreateDeviceFor(HWND window, int width, int height) {
    const C_Config* config = C_Config::GetInstancePtr();
    // The device draws through OpenGL (on the window, or surfaceless without a display).
    Platform::RegisterOpenGLBackend();
    if (!C_Video::GetInstancePtr()->CreateDevice(window, static_cast<BYTE>(config->ADAPTER), width, height,
                                                 static_cast<BYTE>(config->BPP), !config->FULL_SCREEN, true,
                                                 static_cast<BYTE>(config->MULTISAMPLE), config->ANISOTROPICO,
                                                 config->WAIT_RETRACE))
        return false;
    // The device starts on its own ramp; the player's gamma goes on it at once.
    GameMenu::ApplyConfiguredGamma();
    return true;
}

HWND CreateWindowOfStyle(DWORD exStyle, DWORD style, int width, int height) {
    return CreateWindowExA(exStyle, kMainWindowTitle, kMainWindowTitle, style, 0, 0, width, height, nullptr, nullptr,
                           C_Control::GetInstancePtr()->GetInstance(), nullptr);
}

}  // namespace

bool FindTopLevelWindowByTitle(const char* title) {
    if (!title) return false;
    // Another copy of the game holds the instance lock; windows of this process are walked as well.
    if (Platform::IsInstanceLockHeldByOther(title)) return true;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetWindow(window, GW_OWNER)) continue;
        char text[256] = {};
        const int length = GetWindowTextA(window, text, sizeof text);
        if (length > 0 && std::strcmp(text, title) == 0) return true;
    }
    return false;
}

HWND CreateMainWindow() {
    if (FindTopLevelWindowByTitle(kMainWindowTitle)) {
        ZR_REPORT(LOG_LEVEL_ERROR, "CreateMainWindow", "Another copy of the game is running in this folder.");
        return nullptr;
    }
    if (!Platform::AcquireInstanceLock(kMainWindowTitle)) {
        ZR_REPORT(LOG_LEVEL_ERROR, "CreateMainWindow",
                  "Cannot take the lock file \"%s\" that keeps one copy per folder.",
                  Platform::InstanceLockFileName(kMainWindowTitle).c_str());
        return nullptr;
    }
    CoInitialize(nullptr);

    WNDCLASSEXA wc{};
    wc.cbSize = 48;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = C_Control::GetInstancePtr()->GetWindowProc();
    wc.hInstance = C_Control::GetInstancePtr()->GetInstance();
    wc.lpszClassName = kMainWindowTitle;
    RegisterClassExA(&wc);

    C_Config* config = C_Config::GetInstancePtr();
    HWND window = config->FULL_SCREEN ? CreateWindowOfStyle(WS_EX_TOPMOST, WS_POPUP, config->RESX, config->RESY)
                                      : CreateWindowOfStyle(0, WS_OVERLAPPEDWINDOW, config->RESX, config->RESY);
    if (!window) {
        ZR_REPORT(LOG_LEVEL_ERROR, "CreateMainWindow", "Failed to create the main window.");
        return nullptr;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CreateMainWindow", "Ventana creada correctamente.");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    if (!CreateDeviceFor(window, config->RESX, config->RESY)) {
        // One fallback: a 1024 x 768 top-most pop-up window, whatever the settings said.
        config->RESX = kDefaultWidth;
        config->RESY = kDefaultHeight;
        DestroyWindow(window);
        window = CreateWindowOfStyle(WS_EX_TOPMOST, WS_POPUP, kDefaultWidth, kDefaultHeight);
        if (!window || !CreateDeviceFor(window, kDefaultWidth, kDefaultHeight)) {
            ZR_REPORT(LOG_LEVEL_ERROR, "CreateMainWindow", "Failed to create the video device.");
            if (window) DestroyWindow(window);
            return nullptr;
        }
        ShowWindow(window, SW_SHOW);
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CreateMainWindow", "Sistema de video inicializado correctamente.");
    InstallVideoOutput();
    return window;
}

namespace {

// A windowed device draws a back buffer of its window's client size: the window takes the mode's
// size first, or the surface would keep the old size while the cameras measure the new one.
bool FitWindowToMode(C_Video* video, int width, int height) {
    HWND window = video->GetWindow();
    if (!window || !video->GetPresentParameters().Windowed) return false;
    RECT client{};
    if (!GetClientRect(window, &client)) return false;
    if (client.right - client.left == width && client.bottom - client.top == height) return false;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return true;
}

}  // namespace

bool SetNewDisplayMode(int width, int height) {
    CResourceManager* resources = GetResourceManager();
    C_Video* video = C_Video::GetInstancePtr();
    const int multisample = C_Config::GetInstancePtr()->MULTISAMPLE;
    const bool resized = width > 0 && height > 0 && FitWindowToMode(video, width, height);
    if (!resized && video->IsCurrentMode(width, height, multisample) && video->TestCooperativeLevel() == D3D_OK) {
        // Same mode: the reset would only drop and remake every device object (a 2048 shadow map
        // among them). What a new mode starts from still comes fresh.
        ZR_LOG(LOG_LEVEL_NORMAL, "SetNewDisplayMode", "Display mode %dx%d unchanged: no device reset", width, height);
        video->ResetRenderStates();
        if (resources) {
            resources->ReleaseBattleResources();
            resources->ReleaseSkybox();
            resources->LoadBattleResources(1, 1.0f);
        }
        return true;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "SetNewDisplayMode", "Display mode %dx%d, multisample %d, from %dx%d: device reset", width,
           height, multisample, video->GetWidth(), video->GetHeight());
    // Everything in the default pool goes before the reset, or the device refuses it. The scene's
    // go first, so that the resource manager's report of what is left does not list them.
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->ReleaseDeviceResources();
    if (resources) {
        resources->ReleaseBattleResources();
        resources->ReleaseDeviceResources();
    }
    const bool report = C_Log::GetInstancePtr()->GetThreshold() != 0;
    CTexture::ReportRemaining(report, false);
    S3D::TextFontManager::GetInstance()->OnLostDevice();
    CTexture::ReleaseDeviceResources();
    CTexture::ReportRemaining(report, false);
    LowFragMemManager::GetInstancePtr()->Compact();
    video->ChangeDisplayMode(width, height, 0, kSurfaceFormatA8R8G8B8, multisample);
    S3D::TextFontManager::GetInstance()->OnResetDevice();
    CTexture::RestoreDeviceResources();
    if (resources) resources->LoadBattleResources(1, 1.0f);
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->RestoreDeviceResources();
    if (resources) resources->RestoreDeviceResources();
    return true;
}

BOOL MessageBufferCleaner() {
    MSG msg{};
    BOOL result = FALSE;
    for (;;) {
        result = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (!result) break;
        if (msg.message == WM_PAINT && msg.wParam == 0 && msg.lParam == 0) break;
    }
    return result;
}
