// Cursors over SDL: animated cursor files become one SDL colour cursor per frame, made when the
// cursor is first shown with video up. The image is handed to SDL only while a game window has the
// pointer, so the desktop's own cursor is never replaced from outside the window.
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Win32/AniCursor.h"
#include "Platform/Win32/Internal.h"

namespace {

struct CursorObject {
    bool arrow = false;
    Platform::AniCursor ani;
    std::vector<SDL_Cursor*> sdl;  // per frame; null until made (or when it could not be)
    std::vector<bool> tried;
};

// The state lives in one function-local object: the game's cursor manager is built during static
// initialisation and destroyed at exit, so no namespace-scope object of this file may be needed
// before it is built or after it is gone.
struct CursorState {
    CursorObject arrow{true, {}, {nullptr}, {false}};
    std::set<CursorObject*> live;
    std::string loadReason;
    std::string creationReason;
};
CursorState& State() {
    static CursorState state;
    return state;
}

CursorObject* g_current = nullptr;
DWORD g_currentSince = 0;
unsigned g_currentFrame = 0;
SDL_Cursor* g_applied = nullptr;
bool g_imageHidden = false;
Platform::CursorLoadFailure g_loadFailure = Platform::CursorLoadFailure::None;
bool g_creationFailed = false;
bool g_creationWarned = false;

CursorObject* Live(HCURSOR cursor) {
    auto* object = static_cast<CursorObject*>(cursor);
    if (object == &State().arrow) return object;
    return State().live.count(object) ? object : nullptr;
}

// The SDL cursor of one frame, made on first need; null when SDL cannot make it.
SDL_Cursor* FrameCursor(CursorObject& object, unsigned frame) {
    if (frame >= object.sdl.size()) return nullptr;
    if (object.tried[frame] || !Platform::detail::VideoUp()) return object.sdl[frame];
    object.tried[frame] = true;
    if (object.arrow) {
        object.sdl[frame] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    } else {
        Platform::AniFrame& image = object.ani.frames[frame];
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            object.sdl[frame] = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
            SDL_FreeSurface(surface);
        }
    }
    if (!object.sdl[frame] && !g_creationFailed) {
        g_creationFailed = true;
        State().creationReason = SDL_GetError();
    }
    return object.sdl[frame];
}

// Hands the image to SDL when a game window has the pointer.
void Apply(SDL_Cursor* image) {
    if (!Platform::detail::VideoUp() || !SDL_GetMouseFocus()) return;
    if (!image) image = SDL_GetDefaultCursor();
    if (image && image != g_applied) {
        SDL_SetCursor(image);
        g_applied = image;
    }
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE, const char* name) { return name == IDC_ARROW ? &State().arrow : nullptr; }

HCURSOR LoadCursorFromFileA(const char* fileName) {
    g_loadFailure = Platform::CursorLoadFailure::Missing;
    State().loadReason = "the file cannot be opened";
    if (!fileName) return nullptr;
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return nullptr;
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (bytes.size() > Platform::kAniMaxFileSize) break;  // refused below without reading on
    }
    auto object = std::make_unique<CursorObject>();
    std::string reason;
    if (!Platform::ParseAniCursor(bytes.data(), bytes.size(), &object->ani, &reason)) {
        g_loadFailure = Platform::CursorLoadFailure::Refused;
        State().loadReason = reason;
        return nullptr;
    }
    object->sdl.assign(object->ani.frames.size(), nullptr);
    object->tried.assign(object->ani.frames.size(), false);
    g_loadFailure = Platform::CursorLoadFailure::None;
    State().loadReason.clear();
    CursorObject* made = object.release();
    State().live.insert(made);
    return made;
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorObject* previous = g_current;
    CursorObject* object = Live(cursor);
    if (object != g_current) {
        g_current = object;
        g_currentSince = timeGetTime();
    }
    g_currentFrame = 0;
    if (!object) {
        // Windows shows no image for a null cursor; ShowCursor's count is left alone.
        if (Platform::detail::VideoUp() && SDL_GetMouseFocus()) {
            SDL_ShowCursor(SDL_DISABLE);
            g_imageHidden = true;
        }
        return previous;
    }
    if (!object->arrow) g_currentFrame = object->ani.FrameAt(timeGetTime() - g_currentSince);
    SDL_Cursor* image = FrameCursor(*object, g_currentFrame);
    if (g_imageHidden) {
        g_imageHidden = false;
        if (Platform::detail::VideoUp()) SDL_ShowCursor(Platform::detail::CursorCountShows() ? SDL_ENABLE : SDL_DISABLE);
    }
    // A frame SDL could not make leaves the image as it was, rather than flashing the arrow.
    if (image || object->arrow) Apply(image);
    return previous;
}

HCURSOR GetCursor() { return g_current; }

BOOL DestroyCursor(HCURSOR cursor) {
    CursorObject* object = Live(cursor);
    if (!object || object->arrow) return FALSE;
    if (g_current == object) {
        g_current = nullptr;
        if (Platform::detail::VideoUp()) SDL_SetCursor(SDL_GetDefaultCursor());
    }
    // After the video has shut down at exit SDL has freed its cursors itself.
    for (SDL_Cursor*& image : object->sdl) {
        if (!image) continue;
        if (image == g_applied) g_applied = nullptr;
        if (Platform::detail::VideoUp()) SDL_FreeCursor(image);
    }
    State().live.erase(object);
    delete object;
    return TRUE;
}

Platform::CursorLoadFailure Platform::LastCursorLoadFailure(const char** reason) {
    if (reason) *reason = State().loadReason.c_str();
    return g_loadFailure;
}

bool Platform::detail::CursorImageHidden() { return g_imageHidden; }

bool Platform::TakeCursorCreationWarning(const char** reason) {
    if (!g_creationFailed || g_creationWarned) return false;
    g_creationWarned = true;
    if (reason) *reason = State().creationReason.c_str();
    return true;
}

unsigned Platform::GetCursorFrameForTesting() { return g_currentFrame; }
