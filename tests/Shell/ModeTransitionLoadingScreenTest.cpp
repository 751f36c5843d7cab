// The loading screen drawn through the device on the OpenGL back end: background, picture and a
// bar as long as the progress, read back from the back buffer. Skipped where no OpenGL device can
// be made.
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "EngineRender/VideoTestSupport.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Shell/LoadingScreen.h"
#include "TestSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"

namespace {

using videotest::VideoTest;

// Packed as 0xRRGGBB without alpha, the form Pixel returns.
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

loadingpictures::Canvas Solid(uint32_t w, uint32_t h, DWORD rgb) {
    loadingpictures::Canvas c(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            c.Set(x, y, {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)});
    return c;
}

// SetUp writes the three images and selects the OpenGL back end, but the device is made only by
// Open, so a test that just counts frames can do without it.
class LoadingScreenTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        Platform::RegisterOpenGLBackend();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::OpenGL);
        // The adapter table is filled again after each change of back end, here and in TearDown,
        // so that it describes the one now in use.
        EnumerateAdapters(GetAdapterTable());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        SetTextureLevelDrop(0);
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Back.tga", loadingpictures::EncodeTga(Solid(64, 64, kRed)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Pic.tga", loadingpictures::EncodeTga(Solid(64, 16, kGreen)));
        loadingpictures::WriteBytes(dir.Path() / "LoadScr" / "Bar.dds", loadingpictures::EncodeDds(Solid(64, 4, kBlue)));
        // Cleared again because paths looked up before the images were written could still be
        // remembered as absent.
        ClearLoosePathCache();
    }
    void TearDown() override {
        // The screen and the texture class let go of the device before the base class takes the
        // video down.
        CLoadingScreen::GetInstance().Release();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    bool Open() {
        if (GetAdapterTable().count == 0 || !Create(true)) return false;
        CTexture::SetDevice(video->GetDevice());
        return true;
    }
    // Takes a place as fractions of the viewport, each below 1. The first read passes no buffer
    // and only asks for the size; the second fills the pixels. With an 800x600 viewport, (0.5,
    // 0.1) is column 400 of row 60, found at 60 * w + 400; the mask drops the alpha byte.
    DWORD Pixel(float fx, float fy) {
        UINT w = 0, h = 0;
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &w, &h);
        std::vector<DWORD> pixels(std::size_t(w) * h);
        video->GetDevice()->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h);
        const int vw = video->GetViewportWidth(), vh = video->GetViewportHeight();
        const std::size_t x = std::size_t(fx * float(vw)), y = std::size_t(fy * float(vh));
        return pixels[y * w + x] & 0xFFFFFF;
    }
    testsupport::ScopedTempDir dir;
};

TEST_F(LoadingScreenTest, BackgroundPictureAndBarLandWhereTheyBelong) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CLoadingScreen& screen = CLoadingScreen::GetInstance();
    screen.SetLoadingScreen("LoadScr\\Back.tga", "LoadScr\\Bar.dds", "LoadScr\\Pic.tga");
    ASSERT_TRUE(screen.HasImages());
    // Progress 0 restarts the bar, so the step to 0.5 counts as a large one and takes the full
    // number of frames.
    screen.Draw(0.0f);
    EXPECT_EQ(screen.Draw(0.5f), kLoadingBarSteps);
    const float w = float(video->GetViewportWidth()), h = float(video->GetViewportHeight());
    // The height in pixels is divided by h to make a fraction. At 800x600 the picture is 200
    // pixels high, or 0.333, and the bar 50 pixels, or 0.083, so its middle lies 0.042 below its
    // top.
    const float pictureBottom = kLoadingPicturePlace[1] + (w / 4.0f) / h;  // 64x16 spans the width
    const float barMiddle = kLoadingBarPlace[1] + (w / 16.0f) / h / 2.0f;   // 64x4 spans the width
    struct Probe {
        float x, y;
        DWORD colour;
    };
    // The bar must end at 0.5; the probes at 0.45 and 0.55 hold that edge from both sides.
    const Probe probes[] = {
        {0.5f, 0.1f, kRed},                                  // background above the picture
        {0.5f, (kLoadingPicturePlace[1] + pictureBottom) / 2, kGreen},  // the picture
        {0.25f, barMiddle, kBlue},                           // the bar up to half the width
        {0.45f, barMiddle, kBlue},
        {0.55f, barMiddle, kRed},                            // no bar beyond the progress
        {0.5f, 0.95f, kRed},
    };
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // The bar grows to the full width; progress 0 restarts it.
    screen.Draw(1.0f);
    EXPECT_EQ(Pixel(0.9f, barMiddle), kBlue);
    screen.Draw(0.0f);
    EXPECT_EQ(Pixel(0.25f, barMiddle), kRed);
    EXPECT_FLOAT_EQ(screen.GetProgress(), 0.0f);
}

// Open is not called and no images are set, so this also runs where there is no OpenGL device. A
// step of 0.02 gives 2 frames, and repeating the same progress still gives 1.
TEST_F(LoadingScreenTest, SmallStepsPresentFewerFrames) {
    CLoadingScreen& screen = CLoadingScreen::GetInstance();
    screen.Draw(0.0f);
    EXPECT_EQ(screen.Draw(0.9f), kLoadingBarSteps);
    EXPECT_EQ(screen.Draw(0.92f), 2);
    EXPECT_EQ(screen.Draw(0.94f), 2);
    EXPECT_EQ(screen.Draw(0.94f), 1);
}

}  // namespace
