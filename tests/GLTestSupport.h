// Device-level pieces shared by the rendering tests: pre-transformed and untransformed coloured
// vertices, windowed present parameters, the back buffer read back, a quiet window, and a fixture
// that owns an OpenGL device (Mesa, no display) of a square size.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Win32.h"

namespace gltest {

struct RhwVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kRhwFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct XyzVertex {
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kXyzFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A screen rectangle as a triangle strip of four vertices, texture corners (0,0) to (1,1).
inline void RhwQuad(RhwVertex* v, float x1, float y1, float x2, float y2, float z, D3DCOLOR color) {
    v[0] = {x1, y1, z, 1, color, 0, 0};
    v[1] = {x2, y1, z, 1, color, 1, 0};
    v[2] = {x1, y2, z, 1, color, 0, 1};
    v[3] = {x2, y2, z, 1, color, 1, 1};
}

// Windowed, X8R8G8B8, discard; a D24S8 depth-stencil unless told otherwise.
inline D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, UINT backBuffers = 1, bool depth = true) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = backBuffers;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    if (depth) {
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    }
    return pp;
}

// The back buffer as ARGB words, top row first, in pixels (sized to it); the result of the read.
inline HRESULT ReadBack(IDirect3DDevice9* device, std::vector<DWORD>& pixels, UINT& width, UINT& height) {
    width = height = 0;
    device->ReadBackBuffer(nullptr, 0, &width, &height);
    pixels.assign(std::size_t(width) * height, 0);
    return device->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &width, &height);
}

inline LRESULT QuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// An overlapped window of the given size whose messages go to the default handler.
inline HWND QuietWindow(const char* className, int width, int height) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
    return CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

// An OpenGL device of size x size with lighting off (and culling off when asked); it must be the
// last reference at the end.
class DeviceTest : public ::testing::Test {
protected:
    explicit DeviceTest(UINT size, bool cullNone) : size_(size), cullNone_(cullNone) {}

    void SetUp() override {
        Platform::RegisterOpenGLBackend();
        d3d_ = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS pp = WindowedParams(size_, size_);
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
                  D3D_OK);
        ASSERT_NE(device_, nullptr);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        if (cullNone_) device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_) d3d_->Release();
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;

private:
    UINT size_;
    bool cullNone_;
};

}  // namespace gltest
