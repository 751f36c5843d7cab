/*
 * Drives a music manager through starting, changing, stopping and finishing tracks on a loopback
 * device, checking its state flags and the level that is really rendered. Except in the one test
 * that runs ThreadProc, a call to Update stands for a pass of the music thread. Outside battle
 * mode a change during play only leaves a request: Update closes the old track and RestartPending
 * then starts the waiting one, in that order. In battle mode, which is mode 1, the change stops
 * the stream at once and RestartPending alone is enough.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Audio/MusicManager.h"
#include "MediaTestFiles.h"
#include "SoundTestSupport.h"
#include "Platform/Sound/DirectSound.h"
#include "TestSupport.h"

namespace {

// Adds two four-frame tracks to the loopback fixture, short enough for a test to reach their end.
class MusicManagerTest : public soundtest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        WriteTestVideo("Sounds/Music/Mgr_Victoria.bik", 4);
        WriteTestVideo("Sounds/Music/Mgr_Derrota.bik", 4);
    }
};

TEST_F(MusicManagerTest, ChangeWhileIdlePlaysTheTrackOfTheMusicFolder) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    // The name differs in case from the file on disk and carries no folder, so the manager has to
    // supply the folder and match without regard to case.
    music.ChangeMusic("mgr_victoria.BIK", false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsFinished());
    EXPECT_TRUE(music.IsCurrentTrack("mgr_victoria.BIK"));
    // Frames count from 1, and the first is current as soon as the track opens.
    EXPECT_EQ(music.GetCurrentFrame(), 1u);
}

TEST_F(MusicManagerTest, MissingTrackLeavesTheManagerIdleAndUnfinished) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.ChangeMusic("Nothing.bik", true);
    EXPECT_FALSE(music.IsPlaying());
    // Without a track the manager is not finished in this mode; in battle mode the same situation
    // reads as finished.
    EXPECT_FALSE(music.IsFinished());
}

TEST_F(MusicManagerTest, ChangeWhilePlayingWaitsForTheMusicThreadAndASecondIsDropped) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.ChangeMusic("Mgr_Victoria.bik", false);
    music.ChangeMusic("Mgr_Derrota.bik", true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.IsChangePending());
    EXPECT_TRUE(music.IsStopRequested());
    EXPECT_TRUE(music.IsCurrentTrack("Mgr_Victoria.bik"));
    music.ChangeMusic("Other.bik", false);  // dropped: the stop is still pending

    music.Update();  // the music thread closes the old track
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsStopRequested());

    music.RestartPending();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsChangePending());
    // Had the second request replaced the first, Other.bik would have been asked for here and
    // nothing would play.
    EXPECT_TRUE(music.IsCurrentTrack("Mgr_Derrota.bik"));
}

// A stop asked for while nothing plays is not carried out on the track started after it.
TEST_F(MusicManagerTest, AStopAskedForWhileIdleLeavesTheNextTrackPlaying) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.StopMusic();
    EXPECT_TRUE(music.IsStopRequested());
    music.ChangeMusic("Mgr_Victoria.bik", false);
    // Starting a track clears the old stop request; if it stayed set, the next Update would close
    // the new track.
    EXPECT_FALSE(music.IsStopRequested());
    music.Update();  // the music thread's pass
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.IsCurrentTrack("Mgr_Victoria.bik"));
    EXPECT_GE(music.GetCurrentFrame(), 1u);
}

TEST_F(MusicManagerTest, TrackEndsOrLoops) {
    struct Case {
        bool loop;
        bool finishedAtEnd;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        CMusicManager music;
        music.SetSoundDevice(m_device);
        music.ChangeMusic("Mgr_Victoria.bik", c.loop);
        bool sawLast = false;
        bool wrapped = false;
        // The pass limit keeps a track that neither ends nor wraps from hanging the test.
        for (int passes = 0; passes < 100000 && !music.IsFinished() && !wrapped; ++passes) {
            music.Update();
            const uint32_t frame = music.GetCurrentFrame();
            if (frame == 4) sawLast = true;
            // Playback also begins at frame 1, so a return to it counts as a loop only after frame
            // 4 has been seen.
            if (sawLast && frame == 1) wrapped = true;
        }
        EXPECT_EQ(wrapped, c.loop) << "loop " << c.loop;
        EXPECT_EQ(music.IsFinished(), c.finishedAtEnd) << "loop " << c.loop;
        EXPECT_TRUE(music.IsPlaying()) << "a finished track stays open until it is stopped";
    }
}

TEST_F(MusicManagerTest, DisabledManagerPlaysNothing) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.Disable();
    music.ChangeMusic("Mgr_Victoria.bik", false);
    EXPECT_FALSE(music.IsPlaying());
    music.Enable();
    music.ChangeMusic("Mgr_Victoria.bik", false);
    EXPECT_TRUE(music.IsPlaying());
    music.Disable();
    // Disabling during play raises the same stop request as StopMusic.
    EXPECT_TRUE(music.IsStopRequested());
}

TEST_F(MusicManagerTest, ModeChangeClosesTheTrackAtOnce) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.SetMode(0);
    music.ChangeMusic("Mgr_Victoria.bik", false);
    ASSERT_TRUE(music.IsPlaying());
    music.SetMode(1);
    // No Update lies between the mode change and this check, so the close does not wait for the
    // music thread. Frame 0 then means that no track is open.
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.GetCurrentFrame(), 0u);
    EXPECT_EQ(music.GetMode(), 1);
}

TEST_F(MusicManagerTest, VolumeIsKeptWithoutATrack) {
    WriteTestVideo("Sounds/Music/Mgr_Largo.bik", 100);
    double levels[2] = {};
    // Two managers play the same track, one at full volume and one at a quarter. The level follows
    // the volume linearly, so the second divided by the first must lie between 0.23 and 0.27.
    for (int i = 0; i < 2; ++i) {
        CMusicManager music;
        music.SetSoundDevice(m_device);
        music.SetVolume(i == 0 ? 1.0f : 0.25f);  // before any track opens
        music.ChangeMusic("Mgr_Largo.bik", false);
        ASSERT_TRUE(music.IsPlaying());
        levels[i] = RenderedLevel(2048);
        music.StopMusic();
        music.Update();
        // Plays out what the device had already mixed, so that the first track's tail does not
        // leak into the second measurement.
        RenderedLevel(8192);
    }
    EXPECT_GT(levels[0], 1000.0);
    EXPECT_NEAR(levels[1] / levels[0], 0.25, 0.02) << "the kept volume is the one the track gets";
}

TEST_F(MusicManagerTest, AFinishedTrackFallsSilentUntilItIsStopped) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.ChangeMusic("Mgr_Victoria.bik", false);
    for (int passes = 0; passes < 100000 && !music.IsFinished(); ++passes) music.Update();
    ASSERT_TRUE(music.IsFinished());
    ASSERT_TRUE(music.IsPlaying());
    double loudest = 0;
    for (int chunk = 0; chunk < 24; ++chunk) {
        const double level = RenderedLevel(2048);
        // The first 12 chunks, 24576 samples or a little over a second, may still carry buffered
        // sound and are not judged. The later 12 must be silent, with Update still called after
        // each one.
        if (chunk >= 12) loudest = std::max(loudest, level);
        music.Update();
    }
    EXPECT_LT(loudest, 5.0) << "the end of the track kept coming round";
}

TEST_F(MusicManagerTest, TheTrackIsHeardUntilItStops) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    EXPECT_LT(RenderedLevel(2048), 5.0);
    music.ChangeMusic("Mgr_Victoria.bik", true);
    EXPECT_GT(RenderedLevel(2048), 1000.0);
    music.SetVolume(0.0f);
    music.StopMusic();
    music.Update();
    ASSERT_FALSE(music.IsPlaying());
    RenderedLevel(8192);  // what the device had mixed ahead
    EXPECT_LT(RenderedLevel(2048), 5.0);
}

TEST_F(MusicManagerTest, MusicThreadStartsAndStopsRepeatedly) {
    for (int i = 0; i < 50; ++i) {
        auto* music = new CMusicManager();
        music->SetSoundDevice(m_device);
        music->ChangeMusic("Mgr_Victoria.bik", true);
        HANDLE thread = CreateThread(nullptr, 0, &CMusicManager::ThreadProc, music, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Both stops are asked for right after the thread is created, so they may arrive before
        // its first pass or during it. The 50 rounds give different timings a chance to occur.
        music->StopMusic();
        music->StopThread();
        // The thread works on the manager, so it must have ended before the delete. A thread that
        // never ends shows up as a hang here.
        ASSERT_EQ(WaitForSingleObject(thread, INFINITE), 0u);
        CloseHandle(thread);
        delete music;
    }
}

TEST_F(MusicManagerTest, BattleModeStreamsTheWaveOfTheSameName) {
    // Six seconds of a constant level, longer than all the rendering in this test together.
    testsupport::WriteFile("Sounds/Music/Rts_Nevado.wav", soundtest::ConstantWave(12000, 22050 * 6));
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.SetMode(1);
    EXPECT_TRUE(music.IsFinished()) << "no current stream";
    // The request names a .bik, but what is streamed is the .wav with the same base name.
    music.ChangeMusicRTS("rts_nevado.bik", true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsFinished());
    EXPECT_GT(RenderedLevel(2048), 1000.0);

    // A change while playing stops at once in battle mode and waits for the application control.
    music.ChangeMusic("Rts_Nevado.bik", false);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsChangePending());
    EXPECT_TRUE(music.IsFinished());
    RenderedLevel(8192);
    EXPECT_LT(RenderedLevel(2048), 5.0);

    music.RestartPending();
    EXPECT_TRUE(music.IsPlaying());
    // No Update was called since the change; the restart alone brings the stream back.
    EXPECT_GT(RenderedLevel(2048), 1000.0);
    // The volume also acts on a stream that is already playing, once the sound mixed ahead has run
    // out.
    music.SetVolume(0.0f);
    RenderedLevel(8192);
    EXPECT_LT(RenderedLevel(2048), 5.0);
}

TEST_F(MusicManagerTest, BattleModeMissingWaveLeavesTheManagerIdleAndFinished) {
    CMusicManager music;
    music.SetSoundDevice(m_device);
    music.SetMode(1);
    music.ChangeMusicRTS("Nothing.bik", false);
    EXPECT_FALSE(music.IsPlaying());
    // Finished means here that there is no current stream, so a failed start reads the same as a
    // track that has ended.
    EXPECT_TRUE(music.IsFinished());
}

}  // namespace
