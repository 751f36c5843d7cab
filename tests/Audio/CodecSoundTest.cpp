// The sound ring of a codec track: nothing already heard is heard again after a stall.
#include <gtest/gtest.h>

#include "Audio/CodecFile.h"
#include "Audio/CodecSound.h"
#include "MediaTestFiles.h"
#include "SoundTestSupport.h"

namespace {

class CodecSoundTest : public soundtest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        WriteTestVideo("Videos/Long.bik", 400);
        soundtest::g_now = 0;
        CCodecSound::SetClock(&soundtest::TestClock);
    }
    void TearDown() override {
        CCodecSound::SetClock(nullptr);
        LoopbackTest::TearDown();
    }
};

TEST_F(CodecSoundTest, AfterAStallLongerThanTheRingOnlyFreshSoundIsHeard) {
    HBINK track = OpenCodecFile("Videos\\Long.bik", 0);
    ASSERT_NE(track, nullptr);
    {
        CCodecSound sound;
        ASSERT_TRUE(sound.Open(m_device, track));
        EXPECT_GT(RenderedLevel(2048), 1000.0);
        RenderedLevel(22050);  // a second without a refill: the half-second ring went round twice
        BinkPause(track, 1);   // from here on the track only has silence to give
        soundtest::g_now = 1000;
        sound.Pump();
        RenderedLevel(4096);  // what the mixer had taken ahead
        EXPECT_LT(RenderedLevel(8192), 5.0) << "the ring still held sound already heard";
    }
    BinkClose(track);
}

TEST_F(CodecSoundTest, RegularRefillsKeepTheSoundGoing) {
    HBINK track = OpenCodecFile("Videos\\Long.bik", 0);
    ASSERT_NE(track, nullptr);
    {
        CCodecSound sound;
        ASSERT_TRUE(sound.Open(m_device, track));
        for (int i = 0; i < 20; ++i) {
            ASSERT_GT(RenderedLevel(2205), 1000.0) << i;
            soundtest::g_now += 100;
            sound.Pump();
        }
    }
    BinkClose(track);
}

}  // namespace
