/*
 * Makes an OpenGL 3.3 core context current, either on an SDL window or without any surface through
 * EGL, behind one Context interface. CreateContext tries the window first and falls back to EGL,
 * so callers see null only when both routes fail. Each class separates construction from Open, and
 * its destructor copes with an Open that stopped halfway. EGL contexts share one process-wide
 * display, whose user count decides when it is terminated.
 */
#include "Platform/D3D9/GL/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace Platform::gl {
namespace {

class EglContext final : public Context {
public:
    ~EglContext() override
    {
        if (display_ != EGL_NO_DISPLAY) {
            // Unbound first, because EGL defers destroying a context that is still current.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            // The surfaceless display is one per process, shared by every device.
            if (--s_displayUsers == 0) eglTerminate(display_);
        }
    }

    bool Open()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return Fail("no eglGetPlatformDisplayEXT");
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) return Fail("no surfaceless display");
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            // Clearing display_ makes the destructor skip its cleanup, which would otherwise lower
            // a count this object has not raised yet.
            display_ = EGL_NO_DISPLAY;
            return Fail("eglInitialize failed");
        }
        ++s_displayUsers;
        // Must precede eglCreateContext: EGL's default API is OpenGL ES, not desktop OpenGL.
        if (!eglBindAPI(EGL_OPENGL_API)) return Fail("eglBindAPI(OpenGL) failed");
        const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                  EGL_NONE};
        // No config: surfaceless rendering goes to framebuffer objects only.
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
        if (context_ == EGL_NO_CONTEXT) return Fail("eglCreateContext(3.3 core) failed");
        return MakeCurrent() || Fail("eglMakeCurrent failed");
    }

    bool MakeCurrent() override
    {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    void Swap() override {}
    bool WindowSize(int*, int*) override { return false; }
    const char* Kind() const override { return "EGL surfaceless"; }

private:
    static bool Fail(const char* what)
    {
        std::fprintf(stderr, "OpenGL device: %s (EGL error 0x%04X)\n", what, static_cast<unsigned>(eglGetError()));
        return false;
    }

    static inline int s_displayUsers = 0;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

class SdlContext final : public Context {
public:
    explicit SdlContext(SDL_Window* window) : window_(window) {}
    ~SdlContext() override
    {
        if (context_) SDL_GL_DeleteContext(context_);
    }

    bool Open()
    {
        // A window created without the OpenGL flag is turned down silently, and CreateContext goes
        // on to the surfaceless route.
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL)) return false;
        // SDL applies these attributes to the next context it creates, so they have to be set
        // beforehand.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            std::fprintf(stderr, "OpenGL device: SDL_GL_CreateContext failed: %s\n", SDL_GetError());
            return false;
        }
        return MakeCurrent();
    }

    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void Swap() override { SDL_GL_SwapWindow(window_); }
    bool WindowSize(int* width, int* height) override
    {
        // Gives pixels, which can exceed the window's logical size on high-DPI displays.
        SDL_GL_GetDrawableSize(window_, width, height);
        return true;
    }
    const char* Kind() const override { return "SDL window"; }

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<Context> CreateContext(SDL_Window* window)
{
    if (window) {
        auto sdl = std::make_unique<SdlContext>(window);
        // On failure sdl goes out of scope with this block, deleting any context it made before
        // EGL is tried.
        if (sdl->Open()) return sdl;
    }
    auto egl = std::make_unique<EglContext>();
    if (egl->Open()) return egl;
    return nullptr;
}

}  // namespace Platform::gl
