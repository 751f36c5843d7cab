// 10,000 small textured quads a frame on Mesa (no display, EGL surfaceless), 1024x768:
// - "layer": the frame through C_Video on the OpenGL device, per quad SetTexture, a few render
//   and stage states through the cached setters and a DrawPrimitive of 4 pre-transformed
//   vertices from a shared vertex buffer; BeginFrame, EndFrameScene, PresentFrame; an event
//   query waited on with a flush ends the frame so the GPU work is inside the time;
// - "uncached": the same with the state cache bypassed;
// - "direct": the same frame issued here with plain GL 3.3 calls on a context of our own (one
//   program, one VAO/VBO, one texture, glDrawArrays per quad, glFinish) - the limit.
// All three run in every iteration so that load from other processes hits them alike.
// GL calls per draw: the back end's Platform::GLCallCounter for the layer, our own count for
// the direct frame.
#include <benchmark/benchmark.h>

// Must come before glcorearb.h: with it the header declares the GL functions themselves and not
// only their pointer types, so the direct frame can call them by name.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kQuads = 10000;
constexpr float kQuadSize = 8.0f;
constexpr int kTextureSize = 8;

// Both scenes upload this struct byte for byte, so its layout is bound to kFvf and to the
// attribute offsets in DirectScene::Open: position at 0, colour at 16, texture coordinates at 20,
// 28 bytes in all. A field moved or added here has to be matched in both places.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The input both scenes share. The fixed seed gives the same quads and texels in each run, so
// differences in time do not come from the picture.
struct Content {
    std::vector<Vertex> strips;  // four vertices a quad
    std::vector<std::uint32_t> texels = std::vector<std::uint32_t>(kTextureSize * kTextureSize);

    Content()
    {
        std::mt19937 rng(20261213);
        // The top bit keeps the texel's alpha at 128 or more. With the vertex alpha of at least
        // 192 below, the blended alpha never drops under about 0.38, so no quad is invisible.
        for (auto& t : texels) t = rng() | 0x80000000u;
        // The range stops one quad short of the edge: x stays below 1016, so the right side stays
        // within 1024 and no quad is clipped.
        std::uniform_real_distribution<float> px(0.0f, float(kWidth) - kQuadSize);
        std::uniform_real_distribution<float> py(0.0f, float(kHeight) - kQuadSize);
        strips.reserve(kQuads * 4);
        for (int q = 0; q < kQuads; ++q) {
            const float x = px(rng), y = py(rng), s = kQuadSize;
            const D3DCOLOR c = rng() | 0xC0000000u;
            // Strip order: top left, top right, bottom left, bottom right. The two triangles share
            // the middle two corners, which is why four vertices are enough for a quad.
            const Vertex v[4] = {{x, y, 0.5f, 1, c, 0, 0},
                                 {x + s, y, 0.5f, 1, c, 1, 0},
                                 {x, y + s, 0.5f, 1, c, 0, 1},
                                 {x + s, y + s, 0.5f, 1, c, 1, 1}};
            strips.insert(strips.end(), v, v + 4);
        }
    }
};

