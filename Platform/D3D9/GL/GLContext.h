// The GL context a device draws with: EGL on Mesa's surfaceless platform without a display, an
// SDL GL context on the device window with one. Either way the device renders into its own
// framebuffer objects; only Present touches the window's default framebuffer.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <memory>
#include <string>

struct SDL_Window;

namespace Platform::gl {

class Context {
public:
    virtual ~Context() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the window's default framebuffer (no-op without a window).
    virtual void Swap() = 0;
    // The window drawable size, or false when there is no window.
    virtual bool WindowSize(int* width, int* height) = 0;
    virtual const char* Kind() const = 0;
};

// Surfaceless EGL when window is null or the SDL context cannot be made; null on failure (logged).
std::unique_ptr<Context> CreateContext(SDL_Window* window);

}  // namespace Platform::gl
