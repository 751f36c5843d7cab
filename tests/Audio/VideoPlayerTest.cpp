#include <gtest/gtest.h>

#include <vector>

#include "Audio/VideoPlayer.h"
#include "MediaTestFiles.h"
#include "Platform/Sound/DirectSound.h"
#include "TestSupport.h"

namespace {

// Counts references without ever deleting itself, because the fixture owns it as a plain member.
// The count is therefore still readable after the player has let go of the texture.
class FakeTexture : public IVideoTexture {
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    // Describes a surface of 16 by 16 pixels at 4 bytes each: a pitch of 64 bytes and 1024 bytes
    // in total, the size of `pixels`. A test video with larger frames would write past the vector.
    bool Lock(void** bits, int32_t* pitch, uint32_t* height) override {
        *bits = pixels.data();
        *pitch = 16 * 4;
        *height = 16;
        ++locks;
        return true;
    }
    void Unlock() override {}
    int refs = 0;
    int locks = 0;
    // Starts at zero, so a non-zero byte after decoding must have been written through Lock.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 16 * 4, 0);
};

class VideoPlayerTest : public ::testing::Test {
protected:
    // The temporary directory is a fixture member and so already exists here. The second argument
    // is the number of frames: Short.bik ends after 3, and Long.bik has 400, enough room for the
    // skip test.
    void SetUp() override {
        WriteTestVideo("Videos/Short.bik", 3);
        WriteTestVideo("Videos/Long.bik", 400);
        Platform::SoundDeviceOptions options;
        options.loopback = true;
        ASSERT_EQ(Platform::CreateSoundDevice(options, &m_device), DS_OK);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the device may still be null.
        if (m_device) m_device->Release();
    }
    IDirectSound8* m_device = nullptr;
    testsupport::ScopedTempDir m_dir;
    FakeTexture m_texture;
};

TEST_F(VideoPlayerTest, EntriesAreReusedAndTheListGrows) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    EXPECT_EQ(player.GetEntryCount(), 10);
    // Indices are handed out in order from 0. The eleventh video gets index 10, one past the 10
    // entries the player starts with, so the list has to grow.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(player.AddVideo("Videos\\Short.bik", &m_texture, true), i);
    EXPECT_EQ(m_texture.refs, 11);
    EXPECT_TRUE(player.DeleteVideo(3));
    EXPECT_EQ(m_texture.refs, 10);
    // The freed entry 3 is taken before the list grows again, and the path is found although its
    // case differs from the file's.
    EXPECT_EQ(player.AddVideo("videos\\short.BIK", &m_texture, false), 3);
    EXPECT_TRUE(player.DeleteVideo(3));
    // Deleting an entry twice succeeds; failure is kept for indices outside the list. After
    // growing, the valid ones are 0 to 10, so 11 is refused.
    EXPECT_TRUE(player.DeleteVideo(3)) << "an empty entry";
    EXPECT_FALSE(player.DeleteVideo(-1));
    EXPECT_FALSE(player.DeleteVideo(11));
}

TEST_F(VideoPlayerTest, AClearedPlayingFlagFreesTheVideoAtTheNextUpdate) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    const int index = player.AddVideo("Videos\\Long.bik", &m_texture, true);
    ASSERT_EQ(index, 0);
    // Must be read before the entry is freed, since the serial of an empty entry is 0.
    const uint32_t serial = player.GetSerial(index);
    EXPECT_NE(serial, 0u);
    // Only marks the entry. The video object and its texture reference stay until Update, so a
    // pointer from GetVideo remains usable up to that call.
    player.SetPlaying(index, false);
    player.SetPlaying(-1, false);  // ignored
    player.SetPlaying(99, false);
    EXPECT_FALSE(player.IsPlaying(index));
    EXPECT_NE(player.GetVideo(index), nullptr) << "freed only at the next update";
    player.Update();
    EXPECT_EQ(player.GetVideo(index), nullptr);
    EXPECT_EQ(player.GetSerial(index), 0u);
    EXPECT_EQ(m_texture.refs, 0);
    // The entry is reused by the next video, which a holder of the old index can tell apart.
    EXPECT_EQ(player.AddVideo("Videos\\Long.bik", &m_texture, false), index);
    EXPECT_NE(player.GetSerial(index), 0u);
    // The index alone cannot show that the video was replaced, since both got 0; the serial has to
    // be compared too.
    EXPECT_NE(player.GetSerial(index), serial);
    EXPECT_EQ(player.GetSerial(-1), 0u);
}

TEST_F(VideoPlayerTest, VideosThatDoNotPlayAreNotKept) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    EXPECT_EQ(player.AddVideo("Videos\\Missing.bik", &m_texture, false), -1);
    EXPECT_EQ(player.AddVideo("Videos\\Short.bik", nullptr, false), -1);
    // Neither refused call may leave a texture reference behind, including the first, which was
    // given a valid texture.
    EXPECT_EQ(m_texture.refs, 0);
}

