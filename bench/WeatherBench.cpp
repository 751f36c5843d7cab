// 20,000 raindrops and 20,000 snowflakes a frame.
// - Update: one frame of both systems (wrap and move every particle, write its two registers),
//   against the same work written here over structures of arrays. Headless, no device.
// - Draw, on Mesa (EGL surfaceless, 1024x768): both systems through the particle quad renderer
//   (constants uploaded 100 particles at a time, one draw each: 400 draws), against one instanced
//   draw per system issued here with plain GL 3.3 from per-instance buffers of the same particles.
// Both halves run in every iteration so that load from other processes hits them alike.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"
#include "../tools/MediaGen/WeatherTextures.h"

namespace {

namespace fs = std::filesystem;
using namespace lwParticle;
using benchsupport::Seconds;

constexpr unsigned kParticles = 20000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kNow = 100000.0f;
constexpr float kFrameMs = 33.0f;
// A water level far below every particle, so the tests against the water run each frame but remove
// nothing.
constexpr float kNoWater = -1e9f;

// The axes are unit length and at right angles: direction · up = -0.6 * 0.8 + 0.8 * 0.6 = 0. The
// systems, the arrays and the drawn scene all start from this one view, 20 units up and looking
// down ahead.
WeatherCamera BenchCamera() {
    WeatherCamera c;
    c.position = {0.0f, 20.0f, 0.0f};
    c.direction = {0.0f, -0.6f, 0.8f};
    c.right = {1.0f, 0.0f, 0.0f};
    c.up = {0.0f, 0.8f, 0.6f};
    c.fovX = 1.2f;
    c.nearPlane = 1.0f;
    return c;
}

// Both systems filled to 20,000 live particles that neither die nor are born while measured: the
// clock stands at kNow and each frame starts 33 ms after the last update, so every particle moves
// a frame's worth; the rates are 0.
struct Systems {
    std::unique_ptr<CLWPSRain> rain;
    std::unique_ptr<CLWPSSnow> snow;

