// The OpenGL device on a real window: on the display the tests run under, or without one on an
// X server of the test's own.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/GLContext.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "GLTestSupport.h"
#include "TestSupport.h"
#include "XServerSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void DrawAndPresentOnAWindow()
{
    HWND window = gltest::QuietWindow("GLWindowTest", 96, 48);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);  // a hidden window has no front buffer to read
    Platform::RegisterOpenGLBackend();
    IDirect3D9* d3d = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &device), D3D_OK);
    EXPECT_GT(pp.BackBufferWidth, 0u);  // taken from the window
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<DWORD> pixels(pp.BackBufferWidth * pp.BackBufferHeight);
    UINT w = 0, h = 0;
    ASSERT_EQ(device->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h), D3D_OK);
    EXPECT_EQ(pixels[0], 0xFF336699u);

    // What reached the window: its top row is the back buffer's top row, through the ramp.
    // Read from the window's back buffer, which Mesa's software swap leaves as it was presented
    // (other drivers do not promise that; the check is for llvmpipe under Xvfb).
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool keepsBackBuffer = renderer && std::strstr(renderer, "llvmpipe");
    const auto windowPixel = [&](int x, int yFromTop) {
        DWORD texel = 0;
        if (!keepsBackBuffer) return 0u;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(x, int(pp.BackBufferHeight) - 1 - yFromTop, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &texel);
        return DWORD(texel | 0xFF000000u);
    };
    if (!keepsBackBuffer) std::fprintf(stderr, "window pixels not checked on %s\n", renderer ? renderer : "?");
    const D3DRECT topRow{0, 0, LONG(pp.BackBufferWidth), 1};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->Clear(1, &topRow, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    if (keepsBackBuffer) {
        EXPECT_EQ(windowPixel(3, 0), 0xFFFF0000u);
        EXPECT_EQ(windowPixel(3, 5), 0xFF0000FFu);
    }
    D3DGAMMARAMP half{};
    for (int i = 0; i < 256; ++i) half.red[i] = half.green[i] = half.blue[i] = WORD(i * 128);
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &half);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    if (keepsBackBuffer) {  // 255 * 128 / 65535 of full scale
        EXPECT_EQ(windowPixel(3, 0), 0xFF7F0000u);
        EXPECT_EQ(windowPixel(3, 5), 0xFF00007Fu);
    }
    ASSERT_EQ(device->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h), D3D_OK);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);  // the back buffer keeps the drawn values
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    DestroyWindow(window);
}

TEST(GLWindowTest, DeviceOnAWindowDrawsAndPresents)
{
    if (!Platform::IsHeadless()) {
        DrawAndPresentOnAWindow();
        return;
    }
    const std::string server = testsupport::FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "no display, and Xvfb is not installed to give one";
    // A process of its own: SDL's video already runs headless in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&server] {
        xserver::Xvfb x(server, "640x480x24");
        if (!x.Running()) return 2;
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        DrawAndPresentOnAWindow();
        return ::testing::Test::HasFailure() ? 1 : 0;
    };
    EXPECT_EXIT(std::_Exit(run()),
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
