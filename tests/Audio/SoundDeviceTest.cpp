/*
 * Checks the device's pool of 128 voices, and the buffer sets that play through it, by rendering
 * the loopback mix and measuring its peak. SetUp makes the device and loads a 100 ms and a 1 s
 * wave; the tests start voices through the sets, choose start times with g_now and mix frames with
 * Peak to let sounds run on. The two kinds of time are separate: moving g_now changes which voice
 * counts as oldest but ends no sound, while mixing frames ends sounds and leaves g_now alone.
 */
#include "Audio/SoundDevice.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace soundtest;
using testsupport::ScopedTempDir;

namespace {

class SoundDeviceTest : public ::testing::Test {
protected:
    // The clock and the loopback options belong to the class, not to one device, and are in place
    // before Create runs.
    void SetUp() override {
        g_now = 1000;
        CSoundDevice::SetClock(&TestClock);
        CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
        ASSERT_EQ(device.Create(nullptr, 128), 0);
        Write("short.wav", ConstantWave(8000, 2205));  // 100 ms
        Write("long.wav", ConstantWave(4000, 22050));  // 1 s
        shortSet.Attach(&device, 1);
        longSet.Attach(&device, 2);
        ASSERT_EQ(shortSet.Load("short.wav", nullptr), S_OK);
        ASSERT_EQ(shortSet.Fill(), S_OK);
        ASSERT_EQ(longSet.Load("long.wav", nullptr), S_OK);
        ASSERT_EQ(longSet.Fill(), S_OK);
    }
    // The sets go before the device they are attached to. The class-wide clock and options are put
    // back so that later tests do not inherit them.
    void TearDown() override {
        shortSet.Destroy();
        longSet.Destroy();
        device.Release();
        CSoundDevice::SetClock(nullptr);
        CSoundDevice::SetDeviceOptions({}, false);
    }
    ScopedTempDir dir;
    CSoundDevice device;
    CSoundBufferSet shortSet, longSet;
};

TEST_F(SoundDeviceTest, OnceHeardThenSilentAndSlotReclaimed) {
    ASSERT_LT(Peak(device.GetDevice(), 256), kQuiet);
    const int v = shortSet.Play(0, 0, kSoundNoChange, 0);
    ASSERT_EQ(v, 0);
    ASSERT_EQ(longSet.Play(-2000, 0, kSoundNoChange, 4), 1);
    EXPECT_GT(Peak(device.GetDevice(), 1000), 1000);
    // 4000 frames run past the 2205 of the short wave, so voice 0 ends here while the looping
    // voice 1 plays on.
    Peak(device.GetDevice(), 4000);
    // The finished voice is found no more, and setting its volume touches no other voice.
    EXPECT_EQ(shortSet.FindNewestVoice(), -1);
    EXPECT_EQ(device.GetVoice(0)->buffer, nullptr);
    shortSet.SetVolume(-100);
    LONG volume = 0;
    ASSERT_EQ(device.GetVoice(1)->buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);
    longSet.Release(1);
    Peak(device.GetDevice(), 1024);
    EXPECT_LT(Peak(device.GetDevice(), 1000), kQuiet);
}

TEST_F(SoundDeviceTest, ProtectedVoiceIsNeverTakenAndIsReclaimedOnceItEnds) {
    g_now = 100;
    ASSERT_EQ(shortSet.Play(-10000, 0, kSoundNoChange, 1), 0);  // oldest, protected, 100 ms long
    for (int i = 1; i < 128; ++i) {
        g_now = 200 + i;
        ASSERT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), i);
    }
    // Voice 0 has the lowest time, 100, but flag 1 protects it, so voice 1, started at 201, is
    // taken. It then carries 1000, which leaves voice 2, at 202, as the next to go.
    g_now = 1000;
    EXPECT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), 1) << "the oldest unprotected voice gives way";
    EXPECT_EQ(device.GetVoice(0)->owner, &shortSet);
    Peak(device.GetDevice(), 8000);  // the protected sound ends
    EXPECT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), 2) << "the ended voice is cleared on the way";
    EXPECT_EQ(device.GetVoice(0)->buffer, nullptr);
    EXPECT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), 0) << "and its slot is used next";
}