// The frame through the engine's device object.
struct LayerScene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DQuery9* fence = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    // Stops at the first failure and leaves what was already made in the members; Close tests each
    // pointer, so it has to be called after a failed Open too.
    bool Open(const Content& content)
    {
        if (!benchsupport::OpenGLVideo("DeviceDrawBench", kWidth, kHeight, &window, &video)) return false;
        // The device's own EGL context, so that the direct frame can hand the thread back to it.
        display = eglGetCurrentDisplay();
        context = eglGetCurrentContext();
        if (context == EGL_NO_CONTEXT) return false;

        if (!video->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))
            return false;
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
        // Copied row by row because Pitch is the driver's distance between rows in bytes and may
        // be more than the 32 bytes that 8 texels take.
        for (int y = 0; y < kTextureSize; ++y)
            std::copy_n(&content.texels[size_t(y) * kTextureSize], kTextureSize,
                        reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch));
        texture->UnlockRect(0);

        // 40,000 vertices of 28 bytes, 1,120,000 bytes in one buffer that is filled once and only
        // read while drawing.
        const UINT bytes = UINT(content.strips.size() * sizeof(Vertex));
        if (!video->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &buffer)) return false;
        void* data = nullptr;
        if (FAILED(buffer->Lock(0, 0, &data, 0))) return false;
        std::copy(content.strips.begin(), content.strips.end(), static_cast<Vertex*>(data));
        buffer->Unlock();
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        return true;
    }

    // The state cache goes back on first, since the last measured frame may have left it off. Then
    // the texture and the vertex buffer are unbound before their references are dropped, and the
    // device goes before the window it was made with.
    void Close()
    {
        if (video) {
            video->SetStateCacheEnabledForTesting(true);
            video->SetTexture(-1, nullptr);
            video->SetStreamSource(0, nullptr, 0, 0);
        }
        if (fence) fence->Release();
        if (buffer) buffer->Release();
        if (texture) texture->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    UINT BackBufferWidth() const { return video->GetPresentParameters().BackBufferWidth; }
    UINT BackBufferHeight() const { return video->GetPresentParameters().BackBufferHeight; }

    void Frame()
    {
        // The direct scene leaves its own context current, both after Open and after each frame.
        // Without this switch the device's GL calls would land in that context, where its objects
        // do not exist.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        // BeginScene resets the device states: what the frame keeps is set after it.
        BeginFrame();
        IDirect3DDevice9* d = video->GetDevice();
        // These five go straight to the device, once a frame. The setters in the loop below go
        // through C_Video and are repeated for each quad.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        video->SetFVF(kFvf);
        video->SetStreamSource(0, buffer, sizeof(Vertex), 0);
        // The values are the same for every quad, so from the second quad on the setters only
        // repeat what is already set. How much of that repetition reaches GL is what the cached
        // and uncached frames compare.
        for (int q = 0; q < kQuads; ++q) {
            video->SetTexture(0, texture);
            video->SetZEnable(false);
            video->SetAlphaBlend(true);
            video->SetCulling(false);
            video->SetTextureClamp(0, true);
            video->SetColorOp(0, D3DTOP_MODULATE);
            // Each quad starts four vertices after the last, so quad 3 draws vertices 12 to 15 as
            // two triangles.
            video->DrawPrimitive(D3DPT_TRIANGLESTRIP, UINT(q) * 4, 2);
        }
        EndFrameScene();
        PresentFrame();
        fence->Issue(D3DISSUE_END);
        fence->GetData(nullptr, 0, D3DGETDATA_FLUSH);
    }
};

// The same frame with plain GL: the limit.
struct DirectScene {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Zero until Open makes the object. The GL delete functions ignore the name zero, so Close can
    // run after an Open that stopped halfway.
    GLuint program = 0, vao = 0, vbo = 0, texture = 0, fbo = 0, color = 0, depth = 0;
    std::uint64_t calls = 0;  // GL calls of the frames drawn

    bool Open(const Content& content)
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return false;
        // The same display the device uses; it stays initialised while the device lives.
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        // Initialising a display that is already initialised does no harm and only returns the
        // version. For the same reason Close does not terminate the display: the device is still
        // using it.
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
        // EGL's default API is OpenGL ES. Without this call the next one would not create a
        // desktop GL core context.
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // No config is needed because this context never draws to an EGL surface; the frames go
        // into the framebuffer object made below.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return false;

        // Turns Direct3D's pre-transformed pixels into clip space. The half pixel is there because
        // Direct3D 9 has pixel centres at whole coordinates and GL at halves: x = 0 becomes 0.5 /
        // 1024 * 2 - 1, about -0.999. Depth goes from 0..1 to -1..1, so 0.5 becomes 0. The fourth
        // position component is not used. The colour is swizzled because a D3DCOLOR lies in memory
        // as blue, green, red, alpha.
        const char* vs = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
uniform vec2 size;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec2 p = (position.xy + vec2(0.5)) / size * 2.0 - 1.0;
    gl_Position = vec4(p.x, p.y, position.z * 2.0 - 1.0, 1.0);
    vColor = color.bgra;
    vUv = uv;
})";
        // Texel times vertex colour, the counterpart of D3DTOP_MODULATE in the layer's frame.
        const char* fs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D tex;