    // Seeds the generators first, so that every run emits the same particles, and emits them
    // directly instead of waiting for the rates to produce them. It ends with the particles moved
    // and their registers written, which SoaWeather::From relies on.
    void Fill(const TLWRainDesc& rainDesc, const TLWSnowDesc& snowDesc) {
        SeedRandomGenerators(20261215);
        rain = std::make_unique<CLWPSRain>();
        rain->SetParams(rainDesc, 1.0f);
        snow = std::make_unique<CLWPSSnow>();
        snow->SetParams(snowDesc, 1.0f);
        const WeatherCamera cam = BenchCamera();
        const vector3<float> H{-cam.right.z, 0.0f, cam.right.x};
        // For this camera C is (0, 20 + 0.8 - 1.11, 0.6 + 1.48) = (0, 19.69, 2.08), and the next
        // line lifts it to a height of 23.69.
        vector3<float> C = cam.position + cam.up + cam.direction * (1.85f * cam.nearPlane);
        C.y += 4.0f;
        for (unsigned i = 0; i < kParticles; ++i) {
            rain->EmitDrop(kNow, C, H, {0, 0, 0}, cam.right, -cam.direction.y, FieldFactor(cam.fovX));
            // Spread the drops down the column so the picture is full.
            TLWRainDrop& d = *rain->Drops().at(i);
            // Both ends go down by the same 0 to 39 units, which keeps each drop's length and
            // slant.
            const float drop = float(i % 40);
            d.top.y -= drop;
            d.bottom.y -= drop;
        }
        // Born now above ground: none reaches its end while the clock stands.
        vector3<float> E = cam.position + cam.direction * (cam.nearPlane + snow->GetRadius() * 0.85f);
        // The point ahead of the camera can lie under the ground. With a radius of 50 it is 43.5
        // units along the view, at 20 - 26.1 = -6.1, so it is raised to 0 and then to 1.
        E.y = std::max(E.y, 0.0f) + 1.0f;
        for (unsigned i = 0; i < kParticles; ++i) snow->EmitFlake(kNow, E, H, 1.0f);
        // The rates go to zero only after the filling, so that the measured updates work on a
        // fixed number of particles.
        rain->SetParticlesPerSecond(0);
        snow->SetParticlesPerSecond(0);
        // The first update sees the camera arrive (a jump: only re-centred), the second moves
        // every drop and writes its registers.
        rain->UpdateWithCamera(std::uint32_t(kNow), &kNoWater, cam);
        Update();
    }
    // The clock passed in is the same on every call, so the last update time is set back 33 ms
    // each time. That gives every call one frame of movement, however often the benchmark repeats
    // it.
    void Update() {
        const WeatherCamera cam = BenchCamera();
        rain->SetLastUpdateTime(kNow - kFrameMs);
        snow->SetLastUpdateTime(kNow - kFrameMs);
        rain->UpdateWithCamera(std::uint32_t(kNow), &kNoWater, cam);
        snow->UpdateWithCamera(std::uint32_t(kNow), &kNoWater, cam);
    }
};

// The same particles as structures of arrays, updated with the same rules.
struct SoaWeather {
    // Rain: ends relative to the offset, the offset, direction and speed.
    std::vector<float> tx, ty, tz, bx, by, bz, ox, oz, dx, dy, dz, speed, width, cell;
    // Snow: position, drift, birth and end, size and cell.
    std::vector<float> px, py, pz, vx, vy, vz, birth, end, size, fcell;
    // What the instanced draws read: per drop (top, bottom.x), (bottom.yz, width, cell); per flake
    // (position, size), (cell, 0, 0, 0).
    std::vector<float> rainOut, snowOut;
    // Starting values only: From replaces them with those of the real systems.
    float radius = 50.0f, snowRadius = 50.0f;
    vector3<float> snowCentre{0.0f, 0.0f, 0.0f};
    vector3<float> fall{0.0f, -75.0f, 0.0f}, wind{0.0f, 0.0f, 0.0f};

    // Appends to the arrays, so it is meant to be called once on an empty object. The systems must
    // have written their registers before, since widths, sizes, cells and the flakes' positions
    // are read from there.
    void From(const Systems& s) {
        for (const TLWRainDrop& d : s.rain->GetDrops()) {
            tx.push_back(d.top.x), ty.push_back(d.top.y), tz.push_back(d.top.z);
            bx.push_back(d.bottom.x), by.push_back(d.bottom.y), bz.push_back(d.bottom.z);
            ox.push_back(d.offset.x), oz.push_back(d.offset.z);
            dx.push_back(d.direction.x), dy.push_back(d.direction.y), dz.push_back(d.direction.z);
            speed.push_back(d.speed);
        }
        // Index i has to mean the same drop in every array. This holds because the registers are
        // read in the same order as the drops above.
        for (const TLWParticleConsts& c : s.rain->GetSegments()) width.push_back(c.v[6]), cell.push_back(c.v[7]);
        for (const TLWSnowFlakeState& f : s.snow->GetFlakes()) {
            vx.push_back(f.drift.x), vy.push_back(f.drift.y), vz.push_back(f.drift.z);
            birth.push_back(f.birthTime), end.push_back(f.endTime);
        }
        for (const TLWParticleConsts& c : s.snow->GetQuads()) {
            px.push_back(c.v[0]), py.push_back(c.v[1]), pz.push_back(c.v[2]);
            size.push_back(c.v[3]), fcell.push_back(c.v[4]);
        }
        radius = s.rain->GetRadius();
        snowRadius = s.snow->GetRadius();
        snowCentre = s.snow->GetEmissionCentre();
        fall = {0.0f, s.snow->GetFallSpeed(), 0.0f};
        wind = s.snow->wind;
        // Eight floats a particle, the two four-float registers: 20,000 drops take 160,000 floats
        // or 640,000 bytes, the size InstancedScene reserves for its instance buffer.
        rainOut.assign(tx.size() * 8, 0.0f);
        snowOut.assign(px.size() * 8, 0.0f);
    }

