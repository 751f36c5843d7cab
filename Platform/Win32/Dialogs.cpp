// Message boxes, debug output and the COM start-up the game calls.
#include <cstdio>
#include <cstdlib>

#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Internal.h"

// Returns IDOK on every path, whatever buttons type asks for, so no caller can learn a choice from
// it. The text goes to stderr when headless, when ZRHAB_NO_MESSAGEBOX is set, even to an empty
// value, or when SDL cannot show the box.
int MessageBoxA(HWND hwnd, const char* text, const char* caption, UINT type) {
    text = text ? text : "";
    caption = caption ? caption : "";
    if (!Platform::IsHeadless() && !std::getenv("ZRHAB_NO_MESSAGEBOX")) {
        const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        SDL_Window* parent = Platform::detail::IsLiveWindow(hwnd) ? hwnd->sdl : nullptr;
        if (SDL_ShowSimpleMessageBox(flags, Platform::Windows1252ToUtf8(caption).c_str(),
                                     Platform::Windows1252ToUtf8(text).c_str(), parent) == 0)
            return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

void OutputDebugStringA(const char* text) {
    if (text) std::fputs(text, stderr);
}

// Zero is S_OK; no state is kept.
long CoInitialize(void*) { return 0; }

void CoUninitialize() {}
