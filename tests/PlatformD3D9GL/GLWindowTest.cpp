// The OpenGL device on a real window (runs only with a display, e.g. under xvfb-run).
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GLWindowTest, DeviceOnAWindowDrawsAndPresents)
{
    if (Platform::IsHeadless()) GTEST_SKIP() << "no display";
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GLWindowTest";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "GLWindowTest", "GL", WS_OVERLAPPEDWINDOW, 0, 0, 96, 48, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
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
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    DestroyWindow(window);
}

}  // namespace