    // Each system takes three passes: remove and wrap, then move, then write the output. Only the
    // first pass branches on single particles and changes the counts, so the later ones run
    // straight through the arrays.
    void Update() {
        const WeatherCamera cam = BenchCamera();
        const float dt = kFrameMs * 0.001f;
        const vector3<float> W = cam.position + cam.up + cam.direction * (1.85f * cam.nearPlane);
        // Half the side of the square the drops are kept in, 62.5 for a radius of 50.
        const float G = radius * 1.25f;
        CRandomizer& random = GetGameRandomizer();
        // Rain: the drops die below the water, wrap into the square, move along their slant.
        std::size_t n = tx.size();
        for (std::size_t i = 0; i < n;) {
            // Written as a negated comparison, so a drop exactly at the water level goes too, and
            // so does one whose height is not a number.
            if (!(kNoWater < by[i])) {
                // The index stays where it is after a removal, because the last drop has just been
                // moved into this place and must be tested as well.
                Remove(i, n);
                continue;
            }
            if (std::fabs(tx[i] + ox[i] - cam.position.x) > G || std::fabs(oz[i] + tz[i] - cam.position.z) > G) {
                // Only the offset changes, so both ends shift together and the drop keeps its
                // shape. The drop's own x cancels out: with W.x = 0, tx = 10 and a random 5, ox
                // becomes -5 and the top stands at x = 5. The height stays as it was.
                ox[i] = W.x - tx[i] + random.GetRandomFloat(-G, G);
                oz[i] = W.z - tz[i] + random.GetRandomFloat(-G, G);
            }
            ++i;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Distance covered this frame: a speed of 60 gives 0.033 * 60 = 1.98 units along the
            // direction. Both ends move by the same amount.
            const float s = dt * speed[i];
            tx[i] += dx[i] * s, ty[i] += dy[i] * s, tz[i] += dz[i] * s;
            bx[i] += dx[i] * s, by[i] += dy[i] * s, bz[i] += dz[i] * s;
        }
        float* out = rainOut.data();
        for (std::size_t i = 0; i < n; ++i, out += 8) {
            // The offset is added to x and z only here, so the output holds world positions while
            // the arrays keep the ends relative to it.
            out[0] = ox[i] + tx[i], out[1] = ty[i], out[2] = oz[i] + tz[i], out[3] = ox[i] + bx[i];
            out[4] = by[i], out[5] = oz[i] + bz[i], out[6] = width[i], out[7] = cell[i];
        }
        // Snow: flakes die at their end or below the water, wrap, move and lose drift with age.
        const float t = kNow;
        const float r = snowRadius;
        std::size_t m = px.size();
        for (std::size_t i = 0; i < m;) {
            if (kNoWater > py[i] || t > end[i]) {
                RemoveFlake(i, m);
                continue;
            }
            if (std::fabs(px[i] - snowCentre.x) > r || std::fabs(pz[i] - snowCentre.z) > r) {
                // A flake that left the square gets a new place on all three axes, unlike a drop,
                // which keeps its height.
                px[i] = snowCentre.x + random.GetRandomFloat(-r, r);
                pz[i] = snowCentre.z + random.GetRandomFloat(-r, r);
                py[i] = snowCentre.y + random.GetRandomFloat(-r, r);
            }
            ++i;
        }
        for (std::size_t i = 0; i < m; ++i) {
            px[i] += (fall.x + wind.x + vx[i]) * dt;
            py[i] += (fall.y + wind.y + vy[i]) * dt;
            pz[i] += (fall.z + wind.z + vz[i]) * dt;
            const float life = end[i] - birth[i];
            // Share of the life still left, from 1 at birth to 0 at the end; a flake born at
            // 100000 and ending at 104000 has 0.5 at 102000. A life of zero length gives 0 and
            // avoids the division.
            const float left = life > 0.0f ? std::clamp((end[i] - t) / life, 0.0f, 1.0f) : 0.0f;
            // The factor is applied to the drift already reduced in earlier frames, so the loss
            // compounds. Flakes born at kNow have a factor of 1 here and keep their drift.
            vx[i] *= left, vy[i] *= left, vz[i] *= left;
        }
        out = snowOut.data();
        for (std::size_t i = 0; i < m; ++i, out += 8) {
            // The last three floats of each flake are never written and keep the zeros From put
            // there.
            out[0] = px[i], out[1] = py[i], out[2] = pz[i], out[3] = size[i], out[4] = fcell[i];
        }
    }

private:
    // Fills the hole with the last drop and shortens every array, which costs the same wherever
    // the drop was but changes the order. A new per-drop array must be added to this list, or its
    // indices no longer match the others. The caller's count is lowered through the reference.
    void Remove(std::size_t i, std::size_t& n) {
        --n;
        for (std::vector<float>* a : {&tx, &ty, &tz, &bx, &by, &bz, &ox, &oz, &dx, &dy, &dz, &speed, &width, &cell}) {
            (*a)[i] = (*a)[n];
            a->pop_back();
        }
    }
    // The same removal for the flakes, with the same need to list every per-flake array.
    void RemoveFlake(std::size_t i, std::size_t& m) {
        --m;
        for (std::vector<float>* a : {&px, &py, &pz, &vx, &vy, &vz, &birth, &end, &size, &fcell}) {
            (*a)[i] = (*a)[m];
            a->pop_back();
        }
    }
};

// Times both updates separately within each iteration, so the time the library reports is the sum
// of the two. The counters tell them apart.
void BM_WeatherUpdate20kRain20kSnow(benchmark::State& state) {
    // A message box would wait for an answer nobody gives in an unattended run.
    C_Log::GetInstancePtr()->SetMessageBoxes(false);
    Systems systems;
    TLWRainDesc rain;
    rain.vertexShaderFile = rain.pixelShaderFile = rain.textureFile = "";
    rain.cameraDistanceLimit = 10.0f;
    TLWSnowDesc snow;
    snow.vertexShaderFile = snow.pixelShaderFile = snow.textureFile = "";
    systems.Fill(rain, snow);
    SoaWeather soa;
    // The copy is taken after the filling, so both sides start from the same particles.
    soa.From(systems);
    double layerTime = 0.0, soaTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        systems.Update();
        layerTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        soa.Update();
        soaTime += Seconds(start);
        benchmark::DoNotOptimize(soa.rainOut.data());
        benchmark::DoNotOptimize(systems.rain->GetSegments().data());
    }
    // At least 1, so that a run without iterations does not divide by zero.
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drops"] = systems.rain->GetSegments().getCount();
    state.counters["flakes"] = systems.snow->GetQuads().getCount();
    state.counters["systems_update_us"] = layerTime / frames * 1e6;
    state.counters["soa_update_us"] = soaTime / frames * 1e6;
    // Above 1 the real systems are slower than the arrays: 300 us against 200 us gives 1.5.
    state.counters["systems_vs_soa"] = soaTime > 0.0 ? layerTime / soaTime : 0.0;
}
BENCHMARK(BM_WeatherUpdate20kRain20kSnow)->Unit(benchmark::kMillisecond);