TEST_F(SoundDeviceTest, LoopKeepsSoundingUntilReleased) {
    const int v = shortSet.Play(0, 0, kSoundNoChange, 4);
    ASSERT_GE(v, 0);
    // Five renders of 2205 frames make 500 ms, five times the wave's length, so a voice that did
    // not loop would have run out.
    for (int i = 0; i < 5; ++i) EXPECT_GT(Peak(device.GetDevice(), 2205), 1000) << i;
    shortSet.Release(v);
    Peak(device.GetDevice(), 1024);  // what the mixer had queued
    EXPECT_LT(Peak(device.GetDevice(), 1000), kQuiet);
    EXPECT_EQ(device.GetVoice(v)->buffer, nullptr);
}

TEST_F(SoundDeviceTest, OutOfRangeIndexesAreRefused) {
    // 128 is the first index past the pool.
    for (int index : {-1, 128, 100000}) {
        shortSet.Release(index);
        EXPECT_EQ(shortSet.RestoreVoice(index), 0);
        EXPECT_EQ(device.GetVoice(index), nullptr);
    }
}

TEST_F(SoundDeviceTest, FullPoolTakesOldestUnprotectedVoice) {
    // Slot 0 is protected and oldest; slots 1 and 2 share the next oldest time.
    struct Start { std::uint32_t time; std::uint32_t flags; };
    std::vector<Start> starts(128, Start{500, 4});
    starts[0] = {100, 5};
    starts[1] = {200, 4};
    starts[2] = {200, 4};
    for (int i = 0; i < 128; ++i) {
        g_now = starts[i].time;
        ASSERT_EQ(longSet.Play(-10000, 0, kSoundNoChange, starts[i].flags), i);
    }
    g_now = 900;
    EXPECT_LT(Peak(device.GetDevice(), 256), kQuiet);  // all silent at -10000
    // Equal times go to the lower slot: 1 and 2 both hold 200, so 1 is taken first. It now carries
    // 900, which leaves 2 as the oldest.
    EXPECT_EQ(shortSet.Play(0, 0, kSoundNoChange, 0), 1);
    EXPECT_EQ(device.GetVoice(1)->owner, &shortSet);
    EXPECT_GT(Peak(device.GetDevice(), 500), 1000);  // the new sound is heard
    EXPECT_EQ(shortSet.Play(0, 0, kSoundNoChange, 0), 2);
    // Every remaining voice was started now or is protected: nothing to take.
    for (int i = 3; i < 128; ++i) device.GetVoice(i)->startTime = 900;
    // A voice must be older than the current time to be taken. With g_now at 900 none of these is,
    // and slot 0, still at 100, is protected, so Play gives -1.
    device.GetVoice(1)->startTime = device.GetVoice(2)->startTime = 900;
    EXPECT_EQ(shortSet.Play(0, 0, kSoundNoChange, 0), -1);
}

TEST_F(SoundDeviceTest, FinishedSlotIsClearedButLaterFreeSlotUsed) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), i);
    longSet.Release(9);
    // A buffer stopped directly is still held by its voice, whereas Release(9) empties the slot.
    // The search clears 5 in passing but hands out 9, which was already empty.
    device.GetVoice(5)->buffer->Stop();
    EXPECT_EQ(shortSet.Play(0, 0, kSoundNoChange, 0), 9);
    EXPECT_EQ(device.GetVoice(5)->buffer, nullptr);
}

TEST_F(SoundDeviceTest, NewestVoiceGetsPanAndOldestIsStopped) {
    g_now = 100;
    ASSERT_EQ(longSet.Play(-10000, 0, kSoundNoChange, 4), 0);
    g_now = 200;
    ASSERT_EQ(longSet.Play(0, 0, kSoundNoChange, 4), 1);
    // SetPan reaches the set's newest voice, started at 200. Voice 0 plays at -10000, so the peaks
    // below are voice 1's alone.
    longSet.SetPan(10000);
    int left = 0, right = 0;
    Peak(device.GetDevice(), 500, &left, &right);
    EXPECT_GT(right, 1000);
    EXPECT_LT(left, right / 4);
    longSet.StopOldest();
    EXPECT_EQ(device.GetVoice(0)->buffer, nullptr);
    EXPECT_NE(device.GetVoice(1)->buffer, nullptr);
}

TEST_F(SoundDeviceTest, MissingFileKeepsSetSilent) {
    CSoundBufferSet missing;
    missing.Attach(&device, 3);
    EXPECT_EQ(missing.Load("nothere.wav", nullptr), E_FAIL);
    EXPECT_EQ(missing.Play(0, 0, kSoundNoChange, 0), -1);
}

} // namespace
