// The OpenGL device on a window of an X server of the test's own: what the X server shows (xwd) is
// the presented back buffer, through the gamma ramp, while the read-back keeps the drawn values.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "XServerSupport.h"

extern char** environ;

namespace {

constexpr const char* kTitle = "GLWindowCaptureTest";

bool Capture(const std::string& xwd, const char* out, xserver::Picture& picture) {
    std::vector<std::string> args = {xwd, "-silent", "-name", kTitle, "-out", out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, xwd.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::string error;
    if (!xserver::ReadXwd(testsupport::ReadFile(out), picture, &error)) {
        std::fprintf(stderr, "%s: %s\n", out, error.c_str());
        return false;
    }
    return true;
}

// Compares the window with the read-back passed through `through`; prints the first difference.
template <class Through>
bool Shows(const xserver::Picture& window, const std::vector<DWORD>& readBack, UINT w, UINT h, Through through,
           const char* what) {
    if (window.width != w || window.height != h) {
        std::fprintf(stderr, "%s: window %ux%u, back buffer %ux%u\n", what, window.width, window.height, w, h);
        return false;
    }
    for (std::size_t i = 0; i < readBack.size(); ++i) {
        const std::uint32_t want = through(readBack[i] & 0xFFFFFF), got = window.rgb[i];
        for (int shift : {0, 8, 16}) {
            if (std::abs(int(want >> shift & 0xFF) - int(got >> shift & 0xFF)) > 1) {
                std::fprintf(stderr, "%s: pixel %zu shows %06X, expected %06X\n", what, i, got, want);
                return false;
            }
        }
    }
    return true;
}

// Runs draw on the OpenGL device of a window of an X server of its own; in a process of its own
// (the death test's), where SDL starts on that server.
bool OnXWindow(const std::string& server, const std::string& xwd,
               bool (*draw)(IDirect3DDevice9* device, UINT w, UINT h, const std::string& xwd)) {
    testsupport::ScopedTempDir dir;
    xserver::Xvfb x(server);
    if (!x.Running()) return std::fprintf(stderr, "Xvfb did not start\n"), false;
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    HWND window = gltest::QuietWindow(kTitle, 64, 40);
    if (!window) return std::fprintf(stderr, "no window\n"), false;
    ShowWindow(window, SW_SHOW);
    Platform::RegisterOpenGLBackend();
    IDirect3D9* d3d = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &device) != D3D_OK)
        return std::fprintf(stderr, "no device\n"), false;
    const bool ok = draw(device, pp.BackBufferWidth, pp.BackBufferHeight, xwd);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return ok;
}

bool ShowAndCapture(IDirect3DDevice9* device, UINT w, UINT h, const std::string& xwd) {
    bool ok = true;
    // Four quarters, so a flip or a shift shows.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    const D3DRECT topLeft{0, 0, LONG(w / 2), LONG(h / 2)}, bottomRight{LONG(w / 2), LONG(h / 2), LONG(w), LONG(h)};
    device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFCC8844, 1.0f, 0);
    device->Clear(1, &bottomRight, D3DCLEAR_TARGET, 0xFF10F020, 1.0f, 0);
    ok = ok && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    std::vector<DWORD> readBack(std::size_t(w) * h);
    UINT rw = 0, rh = 0;
    ok = ok && device->ReadBackBuffer(readBack.data(), UINT(readBack.size() * 4), &rw, &rh) == D3D_OK;
    xserver::Picture shown;
    ok = ok && Capture(xwd, "plain.xwd", shown);
    ok = ok && Shows(shown, readBack, w, h, [](std::uint32_t c) { return c; }, "identity ramp");
    // Half the ramp: the window shows half of every channel, the read-back what was drawn.
    D3DGAMMARAMP half{};
    for (int i = 0; i < 256; ++i) half.red[i] = half.green[i] = half.blue[i] = WORD(i * 128);
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &half);
    ok = ok && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    std::vector<DWORD> after(readBack.size());
    ok = ok && device->ReadBackBuffer(after.data(), UINT(after.size() * 4), &rw, &rh) == D3D_OK;
    if (ok && after != readBack) ok = false, std::fprintf(stderr, "the ramp changed the read-back\n");
    ok = ok && Capture(xwd, "half.xwd", shown);
    const auto halve = [](std::uint32_t c) {
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) out |= std::uint32_t((c >> shift & 0xFF) * 128 * 255 / 65535) << shift;
        return out;
    };
    ok = ok && Shows(shown, readBack, w, h, halve, "half ramp");
    // The white ramp a battle entry fades to: every pixel shows 255.
    D3DGAMMARAMP white{};
    for (int i = 0; i < 256; ++i) white.red[i] = white.green[i] = white.blue[i] = 65535;
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &white);
    ok = ok && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    ok = ok && Capture(xwd, "white.xwd", shown);
    ok = ok && Shows(shown, readBack, w, h, [](std::uint32_t) { return 0xFFFFFFu; }, "white ramp");
    return ok;
}