// Plain GL: one instanced draw of 20,000 quads per system from a per-instance buffer of the two
// registers the particle renderer would upload.
struct InstancedScene {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint rainProgram = 0, snowProgram = 0, vao = 0, corners = 0, instances = 0, fbo = 0, color = 0, depth = 0;
    GLuint texture = 0;
    int draws = 0;

    // Returns 0 when a shader does not compile or the program does not link, which Open takes as
    // failure.
    static GLuint Program(const char* vs, const char* fs) {
        const GLuint program = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            const GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (!ok) return 0;
            glAttachShader(program, s);
            // Only marks the shader for deletion: GL keeps it while it is attached and frees it
            // with the program.
            glDeleteShader(s);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        return linked ? program : 0;
    }

    // Builds a context of its own beside the engine's and leaves it current. Returns false at the
    // first step that fails; Close can then still be called, since GL ignores deletes of the name
    // 0.
    bool Open(const loadingpictures::Canvas& strip) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return false;
        // Close destroys the context but does not terminate this display, because termination
        // would hit every other user of the same display in the process.
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // Needs no framebuffer configuration, since nothing is drawn to a surface: the picture
        // goes to the framebuffer object made below.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return false;
        // Turns each drop into a ribbon around its axis from top to bottom, widened at right
        // angles to the line of sight. The corners run from -1 to 1, so b.z is half the width. A
        // drop seen end on has no usable side vector and takes the x axis. The strip holds four
        // cells: for cell 2, u runs from 0.5125 to 0.7375, inside the cell's 0.5 to 0.75, so
        // filtering does not pick up the neighbours.
        const char* rainVs = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 a;
layout(location = 2) in vec4 b;
uniform mat4 viewProj;
uniform vec3 eye;
out vec2 uv;
void main() {
    vec3 top = a.xyz, bottom = vec3(a.w, b.x, b.y);
    vec3 side = cross(bottom - top, eye - 0.5 * (top + bottom));
    float l = length(side);
    side = l > 1e-6 ? side / l : vec3(1.0, 0.0, 0.0);
    vec3 p = (corner.y > 0.0 ? top : bottom) + side * (corner.x * b.z);
    gl_Position = vec4(p, 1.0) * viewProj;
    uv = vec2((corner.x * 0.45 + 0.5 + b.w) / 4.0, 0.5 - corner.y * 0.45);
})";
        // Spans the quad along the camera's right and up axes, so every flake faces the viewer;
        // a.w is half its size. The strip cell is chosen as for the drops, here from b.x.
        const char* snowVs = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 a;