TEST_F(VideoPlayerTest, TextureVideoStopsAtItsLastFrameOrLoops) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    const int once = player.AddVideo("Videos\\Short.bik", &m_texture, false);
    const int looping = player.AddVideo("Videos\\Short.bik", &m_texture, true);
    // The third DecodeFrame reaches the end of the 3-frame file. It clears the playing flag of the
    // first video and sends the looping one back to its start.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(player.IsPlaying(once));
        player.GetVideo(once)->DecodeFrame();
        player.GetVideo(looping)->DecodeFrame();
    }
    EXPECT_FALSE(player.IsPlaying(once));
    EXPECT_TRUE(player.IsPlaying(looping));
    // Frames are numbered from 1, so this is the first frame again.
    EXPECT_EQ(player.GetVideo(looping)->m_track->FrameNum, 1u);
    // One lock for each decoded frame: 2 videos times 3 frames.
    EXPECT_EQ(m_texture.locks, 6);
    // The decoded colour reached the texture as BGRA.
    EXPECT_EQ(m_texture.pixels[3], 255);
    // Update drops the finished video but keeps the looping one. Asking whether the emptied entry
    // plays is allowed and gives false.
    player.Update();
    EXPECT_EQ(player.GetVideo(once), nullptr);
    EXPECT_FALSE(player.IsPlaying(once));
    EXPECT_NE(player.GetVideo(looping), nullptr);
}

TEST_F(VideoPlayerTest, SkipMovesFiveSecondsAndStopsAtTheFirstFrame) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    const int index = player.AddVideo("Videos\\Long.bik", &m_texture, false);
    HBINK track = player.GetVideo(index)->m_track;
    struct Case {
        uint32_t from;
        bool back;
        uint32_t to;
    };
    // Five seconds are 125 frames in this file: 300 goes back to 175 and 100 forward to 225. The
    // other two cases hit the limits: 40 - 125 stops at frame 1, and 300 + 125 at frame 400.
    for (const Case c : {Case{40, true, 1}, Case{300, true, 175}, Case{300, false, 400},
                         Case{100, false, 225}}) {
        // Sets the start frame directly, so no case depends on where the one before it ended.
        BinkGoto(track, c.from, 0);
        if (c.back)
            player.SkipBack(index);
        else
            player.SkipForward(index);
        EXPECT_EQ(track->FrameNum, c.to) << c.from << (c.back ? " back" : " forward");
    }
}

TEST_F(VideoPlayerTest, PauseResumeAndVolume) {
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    const int index = player.AddVideo("Videos\\Long.bik", &m_texture, false);
    HBINK track = player.GetVideo(index)->m_track;
    EXPECT_TRUE(player.Pause(index));
    EXPECT_EQ(track->Paused, 1u);
    // A paused track keeps telling its caller to wait, so a loop polling BinkWait shows no new
    // frame.
    EXPECT_TRUE(BinkWait(track));
    EXPECT_TRUE(player.Resume(index));
    EXPECT_EQ(track->Paused, 0u);
    EXPECT_FALSE(player.Pause(-1));
    EXPECT_FALSE(player.Resume(10000));

    // The volume is set on the player after the video was added and must still reach the running
    // track.
    player.SetVolume(0.0f);
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.0f);
    // Filled with ones, so that a zero among the samples read must come from BinkReadAudio.
    std::vector<int16_t> samples(256, 1);
    BinkDoFrame(track);
    const size_t got = BinkReadAudio(track, samples.data(), samples.size());
    for (size_t i = 0; i < got; ++i) EXPECT_EQ(samples[i], 0) << i;
}

TEST_F(VideoPlayerTest, FullScreenWithoutADisplayReturnsAtOnce) {
    ASSERT_TRUE(Platform::IsHeadless());
    CVideoPlayer player;
    player.SetSoundDevice(m_device);
    // With no display the call reports success without playing, yet a missing file still fails.
    // This needs the static SetPlayWithoutDisplay switch to be off.
    EXPECT_TRUE(player.PlayFullScreen("Videos\\Long.bik"));
    EXPECT_FALSE(player.PlayFullScreen("Videos\\Missing.bik"));
    EXPECT_FALSE(player.IsBusy());
    EXPECT_EQ(player.GetVideo(0), nullptr);
}

