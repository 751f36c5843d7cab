// When SDL video starts, and whether a display exists at all.
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "Platform/Win32/Internal.h"

namespace {

enum class VideoState { NotTried, Up, Failed };
VideoState g_video = VideoState::NotTried;

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

void ShutdownVideo() {
    SDL_Quit();
    g_video = VideoState::Failed;  // nothing restarts it while the process ends
}

}  // namespace

bool Platform::IsHeadless() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0)) return true;
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

bool Platform::detail::VideoUp() { return g_video == VideoState::Up; }

bool Platform::detail::EnsureVideo() {
    if (g_video != VideoState::NotTried) return g_video == VideoState::Up;
    // Without a display SDL would probe X11 and Wayland first and complain.
    if (IsHeadless() && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SIGINT and SIGTERM are the message queue's (a close request), never an SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Platform: SDL video unavailable (%s); windows are virtual\n", SDL_GetError());
        g_video = VideoState::Failed;
        return false;
    }
    g_video = VideoState::Up;
    std::atexit(ShutdownVideo);
    return true;
}
