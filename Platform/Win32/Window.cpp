// Window classes and windows. A window is our record (HWND points at it) plus an SDL window
// when video runs; without one it is virtual and only posted messages reach it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Internal.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

// The parts of a WNDCLASSEXA that are kept; each window copies them when it is created.
struct WindowClass {
    WNDPROC proc;
    UINT style;
};

std::map<std::string, WindowClass> g_classes;
std::vector<HWND> g_windows;  // top-level windows in creation order
HWND__ g_desktop;
HWND g_focus = nullptr;

// The name under which an SDL window carries its HWND: CreateWindowExA stores it and
// WindowFromSdlId reads it back.
constexpr const char* kHwndKey = "hwnd";

// The one place the SDL window flags are chosen. Windows start hidden until ShowWindow.
// With a display every window can carry the OpenGL device (Platform/D3D9/GL); headless runs
// draw off-screen and need no GL window.
Uint32 SdlWindowFlags(DWORD style, DWORD exStyle) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!Platform::IsHeadless()) flags |= SDL_WINDOW_OPENGL;
    // Topmost counts only for a popup. WS_OVERLAPPEDWINDOW is several bits, so the whole mask is
    // compared: a style with just some of them gets a window that cannot be resized.
    if (style & WS_POPUP) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    } else if ((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    return flags;
}

// Compares the pointer with the list and never reads through it, so a handle already destroyed can
// be tested too. The desktop record is not in the list and does not count as a window.
bool IsWindow(HWND hwnd) { return hwnd && std::find(g_windows.begin(), g_windows.end(), hwnd) != g_windows.end(); }

}  // namespace

bool Platform::detail::IsLiveWindow(HWND hwnd) { return IsWindow(hwnd); }

HWND Platform::detail::WindowFromSdlId(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    return window ? static_cast<HWND>(SDL_GetWindowData(window, kHwndKey)) : nullptr;
}

HWND Platform::detail::FocusWindow() { return g_focus; }

// A handle that is not a live window clears the focus instead of leaving the old one.
void Platform::detail::SetFocusWindow(HWND hwnd) { g_focus = IsWindow(hwnd) ? hwnd : nullptr; }

void Platform::detail::WindowResized(HWND hwnd, int width, int height) {
    if (!IsWindow(hwnd)) return;
    hwnd->width = width;
    hwnd->height = height;
}

WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        std::fprintf(stderr, "Platform: RegisterClassExA without a class name or window procedure\n");
        return 0;
    }
    // The first registration of a name stays; a repeat changes nothing and answers 0.
    if (!g_classes.try_emplace(wc->lpszClassName, WindowClass{wc->lpfnWndProc, wc->style}).second) return 0;
    // The count after the insert serves as the atom: 1 for the first class, 2 for the second,
    // leaving 0 to mean failure.
    return static_cast<WORD>(g_classes.size());
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU, HINSTANCE, void*) {
    const auto cls = className ? g_classes.find(className) : g_classes.end();
    if (cls == g_classes.end()) {
        std::fprintf(stderr, "Platform: CreateWindowExA of an unregistered class \"%s\"\n", className ? className : "");
        return nullptr;
    }
    auto* hwnd = new HWND__;
    hwnd->className = cls->first;
    hwnd->proc = cls->second.proc;
    hwnd->classStyle = cls->second.style;
    hwnd->title = windowName ? windowName : "";
    hwnd->owner = IsWindow(parent) ? parent : nullptr;
    hwnd->x = x;
    hwnd->y = y;
    // A size of 0 or less becomes 1, in the record as well as in the SDL window.
    hwnd->width = std::max(width, 1);
    hwnd->height = std::max(height, 1);
    if (Platform::detail::EnsureVideo()) {
        // The record keeps the title in Windows-1252, while SDL expects UTF-8.
        hwnd->sdl = SDL_CreateWindow(Platform::Windows1252ToUtf8(hwnd->title).c_str(), x, y, hwnd->width,
                                     hwnd->height, SdlWindowFlags(style, exStyle));
        if (hwnd->sdl)
            SDL_SetWindowData(hwnd->sdl, kHwndKey, hwnd);
        else
            std::fprintf(stderr, "Platform: SDL_CreateWindow failed (%s); the window is virtual\n", SDL_GetError());
    }
    // Listed before WM_CREATE is sent, because the procedure may already use the handle and the
    // calls here refuse one that is not in the list. DestroyWindow below needs the entry as well.
    g_windows.push_back(hwnd);
    // An answer of -1 refuses the creation; the window then also gets WM_DESTROY. lParam is 0, so
    // a procedure finds no creation data there.
    if (hwnd->proc(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // The procedure runs while the window is still listed and whole, so it can still use the
    // handle.
    hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    if (!IsWindow(hwnd)) return TRUE;  // the procedure destroyed it already
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), hwnd));
    // Windows owned by this one live on without an owner; otherwise GW_OWNER would hand out a
    // deleted record.
    for (HWND w : g_windows)
        if (w->owner == hwnd) w->owner = nullptr;
    if (g_focus == hwnd) g_focus = nullptr;
    // Queued messages hold the HWND, so they must go before the record is deleted.
    Platform::detail::DropMessagesFor(hwnd);
    if (hwnd->sdl) SDL_DestroyWindow(hwnd->sdl);
    delete hwnd;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    if (!IsWindow(hwnd)) return FALSE;
    // The result is the earlier visibility, not success: FALSE also comes back when a hidden
    // window is shown.
    const BOOL wasVisible = hwnd->visible ? TRUE : FALSE;
    hwnd->visible = cmdShow != SW_HIDE;
    if (hwnd->sdl) {
        if (hwnd->visible) {
            SDL_ShowWindow(hwnd->sdl);
            SDL_RaiseWindow(hwnd->sdl);
        } else {
            SDL_HideWindow(hwnd->sdl);
        }
    }
    // Showing activates the window, as on Windows; the focus events of a real display follow.
    if (hwnd->visible)
        g_focus = hwnd;
    else if (g_focus == hwnd)
        g_focus = nullptr;
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd) ? TRUE : FALSE; }

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd)) return FALSE;
    hwnd->title = text ? text : "";
    if (hwnd->sdl) SDL_SetWindowTitle(hwnd->sdl, Platform::Windows1252ToUtf8(hwnd->title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = '\0';
    if (!IsWindow(hwnd)) return 0;
    // maxCount includes the terminator: a title of 10 characters with maxCount 5 copies 4 and
    // returns 4.
    const int n = std::min(static_cast<int>(hwnd->title.size()), maxCount - 1);
    std::memcpy(buffer, hwnd->title.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!IsWindow(hwnd) || !rect) return FALSE;
    int w = hwnd->width, h = hwnd->height;
    // SDL's own size wins over the recorded one when there is an SDL window.
    if (hwnd->sdl) SDL_GetWindowSize(hwnd->sdl, &w, &h);
    *rect = {0, 0, w, h};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    // The flags switch parts off: 0 moves and sizes, while SWP_NOMOVE with SWP_NOSIZE changes
    // nothing and still answers TRUE.
    if (!(flags & SWP_NOMOVE)) {
        hwnd->x = x;
        hwnd->y = y;
        if (hwnd->sdl) SDL_SetWindowPosition(hwnd->sdl, x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        hwnd->width = std::max(cx, 1);
        hwnd->height = std::max(cy, 1);
        if (hwnd->sdl) SDL_SetWindowSize(hwnd->sdl, hwnd->width, hwnd->height);
    }
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    if (!IsWindow(hwnd) || !pt) return FALSE;
    int x = hwnd->x, y = hwnd->y;
    if (hwnd->sdl) SDL_GetWindowPosition(hwnd->sdl, &x, &y);
    // The point is shifted in place: with the window at (100, 50), (10, 20) becomes (110, 70).
    pt->x += x;
    pt->y += y;
    return TRUE;
}

HWND GetDesktopWindow() { return &g_desktop; }

HWND GetWindow(HWND hwnd, UINT cmd) {
    // The desktop is handled before the search because it is never in g_windows. Its GW_CHILD is
    // the oldest window, and GW_HWNDNEXT goes on in creation order until null.
    if (hwnd == &g_desktop) return cmd == GW_CHILD && !g_windows.empty() ? g_windows.front() : nullptr;
    const auto it = std::find(g_windows.begin(), g_windows.end(), hwnd);
    if (!hwnd || it == g_windows.end()) return nullptr;
    switch (cmd) {
    case GW_HWNDNEXT:
        return std::next(it) == g_windows.end() ? nullptr : *std::next(it);
    case GW_OWNER:
        return hwnd->owner;
    default:
        return nullptr;  // our windows have no children
    }
}

HWND GetFocus() { return g_focus; }

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_CLOSE:
        // Closing destroys by default, so a procedure that wants to keep its window must handle
        // WM_CLOSE without passing it on here.
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close through its system command, as on Windows.
        if (wParam == VK_F4) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command, so 0xF063 still matches SC_CLOSE
        // (0xF060). WM_CLOSE is posted, so the window is not destroyed in the middle of this
        // message.
        if ((wParam & 0xFFF0) == SC_CLOSE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Calls the procedure directly, bypassing the queue, and returns its answer. A 0 may also mean
    // that the window is gone.
    return IsWindow(hwnd) ? hwnd->proc(hwnd, msg, wParam, lParam) : 0;
}