layout(location = 2) in vec4 b;
uniform mat4 viewProj;
uniform vec3 right;
uniform vec3 up;
out vec2 uv;
void main() {
    vec3 p = a.xyz + (right * corner.x + up * corner.y) * a.w;
    gl_Position = vec4(p, 1.0) * viewProj;
    uv = vec2((corner.x * 0.45 + 0.5 + b.x) / 4.0, 0.5 - corner.y * 0.45);
})";
        // The colour is multiplied by its alpha here because the blending in Frame adds it without
        // any factor.
        const char* fs = R"(#version 330 core
in vec2 uv;
uniform sampler2D strip;
out vec4 colour;
void main() { vec4 t = texture(strip, uv); colour = vec4(t.rgb * t.a * 0.6, t.a); })";
        rainProgram = Program(rainVs, fs);
        snowProgram = Program(snowVs, fs);
        if (!rainProgram || !snowProgram) return false;

        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        // Upper left, upper right, lower left, lower right: the order a four-vertex triangle strip
        // needs to cover the quad.
        const float quad[8] = {-1, 1, 1, 1, -1, -1, 1, -1};
        glGenBuffers(1, &corners);
        glBindBuffer(GL_ARRAY_BUFFER, corners);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &instances);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // Reserves 32 bytes for each of the 20,000 particles. Draw only overwrites this store, so
        // the data handed to it must not be larger.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kParticles * 32), nullptr, GL_STREAM_DRAW);
        for (GLuint k = 1; k <= 2; ++k) {
            glEnableVertexAttribArray(k);
            glVertexAttribPointer(k, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(std::uintptr_t(16 * (k - 1))));
            // The two registers, at bytes 0 and 16 of each record, advance once per instance,
            // while the corners advance with each vertex.
            glVertexAttribDivisor(k, 1);
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(strip.width), GLsizei(strip.height), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, strip.bgra.data());
        // The default filter expects mipmaps; with only level 0 loaded the texture would count as
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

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

    void Close() {
        if (context == EGL_NO_CONTEXT) return;
        // Object names belong to a context, so ours must be current before deleting. With the
        // engine's context current, the same numbers could delete its objects.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &corners);
        glDeleteBuffers(1, &instances);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(rainProgram);
        glDeleteProgram(snowProgram);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        context = EGL_NO_CONTEXT;
    }

    // Expects the instance buffer to be bound to GL_ARRAY_BUFFER, as Frame leaves it. Both systems
    // share that buffer, each upload replacing the one before.
    void Draw(GLuint program, const std::vector<float>& data, const C_Camera& camera) {
        glUseProgram(program);
        // GL_TRUE makes GL read the array row by row, and the shaders multiply with the vector on
        // the left. The two belong together: changing one alone would transpose the matrix.
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProj"), 1, GL_TRUE,
                           camera.GetViewProjection().ToArray().data());
        const vector3<float>& e = camera.GetPosition();
        const vector3<float>& r = camera.GetRight();
        const vector3<float>& u = camera.GetUpAxis();
        // Each program uses only some of these uniforms. For the others the location is -1, and GL
        // ignores the call.
        glUniform3f(glGetUniformLocation(program, "eye"), e.x, e.y, e.z);
        glUniform3f(glGetUniformLocation(program, "right"), r.x, r.y, r.z);
        glUniform3f(glGetUniformLocation(program, "up"), u.x, u.y, u.z);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(float)), data.data());
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(data.size() / 8));
        ++draws;
    }

    void Frame(const SoaWeather& soa, const C_Camera& camera) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWidth, kHeight);
        // Nearly the same background as the engine's 0xFF263319: 38, 51 and 25 out of 255 are
        // about 0.15, 0.2 and 0.1.
        glClearColor(0.15f, 0.2f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Particles are tested against depth but do not write it, so they never hide one another,
        // and with additive blending their order does not matter.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        Draw(snowProgram, soa.snowOut, camera);
        Draw(rainProgram, soa.rainOut, camera);
        // Waits until the drawing is finished; otherwise the time would cover little more than
        // handing over the commands.
        glFinish();
    }
};

