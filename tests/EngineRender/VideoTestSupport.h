// A C_Video on a recording device or on the OpenGL back end (Mesa headless) and a real (off-screen)
// window, made fresh for each test; the back buffer read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Render/StateBlock.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"
#include "GLTestSupport.h"

namespace videotest {

// The device kind C_Video makes from now on, with the adapter table listed again.
inline void UseBackend(Platform::DeviceBackend backend) {
    if (backend == Platform::DeviceBackend::OpenGL) Platform::RegisterOpenGLBackend();
    Platform::SetDefaultDeviceBackend(backend);
    EnumerateAdapters(GetAdapterTable());
}

// A managed A8R8G8B8 texture of width x height; null when it cannot be made.
inline TRefPtr<CTexture> NewArgbTexture(const char* name, int width, int height) {
    TextureDesc desc;
    desc.width = std::uint16_t(width);
    desc.height = std::uint16_t(height);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    return CTexture::CreateTexture(desc, name);
}

// Sets texel (x, y) of the top level to colour(x, y); false when the level does not lock.
template <class Colour>
bool FillTexels(CTexture& texture, int width, int height, Colour colour) {
    D3DLOCKED_RECT locked{};
    if (!texture.Lock(0, locked)) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = colour(x, y);
    texture.Unlock();
    return true;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        S3D::StateBlock::ResetLastApplied();
        window = gltest::QuietWindow("VideoTestClass", windowWidth, windowHeight);
        ASSERT_NE(window, nullptr);
        video = C_Video::GetInstancePtr();
        video->SetKeepDeviceLogForTesting(true);
    }
    void TearDown() override {
        C_Video::Release();
        if (window) DestroyWindow(window);
        Platform::ResetRecordingDefaults();
        EnumerateAdapters(GetAdapterTable());
    }

    VideoModeRequest Request(bool windowed, UINT width = 1024, UINT height = 768) const {
        VideoModeRequest request;
        request.window = window;
        request.width = width;
        request.height = height;
        request.bitsPerPixel = 32;
        request.windowed = windowed;
        request.depth24 = true;
        return request;
    }
    bool Create(bool windowed = true, UINT width = 1024, UINT height = 768) {
        return video->CreateDevice(Request(windowed, width, height));
    }
    Platform::RecordingDevice* Rec() const { return Platform::AsRecording(video->GetDevice()); }
    std::vector<std::string> Lines() const { return Rec()->CallLines(); }
    void Forget() const { Rec()->ClearCalls(); }
    // The back buffer as ARGB words, top row first.
    std::vector<DWORD> ReadBack(UINT& width, UINT& height) {
        std::vector<DWORD> pixels;
        EXPECT_EQ(gltest::ReadBack(video->GetDevice(), pixels, width, height), D3D_OK);
        return pixels;
    }

    int windowWidth = 800, windowHeight = 600;  // a fixture may change them before SetUp
    HWND window = nullptr;
    C_Video* video = nullptr;
};

// The same on the OpenGL back end (Mesa headless), with textures made on its device.
class GLVideoTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        UseBackend(Platform::DeviceBackend::OpenGL);
    }
    void TearDown() override {
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        UseBackend(Platform::DeviceBackend::Recording);
    }
    // The OpenGL device through C_Video (textures go through C_Video); false where there is none.
    bool Open(bool windowed = true, UINT width = 1024, UINT height = 768) {
        return GetAdapterTable().count != 0 && Create(windowed, width, height);
    }
    // The same with textures made on the device itself; false when this machine has no OpenGL device.
    bool OpenGL(bool windowed = true, UINT width = 1024, UINT height = 768) {
        if (!Open(windowed, width, height)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
};

}  // namespace videotest
