// A C_Video on a recording device and a real (off-screen) window, made fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/StateBlock.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"

namespace videotest {

inline LRESULT QuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        S3D::StateBlock::ResetLastApplied();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &QuietProc;
        wc.lpszClassName = "VideoTestClass";
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "VideoTestClass", "video", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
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

    HWND window = nullptr;
    C_Video* video = nullptr;
};

// The same on the OpenGL back end (Mesa headless), with textures made on its device.
class GLVideoTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        Platform::RegisterOpenGLBackend();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::OpenGL);
        EnumerateAdapters(GetAdapterTable());
    }
    void TearDown() override {
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
    }
    // False when this machine has no OpenGL device.
    bool OpenGL(bool windowed = true, UINT width = 1024, UINT height = 768) {
        if (GetAdapterTable().count == 0 || !Create(windowed, width, height)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
    // The back buffer as ARGB words, top row first.
    std::vector<DWORD> ReadBack(UINT& width, UINT& height) {
        width = height = 0;
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &width, &height);
        std::vector<DWORD> pixels(std::size_t(width) * height);
        EXPECT_EQ(video->GetDevice()->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &width, &height), D3D_OK);
        return pixels;
    }
};

}  // namespace videotest