// The weather through the engine: the shipped programs and strips in a temporary data folder,
// the camera of a pushed scene.
struct LayerScene {
    fs::path root, previous;
    HWND window = nullptr;
    C_Video* video = nullptr;
    IDirect3DQuery9* fence = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::unique_ptr<C_Camera> camera;
    korvex::ISceneManager* scene = nullptr;
    Systems systems;
    int draws = 0;

    // Each step depends on the ones before: the files must be in place and the folder current
    // before the programs load, and the device must exist before the renderer's objects. On
    // failure it returns at once and leaves the cleaning up to Close.
    bool Open() {
#ifndef ZRHAB_SOURCE_DIR
        return false;
#else
        std::string pattern = (fs::temp_directory_path() / "zrhab-weatherbench-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself. The root is set only after it
        // succeeds, so Close never removes a folder that was not made here.
        if (!mkdtemp(pattern.data())) return false;
        root = pattern;
        std::error_code ec;
        fs::create_directories(root / "KorvexSys/Shaders", ec);
        fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data/KorvexSys/Shaders", root / "KorvexSys/Shaders",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (!weathertextures::WriteWeatherTextures(root)) return false;
        previous = fs::current_path();
        fs::current_path(root);
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // Paths looked up before the change of folder would no longer be right.
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("WeatherBench", kWidth, kHeight, &window, &video)) return false;
        // Remembers the context the video layer has just made current, so that Frame can return to
        // it after the other scene has switched away.
        display = eglGetCurrentDisplay();
        context = eglGetCurrentContext();
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        const WeatherCamera c = BenchCamera();
        // Any point along the view would do; this one is (0, 14, 8).
        const vector3<float> target = c.position + c.direction * 10.0f;
        camera = std::make_unique<C_Camera>(&c.position, &target, &c.up, c.fovX, c.nearPlane, 2000.0f);
        camera->Update();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        scene->SetCamera(camera.get());
        PushSceneManager(scene);
        float* ambient = video->GetShaderColor();
        ambient[0] = ambient[1] = ambient[2] = 0.4f;
        if (!LWParticleRenderer::GetInstance()->CreateDeviceObjects()) return false;
        TLWRainDesc rain = ShippedRainDesc();
        rain.width = 0.1f;
        TLWSnowDesc snow = ShippedSnowDesc();
        snow.width = 0.2f;
        systems.Fill(rain, snow);
        // A negative id means the weather program did not load, and then the draw times would not
        // be comparable.
        return systems.rain->GetVertexProgramId() >= 0 && systems.snow->GetVertexProgramId() >= 0;
#endif
    }

