// A scene manager with the loading screen's images in a scratch game folder: a red background, a
// green picture and a blue bar. The device is the recording one unless a test opens OpenGL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"

namespace loadingscreentest {

constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

inline loadingpictures::Canvas Solid(uint32_t w, uint32_t h, DWORD rgb) {
    loadingpictures::Canvas c(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            c.Set(x, y, {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)});
    return c;
}

// The loading screen's clock here: each reading is step milliseconds after the last, a second
// unless a test stops it and moves it by hand.
struct TestClock {
    static inline double now = 0.0;
    static inline double step = 1000.0;
    static double Read() { return now += step; }
};

class LoadingScreenFixture : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        TestClock::now = 0.0;
        TestClock::step = 1000.0;
        SetLoadingScreenClock(&TestClock::Read);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        SetTextureLevelDrop(0);
        // The bar and the picture are as wide as the background, so they span the screen.
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Back.tga", loadingpictures::EncodeTga(Solid(64, 64, kRed)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Pic.tga", loadingpictures::EncodeTga(Solid(64, 16, kGreen)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Bar.dds", loadingpictures::EncodeDds(Solid(64, 4, kBlue)));
        ClearLoosePathCache();
        scene = std::make_unique<korvex::ISceneManager>(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
    }
    void TearDown() override {
        SetLoadingScreenClock(nullptr);
        scene.reset();
        S3D::TextFontManager::GetInstance()->Clear();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        if (openGL) videotest::UseBackend(Platform::DeviceBackend::Recording);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // The OpenGL device, textures made on it; false when this machine has none.
    bool OpenGL() {
        openGL = true;
        videotest::UseBackend(Platform::DeviceBackend::OpenGL);
        if (GetAdapterTable().count == 0 || !Create(true)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
    void Place() {
        scene->SetLoadingPicturePosition(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
        scene->SetLoadingBarPosition(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    }
    std::vector<DWORD> Pixels(UINT& w, UINT& h) {
        std::vector<DWORD> pixels;
        gltest::ReadBack(video->GetDevice(), pixels, w, h);
        return pixels;
    }
    // The colour at a fraction of the back buffer's width and height.
    DWORD Pixel(float fx, float fy) {
        UINT w = 0, h = 0;
        const std::vector<DWORD> pixels = Pixels(w, h);
        const std::size_t x = std::size_t(fx * float(w)), y = std::size_t(fy * float(h));
        return pixels[y * w + x] & 0xFFFFFF;
    }
    // The widest a quote line may be, and the font the quotes are measured in.
    int QuoteMaxWidth() const {
        const VideoRect& window = video->GetWindowRect();
        const float W = float(window.width > 0 ? window.width : video->GetViewportWidth());
        const float H = float(window.height > 0 ? window.height : video->GetViewportHeight());
        return int(W - 0.2f * H) - int(0.2f * H);
    }
    TRefPtr<S3D::TextFont> QuoteFont() const {
        const VideoRect& window = video->GetWindowRect();
        const float H = float(window.height > 0 ? window.height : video->GetViewportHeight());
        return S3D::TextFontManager::GetInstance()->GetFont(video->GetDevice(), "Verdana", int(0.026041666f * H), 0);
    }

    testsupport::ScopedTempDir dir;
    std::unique_ptr<korvex::ISceneManager> scene;
    bool openGL = false;
};

}  // namespace loadingscreentest
