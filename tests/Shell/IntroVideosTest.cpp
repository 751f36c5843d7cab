// The intro videos at start-up and a window closed while they play.
#include <gtest/gtest.h>

#include <string>

#include "Audio/MediaTestFiles.h"
#include "Audio/VideoPlayer.h"
#include "LogCapture.h"
#include "Platform/Sound/DirectSound.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainLoop.h"
#include "Services/GameTimer.h"
#include "TestSupport.h"

namespace {

// Stands for the screen: counts the videos and frames shown, and closes the window when the
// given frame of the given video is on screen.
class ClosingOutput : public IVideoFrameOutput {
public:
    ClosingOutput(HWND window, int closeInVideo, int closeAtFrame)
        : window_(window), closeInVideo_(closeInVideo), closeAtFrame_(closeAtFrame) {}
    void ShowFrame(const uint8_t*, uint32_t, uint32_t, int32_t) override {
        ++frames;
        ++framesOfVideo_;
        if (ends + 1 == closeInVideo_ && framesOfVideo_ == closeAtFrame_) SendMessageA(window_, WM_CLOSE, 0, 0);
    }
    void EndVideo() override {
        ++ends;
        framesOfVideo_ = 0;
    }
    int frames = 0;
    int ends = 0;

private:
    HWND window_;
    int closeInVideo_;
    int closeAtFrame_;
    int framesOfVideo_ = 0;
};

HWND MakeGameWindow() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = "IntroVideosTestClass";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "intro", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                           nullptr);
}

void DrainQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(IntroVideosTest, ClosingTheWindowDuringAVideoEndsItAndSkipsTheRest) {
    testsupport::LogCapture log;  // also the working folder
    // Long enough that a close which is not acted on shows far more frames than the checks allow.
    for (const char* name : {"Videos/IntroPLK.bik", "Videos/IntroQUILLON.bik", "Videos/Trailer.bik"})
        WriteTestVideo(name, 40, 100);
    Platform::SoundDeviceOptions options;
    options.loopback = true;
    IDirectSound8* device = nullptr;
    ASSERT_EQ(Platform::CreateSoundDevice(options, &device), DS_OK);
    InitGameTimer();
    HWND window = MakeGameWindow();
    ASSERT_NE(window, nullptr);
    C_Control* control = C_Control::GetInstancePtr();
    CVideoPlayer::SetPlayWithoutDisplay(true);

    const struct {
        int closeInVideo;  // 0: nobody closes the window
        int videosShown;
        bool quit;
    } cases[] = {{0, 3, false}, {1, 1, true}, {2, 2, true}, {3, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeInVideo);
        DrainQueue();
        control->SetQuit(false);
        CVideoPlayer* player = CVideoPlayer::GetInstancePtr();
        player->SetSoundDevice(device);
        ClosingOutput output(window, c.closeInVideo, 2);
        player->SetFrameOutput(&output);
        const std::size_t stopsBefore = log.Count("Intro videos stopped");
        PlayIntroVideos(window);
        EXPECT_EQ(output.ends, c.videosShown);
        EXPECT_LE(output.frames, c.closeInVideo == 0 ? 120 : 40 * (c.closeInVideo - 1) + 3);
        EXPECT_EQ(control->GetQuit(), c.quit);
        EXPECT_FALSE(player->IsPlayingFullScreen());
        // The quit request is left for the main loop, which therefore runs no frame.
        MSG msg{};
        const bool quitWaiting = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
        EXPECT_EQ(quitWaiting, c.quit);
        EXPECT_EQ(log.Count("Intro videos stopped") - stopsBefore, c.quit && c.closeInVideo < 3 ? 1u : 0u);
        player->SetFrameOutput(nullptr);
        CVideoPlayer::DeleteInstance();
    }

    CVideoPlayer::SetPlayWithoutDisplay(false);
    control->SetQuit(false);
    DestroyWindow(window);
    DrainQueue();
    device->Release();
}

}  // namespace