// A fade between frames: each ramp set is shown on the last presented frame through the device,
// until a new frame is begun or the back buffer cleared; the next Present shows that frame.
bool FadeAndCapture(IDirect3DDevice9* device, UINT w, UINT h, const std::string& xwd) {
    const auto scaled = [](int numerator) {
        return [numerator](std::uint32_t c) {
            std::uint32_t out = 0;
            for (int shift : {0, 8, 16})
                out |= std::uint32_t((c >> shift & 0xFF) * 257 * numerator / 256 * 255 / 65535) << shift;
            return out;
        };
    };
    const auto ramp = [](int numerator) {
        D3DGAMMARAMP r{};
        for (int i = 0; i < 256; ++i) r.red[i] = r.green[i] = r.blue[i] = WORD(i * 257 * numerator / 256);
        return r;
    };
    bool ok = true;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC08040, 1.0f, 0);
    const D3DRECT left{0, 0, LONG(w / 2), LONG(h)};
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFF20E0A0, 1.0f, 0);
    ok = ok && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    std::vector<DWORD> frame(std::size_t(w) * h);
    UINT rw = 0, rh = 0;
    ok = ok && device->ReadBackBuffer(frame.data(), UINT(frame.size() * 4), &rw, &rh) == D3D_OK;
    xserver::Picture shown;
    // Three steps of a fade to black, each seen without a Present of the game's.
    int step = 0;
    for (int numerator : {192, 128, 64}) {
        const D3DGAMMARAMP r = ramp(numerator);
        device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &r);
        ok = ok && device->PresentGammaChange() == D3D_OK;
        const std::string file = "step" + std::to_string(step++) + ".xwd";
        ok = ok && Capture(xwd, file.c_str(), shown);
        ok = ok && Shows(shown, frame, w, h, scaled(numerator), file.c_str());
    }
    // A new frame begun: a ramp change waits for its Present, and the old frame stays as it was shown.
    ok = ok && device->BeginScene() == D3D_OK && device->EndScene() == D3D_OK;
    const D3DGAMMARAMP identity = ramp(256);
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &identity);
    ok = ok && device->PresentGammaChange() == D3D_OK;
    ok = ok && Capture(xwd, "begun.xwd", shown);
    ok = ok && Shows(shown, frame, w, h, scaled(64), "after a begun frame");
    // The same after a clear of the back buffer outside a scene.
    ok = ok && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DGAMMARAMP half = ramp(128);
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &half);
    ok = ok && device->PresentGammaChange() == D3D_OK;
    ok = ok && Capture(xwd, "cleared.xwd", shown);
    ok = ok && Shows(shown, frame, w, h, scaled(256), "after a clear");
    return ok;
}

TEST(GLWindowCaptureTest, TheXServerShowsThePresentedFrameThroughTheRampAndTheReadBackKeepsTheDrawnValues) {
    const std::string server = testsupport::FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    const std::string xwd = testsupport::FindOnPath("xwd");
    ASSERT_FALSE(xwd.empty()) << "xwd (x11-apps) is missing; scripts/install-deps.sh installs it";
    // A process of its own: SDL's video may already run headless in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(OnXWindow(server, xwd, &ShowAndCapture) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(GLWindowCaptureTest, AFadeBetweenFramesIsShownOnTheLastFrameUntilANewFrameBegins) {
    const std::string server = testsupport::FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    const std::string xwd = testsupport::FindOnPath("xwd");
    ASSERT_FALSE(xwd.empty()) << "xwd (x11-apps) is missing; scripts/install-deps.sh installs it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(OnXWindow(server, xwd, &FadeAndCapture) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