TEST(VideoPlayerSkipTest, KeysAndClicksThatSkip) {
    struct Case {
        UINT message;
        WPARAM key;
        bool skips;
    };
    // With WM_KEYDOWN only certain keys skip, so 'A' does not; with WM_SYSKEYDOWN the same 'A'
    // does. Mouse buttons skip, mouse movement does not.
    const Case cases[] = {
        {WM_KEYDOWN, 13, true},  {WM_KEYDOWN, 32, true},      {WM_KEYDOWN, 27, true},
        {WM_KEYDOWN, 91, true},  {WM_KEYDOWN, 92, true},      {WM_KEYDOWN, 164, true},
        {WM_KEYDOWN, 165, true}, {WM_KEYDOWN, 'A', false},    {WM_SYSKEYDOWN, 'A', true},
        {WM_LBUTTONDOWN, 0, true}, {WM_RBUTTONDOWN, 0, true}, {WM_MOUSEMOVE, 0, false},
    };
    for (const Case& c : cases) {
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(CVideoPlayer::IsSkipMessage(msg), c.skips) << c.message << " " << c.key;
    }
}

// Stands for the screen: counts the frames, tries to add a video while the full-screen one plays,
// and sends a window message once a given frame has been shown.
class ScriptedOutput : public IVideoFrameOutput {
public:
    // Keeps references only, so the player and the texture must outlive this object.
    ScriptedOutput(CVideoPlayer& player, IVideoTexture& texture, int postAt, UINT message, WPARAM key)
        : player_(player), texture_(texture), postAt_(postAt), message_(message), key_(key) {}
    void ShowFrame(const uint8_t*, uint32_t width, uint32_t height, int32_t) override {
        ++frames;
        // Once false it stays false, so a single bad frame among many is still seen at the end.
        busyWhileShown = busyWhileShown && player_.IsBusy() && width == 16 && height == 16;
        // The result starts at 0, a valid index, so -1 can only come from a refused AddVideo.
        if (frames == 1) addDuringPlay = player_.AddVideo("Videos\\Short.bik", &texture_, false);
        if (frames == postAt_) {
            // A quit request is made with PostQuitMessage, which carries the exit code in wParam.
            // The others are posted without a window and land in this thread's own queue, where
            // the playback loop picks them up.
            if (message_ == WM_QUIT)
                PostQuitMessage(static_cast<int>(key_));
            else
                PostMessageA(nullptr, message_, key_, 0);
        }
    }
    void EndVideo() override { ++ends; }
    int frames = 0;
    int ends = 0;
    bool busyWhileShown = true;
    int addDuringPlay = 0;

private:
    CVideoPlayer& player_;
    IVideoTexture& texture_;
    int postAt_;
    UINT message_;
    WPARAM key_;
};

TEST_F(VideoPlayerTest, FullScreenLoopSkipsOnlyOnItsKeysAndEndsCleanly) {
    struct Case {
        const char* file;
        UINT message;
        WPARAM key;
        bool skipped;  // else the video plays to its last frame
    };
    const Case cases[] = {
        {"Videos\\Long.bik", WM_KEYDOWN, 32, true},
        {"Videos\\Long.bik", WM_LBUTTONDOWN, 0, true},
        {"Videos\\Long.bik", WM_QUIT, 7, true},
        {"Videos\\Short.bik", WM_KEYDOWN, 'A', false},
    };
    // The switch is static and outlives each player, so it is turned off again after the loop. The
    // checks in between are non-fatal, so a failed one does not leave it on.
    CVideoPlayer::SetPlayWithoutDisplay(true);
    for (const Case& c : cases) {
        MSG msg{};
        // Empties the queue first; a message left from an earlier case could end this video too
        // soon.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CVideoPlayer player;
        player.SetSoundDevice(m_device);
        ScriptedOutput output(player, m_texture, 1, c.message, c.key);
        player.SetFrameOutput(&output);
        EXPECT_TRUE(player.PlayFullScreen(c.file)) << c.file << " " << c.message;
        // The message is posted while frame 1 is shown, so at most one more frame may follow
        // before the loop reacts.
        if (c.skipped)
            EXPECT_LE(output.frames, 2) << c.message;
        else
            EXPECT_EQ(output.frames, 3) << "a plain letter does not skip";
        EXPECT_TRUE(output.busyWhileShown);
        EXPECT_EQ(output.addDuringPlay, -1) << "no other video while one plays full screen";
        EXPECT_EQ(output.ends, 1);
        EXPECT_FALSE(player.IsBusy());
        EXPECT_EQ(player.GetVideo(0), nullptr);
        // A quit request is handed back to the main loop; other messages were used up.
        const bool left = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(left, c.message == WM_QUIT) << c.message;
        if (left) {
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
            EXPECT_EQ(msg.wParam, c.key);
        }
        EXPECT_EQ(player.AddVideo("Videos\\Short.bik", &m_texture, false), 0) << "free again afterwards";
        // The output is destroyed before the player at the end of this pass, so it is detached
        // first.
        player.SetFrameOutput(nullptr);
    }
    CVideoPlayer::SetPlayWithoutDisplay(false);
}

}  // namespace