out vec4 colour;
void main() { colour = texture(tex, vUv) * vColor; })";
        program = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            const GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (!ok) return false;
            glAttachShader(program, s);
            // Only marks the shader for deletion while it is attached, so it goes away together
            // with the program.
            glDeleteShader(s);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        // glUniform calls act on the program in use, so it is bound first. The values then stay
        // with the program and Frame need not set them again.
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "size"), float(kWidth), float(kHeight));
        glUniform1i(glGetUniformLocation(program, "tex"), 0);

        glGenVertexArrays(1, &vao);
        // The vertex array records the attribute setup below together with the buffer bound at
        // each glVertexAttribPointer call. It has to be bound first, and afterwards Frame needs to
        // bind nothing else for its vertices.
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(content.strips.size() * sizeof(Vertex)), content.strips.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        // Normalised, so the bytes 0 to 255 reach the shader as 0.0 to 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));

        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL_BGRA with bytes is the memory order of D3DFMT_A8R8G8B8 on a little-endian machine, so
        // both scenes load the same texels without conversion.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     content.texels.data());
        // GL's default minifying filter expects mipmaps. With only level 0 loaded the texture
        // would be incomplete and would not sample properly, so the filter has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        // A context without a surface has no framebuffer of its own, so colour and depth-stencil
        // storage of the layer's size are made here.
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The delete calls act on the current context, so this one is made current first. It is then
    // unbound before it is destroyed, because EGL puts off destroying a context that is still
    // current. Does nothing if no context was created.
    void Close()
    {
        if (context == EGL_NO_CONTEXT) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        context = EGL_NO_CONTEXT;
    }

    void Frame()
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        for (int q = 0; q < kQuads; ++q) glDrawArrays(GL_TRIANGLE_STRIP, q * 4, 4);
        glFinish();
        // The twelve set-up calls above the loop, glFinish, and one draw per quad: 10,013 a frame,
        // or 1.0013 per draw. The EGL switch is not counted. The 13 is kept by hand and must
        // follow any change to the calls in this method.
        calls += 13 + kQuads;
    }
};

using benchsupport::Seconds;

// Each iteration draws one direct frame and two layer frames and adds up their times separately;
// the results are in the counters, as averages per frame or per draw.
void BM_TenThousandQuadsLayerVsDirectGL(benchmark::State& state)
{
    if (!Platform::IsHeadless()) {
        state.SkipWithError("needs the EGL surfaceless device (no display)");
        return;
    }
    const Content content;
    LayerScene layer;
    DirectScene direct;
    // The layer opens first, since it has to save the device's context before the direct scene
    // makes its own current. If it fails, the direct scene is never opened and its Close returns
    // at once.
    if (!layer.Open(content) || !direct.Open(content)) {
        direct.Close();
        layer.Close();
        state.SkipWithError("no OpenGL device");
        return;
    }
    double cachedTime = 0.0, uncachedTime = 0.0, directTime = 0.0;
    std::uint64_t cachedCalls = 0, uncachedCalls = 0;
    // Cached and uncached frames swap places every iteration so that neither always runs warm.
    const auto layerFrame = [&](bool cached) {
        // Switched before the clock starts, so the cost of the switch is in neither time.
        layer.video->SetStateCacheEnabledForTesting(cached);
        // The counter is a running total, so the frame's own calls are the difference around it.
        const std::uint64_t before = Platform::GLCallCounter::Get();
        const auto start = std::chrono::steady_clock::now();
        layer.Frame();
        (cached ? cachedTime : uncachedTime) += Seconds(start);
        (cached ? cachedCalls : uncachedCalls) += Platform::GLCallCounter::Get() - before;
    };
    bool cachedFirst = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        direct.Frame();
        directTime += Seconds(start);
        layerFrame(cachedFirst);
        layerFrame(!cachedFirst);
        cachedFirst = !cachedFirst;
    }
    // At least one, so that the averages below never divide by zero.
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double draws = frames * kQuads;
    state.counters["direct_frame_ms"] = directTime / frames * 1e3;
    state.counters["cached_frame_ms"] = cachedTime / frames * 1e3;
    state.counters["uncached_frame_ms"] = uncachedTime / frames * 1e3;
    state.counters["cached_vs_direct"] = directTime > 0.0 ? cachedTime / directTime : 0.0;
    state.counters["uncached_vs_cached"] = cachedTime > 0.0 ? uncachedTime / cachedTime : 0.0;
    state.counters["direct_gl_calls_per_draw"] = double(direct.calls) / draws;
    state.counters["cached_gl_calls_per_draw"] = double(cachedCalls) / draws;
    state.counters["uncached_gl_calls_per_draw"] = double(uncachedCalls) / draws;
    state.counters["gl_calls_vs_direct"] = direct.calls ? double(cachedCalls) / double(direct.calls) : 0.0;
    state.counters["back_buffer_w"] = layer.BackBufferWidth();
    state.counters["back_buffer_h"] = layer.BackBufferHeight();
    // The direct scene closes first, while the device that shares its display is still alive.
    direct.Close();
    layer.Close();
}

}  // namespace

// The time the library itself prints covers all three frames of an iteration.
BENCHMARK(BM_TenThousandQuadsLayerVsDirectGL)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
