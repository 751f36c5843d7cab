// A small Win32-shaped layer over SDL2 and POSIX: exactly the window, message queue, input,
// clock, thread and dialog calls the game makes, with the numeric constants the game uses.
// Nothing outside Platform/ includes SDL; game code includes this header instead.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ULONG = std::uint32_t;
using HANDLE = void*;
using HMODULE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HHOOK__;
using HHOOK = HHOOK__*;

// COM-style results, shared by the device, sound and file layers.
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
using LPTHREAD_START_ROUTINE = DWORD (*)(void*);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// The event record of the low-level keyboard hook.
struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    std::uintptr_t dwExtraInfo;
};
constexpr DWORD LLKHF_ALTDOWN = 0x20;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_SIZING = 0x0214;

constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;

// Mouse-message key flags (wParam of mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr int IDOK = 1;

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;

constexpr UINT SPI_GETMOUSESPEED = 0x0070;
constexpr UINT SPI_SETMOUSESPEED = 0x0071;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;

inline WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
inline SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<SHORT>(HIWORD(w)); }

// ---- Windows and the message queue -------------------------------------------------------
// One message queue for the process (the game has one UI thread). SDL events are turned into
// messages when the queue is polled; with no display, windows are virtual and only posted
// messages arrive.

WORD RegisterClassExA(const WNDCLASSEXA* wc);
// x, y, width, height are the outer size; the client area gets width x height on Linux.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* buffer, int maxCount);
BOOL GetClientRect(HWND hwnd, RECT* rect);
// Moves and sizes a window (cx, cy its client size on Linux); SWP_NOMOVE keeps the place and
// SWP_NOSIZE the size. The z-order argument is ignored.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
HWND GetDesktopWindow();
// Walks the process's own top-level windows (GW_CHILD of the desktop, then GW_HWNDNEXT);
// GW_OWNER gives the parent given at creation.
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetFocus();
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// ---- Input --------------------------------------------------------------------------------
SHORT GetAsyncKeyState(int vKey);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
// Cursors. LoadCursorFromFileA reads an animated (".ani") cursor from a file system path and keeps
// its frames; the system cursor is changed only while a game window has the pointer, and an
// animated cursor steps to the frame its rates give each time it is set again.
#define IDC_ARROW (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(32512)))
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);  // only IDC_ARROW
HCURSOR LoadCursorFromFileA(const char* fileName);
HCURSOR SetCursor(HCURSOR cursor);  // the previous cursor; null shows no image
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
// The single-byte code page of the game has no double-byte lead bytes.
BOOL IsDBCSLeadByte(BYTE c);

HHOOK SetWindowsHookExA(int idHook, HOOKPROC fn, HMODULE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int nCode, WPARAM wParam, LPARAM lParam);
HMODULE GetModuleHandleA(const char* name);

// The mouse speed setting (1..20). The game applies its own speed while it runs and restores
// the saved one at exit; on Linux the value is kept for the process and no desktop setting changes.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// ---- Clocks, threads, synchronisation -----------------------------------------------------
// Milliseconds of a monotonic clock, wrapping at 32 bits like the Windows multimedia timer.
DWORD timeGetTime();
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
void Sleep(DWORD ms);

HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* param,
                    DWORD flags, DWORD* threadId);
BOOL SetThreadPriority(HANDLE thread, int priority);
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
BOOL CloseHandle(HANDLE handle);
// The value the thread routine returned, or STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
[[noreturn]] void ExitProcess(UINT exitCode);

struct CRITICAL_SECTION {
    alignas(8) unsigned char storage[64];
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);

// ---- Dialogs, debugging, COM --------------------------------------------------------------
// An SDL box where a display exists; otherwise (or with ZRHAB_NO_MESSAGEBOX set) the caption
// and text go to stderr and the call answers IDOK at once.
int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT type);
void OutputDebugStringA(const char* text);
long CoInitialize(void* reserved);
void CoUninitialize();

// ---- Linux additions ----------------------------------------------------------------------
namespace Platform {

// True when the program runs without a display (no DISPLAY or WAYLAND_DISPLAY, or
// SDL_VIDEODRIVER=offscreen/dummy).
bool IsHeadless();

// A key held by input that comes from no keyboard (a scripted run): GetAsyncKeyState answers
// "down" for vk, and for its generic code, until it is released here.
void SetSyntheticKeyState(int vk, bool down);
// Whether the key (or, for a generic code, either side of it) went down since the previous call
// for that key: a press released before the key state was next looked at still counts once.
bool TakeKeyTap(int vk);

// Why the last LoadCursorFromFileA returned null: Missing (the file cannot be opened) or Refused
// (it is not a well-formed animated cursor; reason says why).
enum class CursorLoadFailure { None, Missing, Refused };
CursorLoadFailure LastCursorLoadFailure(const char** reason);  // reason: valid until the next load
// True once, with the reason, after the first system cursor that could not be made from a frame
// (no display, or a video driver without cursors); the cursor then keeps its previous image.
bool TakeCursorCreationWarning(const char** reason);
// The frame of the current cursor chosen by the last SetCursor (0 for the arrow or none).
unsigned GetCursorFrameForTesting();

// The single-instance guard: a lock file in the working directory, held by this process from
// AcquireInstanceLock until exit. IsInstanceLockHeldByOther answers whether another process
// holds the lock for that title.
bool AcquireInstanceLock(const char* title);
bool IsInstanceLockHeldByOther(const char* title);
void ReleaseInstanceLock();

// From now on SIGINT and SIGTERM close the main window (WM_CLOSE, sent when the message queue
// is next polled); a second signal ends the process at once. False when a handler cannot be set.
bool CloseOnTerminationSignals();

// Test hooks: replace the millisecond clock, make CreateThread fail, inject SDL-like input.
using TimeSource = DWORD (*)();
void SetTimeSourceForTesting(TimeSource source);  // null restores the real clock
void SetThreadCreationFailsForTesting(bool fails);
void ResetCloseSignalsForTesting();  // default handlers back, no signal pending

}  // namespace Platform
