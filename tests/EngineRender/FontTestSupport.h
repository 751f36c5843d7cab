// The text and sprite tests: a C_Video on the OpenGL back end (skipped where none can be made) or
// on the recording device, frames on a known background and the back buffer read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "PlatformText/FontFiles.h"
#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace fonttest {

inline int Channel(std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// A frame buffer read back: ARGB words, top row first.
struct Pixels {
    UINT width = 0, height = 0;
    std::vector<std::uint32_t> data;
    std::uint32_t At(int x, int y) const { return data[std::size_t(y) * width + std::size_t(x)] & 0xFFFFFF; }
    // The box of the pixels that pass the test; false when there are none.
    template <class Test>
    bool Bounds(Test test, int* left, int* top, int* right, int* bottom) const {
        *left = *top = 1 << 30;
        *right = *bottom = -1;
        for (int y = 0; y < int(height); ++y)
            for (int x = 0; x < int(width); ++x)
                if (test(At(x, y))) {
                    *left = std::min(*left, x), *top = std::min(*top, y);
                    *right = std::max(*right, x), *bottom = std::max(*bottom, y);
                }
        return *right >= 0;
    }
};

class RenderTest : public videotest::VideoTest {
protected:
    // gl: the OpenGL back end; otherwise the recording device.
    void Start(bool gl) {
        if (gl) videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        SetTextureLevelDrop(0);
    }
    void TearDown() override {
        S3D::TextFontManager::GetInstance()->Clear();
        VideoTest::TearDown();
        videotest::UseBackend(Platform::DeviceBackend::Recording);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    bool Open(UINT width = 320, UINT height = 240) {
        return GetAdapterTable().count != 0 && Create(true, width, height);
    }
    // Opens a frame cleared to colour.
    void Begin(D3DCOLOR colour) {
        ASSERT_TRUE(BeginFrame());
        video->Clear(colour);
        video->SetZEnable(false);
        video->SetCulling(false);
    }
    Pixels End() {
        Pixels p;
        p.data = ReadBack(p.width, p.height);
        EXPECT_TRUE(EndFrameScene());
        EXPECT_TRUE(PresentFrame());
        return p;
    }
    // A managed A8R8G8B8 texture whose texel (x, y) is colour(x, y).
    template <class Colour>
    TRefPtr<CTexture> MakeTexture(const char* name, int width, int height, Colour colour) {
        TRefPtr<CTexture> t = videotest::NewArgbTexture(name, width, height);
        if (t) videotest::FillTexels(*t, width, height, colour);
        return t;
    }

    testsupport::ScopedTempDir dir;
};

// A RenderTest on an open recording device; skipped without the Tahoma-compatible font.
class RecordingFontTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
        Start(false);
        ASSERT_TRUE(Open());
    }
};

}  // namespace fonttest