    // Takes things down in reverse: the systems, the renderer and the programs before the video
    // device they use. The checks let it run after an Open that stopped halfway.
    void Close() {
        systems.rain.reset();
        systems.snow.reset();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        if (scene) {
            // The camera belongs to this struct, so the scene lets go of it before being popped.
            scene->SetCamera(nullptr);
            PopSceneManager();
        }
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        std::error_code ec;
        // The process leaves the temporary folder before it is removed. An empty path means Open
        // never changed folders.
        if (!previous.empty()) fs::current_path(previous, ec);
        if (!root.empty()) fs::remove_all(root, ec);
    }

    void Frame() {
        // The instanced scene made its own context current in the previous iteration, and the
        // engine's calls would otherwise land there.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        BeginFrame();
        video->Clear(0xFF263319);
        camera->UpdateAndApply();
        const int before = video->GetDrawCallsThisScene();
        LWParticleRenderer::GetInstance()->BeginRender();
        systems.snow->Render();
        systems.rain->Render();
        // Adds only the draws issued between the two readings, so other drawing in the frame is
        // not counted.
        draws += video->GetDrawCallsThisScene() - before;
        video->ResetRenderStates();
        EndFrameScene();
        PresentFrame();
        // The counterpart of glFinish in the instanced scene: the time covers the finished picture
        // on both sides.
        benchsupport::WaitForDevice(fence);
    }
};

void BM_WeatherDrawQuadBatchesVsInstanced(benchmark::State& state) {
    if (!Platform::IsHeadless()) {
        state.SkipWithError("needs the EGL surfaceless device (no display)");
        return;
    }
    LayerScene layer;
    InstancedScene instanced;
    // The engine's scene opens first; if it fails, the instanced one is not tried. Both are closed
    // either way, since each Close copes with a partly opened scene.
    if (!layer.Open() || !instanced.Open(weathertextures::RainStrip())) {
        instanced.Close();
        layer.Close();
        state.SkipWithError("no OpenGL device or the weather programs did not load");
        return;
    }
    // Both sides draw the same particles, moved one frame further.
    SoaWeather soa;
    soa.From(layer.systems);
    soa.Update();
    // Nothing moves inside the timed loop, so each iteration draws the same picture and only
    // drawing is measured.
    layer.systems.Update();
    double layerTime = 0.0, instancedTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        layer.Frame();
        layerTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        instanced.Frame(soa, *layer.camera);
        instancedTime += Seconds(start);
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["particles"] = double(layer.systems.rain->GetSegments().getCount() +
                                         layer.systems.snow->GetQuads().getCount());
    // The draws add up over all iterations, so dividing by the frames gives the figure for one: 2
    // on the instanced side.
    state.counters["batched_draws_per_frame"] = layer.draws / frames;
    state.counters["instanced_draws_per_frame"] = instanced.draws / frames;
    state.counters["batched_frame_ms"] = layerTime / frames * 1e3;
    state.counters["instanced_frame_ms"] = instancedTime / frames * 1e3;
    state.counters["batched_vs_instanced"] = instancedTime > 0.0 ? layerTime / instancedTime : 0.0;
    instanced.Close();
    layer.Close();
}
BENCHMARK(BM_WeatherDrawQuadBatchesVsInstanced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
