/*
 * Checks how the sound system turns a sound number, a position and the volume settings into a
 * voice's volume and pan, and when it declines to start a sound. SetUp writes six waves and
 * selects the loopback device; the fixture's tests then bring the system up through Start or Init
 * with the levels they need. PlaySound returns a voice index, which VolumeOf and PanOf use to read
 * the DirectSound buffer back in hundredths of a decibel, while Peak shows what is heard. Fades
 * and moves of a playing voice are applied by calling Update3D by hand.
 */
#include "Audio/SoundEffect.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace soundtest;
using testsupport::ScopedTempDir;

namespace {

T_AudioSettings Settings(float effects, float voices) {
    T_AudioSettings s{};
    s.generalVolume = 1.0f;
    s.soundOn = 1;
    s.effectsVolume = effects;
    s.voiceVolume = voices;
    return s;
}

class SoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000;
        CSoundDevice::SetClock(&TestClock);
        CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
        std::filesystem::create_directory("fx");
        // Sounds 1, 20 and 65 differ in how far they carry, and 400 is a voice line. Numbers left
        // out here have no file, which the check on 401 relies on.
        for (int id : {1, 2, 20, 64, 65, 400}) {
            char name[32];
            std::snprintf(name, sizeof(name), "fx/snd%03d.wav", id);
            Write(name, ConstantWave(6000, 4410));
        }
    }
    // Kept out of SetUp so that a test can choose its levels. Init loads the sets, so the waves
    // must already be written.
    void Start(float effects = 1.0f, float voices = 0.5f) {
        ASSERT_TRUE(CSoundSystem::Init(nullptr, kSoundCount, "fx/", Settings(effects, voices), nullptr));
    }
    void TearDown() override {
        CSoundSystem::Release(kSoundCount);
        CSoundDevice::SetClock(nullptr);
        CSoundDevice::SetDeviceOptions({}, false);
    }
    static IDirectSound8* Ds() { return CSoundSystem::GetDevice().GetDevice(); }
    // The voice must hold a buffer; the -1 of a refused start is no valid index here.
    static long VolumeOf(int voice) {
        LONG v = 0;
        CSoundSystem::GetDevice().GetVoice(voice)->buffer->GetVolume(&v);
        return v;
    }
    static long PanOf(int voice) {
        LONG v = 0;
        CSoundSystem::GetDevice().GetVoice(voice)->buffer->GetPan(&v);
        return v;
    }
    ScopedTempDir dir;
    const T_Matrix44 view = T_Matrix44::Identity();
};

TEST(SoundVolumeCurve, KnownPoints) {
    struct Case { float v; long expected; };
    // The curve is far from linear: halving the volume costs 440 of the 7000 range, where a
    // straight line would cost 3500. Zero gives the lower bound itself.
    for (const Case c : {Case{0.0f, -7000}, Case{0.1f, -1464}, Case{0.5f, -440}, Case{1.0f, 0}})
        EXPECT_EQ(VolumeToHundredthsDb(c.v, -7000, 0), c.expected) << c.v;
}

TEST_F(SoundEffectTest, DistanceCulling) {
    Start();
    struct Case { int id; float distance; bool starts; };
    // The limits are inclusive and depend on the sound number: 65 starts at 400 but not at 401, 20
    // at 800 but not at 801, while 64 still starts at 1200 and 1 is refused at 1201.
    for (const Case c : {Case{65, 401, false}, Case{65, 400, true}, Case{64, 1200, true}, Case{20, 801, false},
                         Case{20, 800, true}, Case{1, 1201, false}}) {
        const vector3<float> p{0.0f, 0.0f, c.distance};
        const int voice = CSoundSystem::PlaySound(c.id, &p, 0, {0, 0, 0}, &view, 0, 1.0f);
        EXPECT_EQ(voice >= 0, c.starts) << c.id << " at " << c.distance;
        CSoundSystem::StopAll(kSoundCount);
    }
    // A far sound is not heard; a near one is.
    const vector3<float> far{0.0f, 0.0f, 1300.0f}, nearby{0.0f, 0.0f, 10.0f};
    CSoundSystem::PlaySound(2, &far, 0, {0, 0, 0}, &view, 0, 1.0f);
    Peak(Ds(), 1024);
    EXPECT_LT(Peak(Ds(), 1000), kQuiet);
    CSoundSystem::PlaySound(2, &nearby, 0, {0, 0, 0}, &view, 0, 1.0f);
    EXPECT_GT(Peak(Ds(), 1000), 1000);
}

TEST_F(SoundEffectTest, PositionedVolumeAndPan) {
    Start();
    struct Case { vector3<float> p; long volume; long pan; };
    // 600 is half of the 1200 units sound 1 carries, so it loses half of the 7000 range: -3500.
    // The pan follows the side: x = 600 gives about half of the full 10000, x = -600 the same to
    // the left, and a sound straight ahead stays centred.
    for (const Case c : {Case{{0, 0, 600}, -3500, 0}, Case{{600, 0, 0}, -3500, 4999}, Case{{-600, 0, 0}, -3500, -4999}}) {
        const int voice = CSoundSystem::PlaySound(1, &c.p, 0, {0, 0, 0}, &view, 0, 1.0f);
        ASSERT_GE(voice, 0);
        EXPECT_EQ(VolumeOf(voice), c.volume);
        EXPECT_EQ(PanOf(voice), c.pan);
        CSoundSystem::StopAll(kSoundCount);
    }
    // Panned hard right, the right channel carries the sound.
    const vector3<float> right{100.0f, 0.0f, 0.0f};
    const int voice = CSoundSystem::PlaySound(1, &right, 0, {0, 0, 0}, &view, 0, 1.0f);
    // Replaces the pan that the position gave to the set's newest voice.
    CSoundSystem::GetSet(1)->SetPan(10000);
    ASSERT_GE(voice, 0);
    int l = 0, r = 0;
    Peak(Ds(), 1000, &l, &r);
    EXPECT_GT(r, 1000);
    EXPECT_LT(l, r / 4);
}

TEST_F(SoundEffectTest, SilentEffectsVolume) {
    Start(0.0f);
    const vector3<float> here{0, 0, 0}, further{0, 0, 1};
    // With the effects volume at 0 the level already sits at the -7000 floor. A single unit of
    // distance takes it below that, and it drops to -10000, DirectSound's minimum, rather than to
    // a value just under -7000.
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(1, &here, 0, {0, 0, 0}, &view, 0, 1.0f)), -7000);
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(1, &further, 0, {0, 0, 0}, &view, 0, 1.0f)), -10000);
}

TEST_F(SoundEffectTest, UnpositionedLevelIsScaledByTheWholePartOfTheScaleAndStaysInRange) {
    Start(0.1f, 0.5f);  // effects level -1464
    struct Case {
        float scale;
        long expected;
    };
    // The level is multiplied by the scale cut to a whole number, so a larger scale is quieter:
    // 0.5 counts as 0 and gives 0, 2.7 counts as 2 and gives 2 * -1464 = -2928. 7 would give
    // -10248 and is held at -10000, the lowest volume a buffer takes.
    for (const Case c : {Case{0.5f, 0}, Case{1.0f, -1464}, Case{2.7f, -2928}, Case{7.0f, -10000}}) {
        const int voice = CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, c.scale);
        ASSERT_GE(voice, 0);
        EXPECT_EQ(VolumeOf(voice), c.expected) << c.scale;
    }
}

TEST_F(SoundEffectTest, VoiceLineLevels) {
    Start(1.0f, 0.5f);
    // Without a position, the voice volume of 0.5 sets the level, -440 on the curve. At 600 units
    // the result is the same -3500 that effect 1 gets at full effects volume, so the -440 does not
    // show there.
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(400, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f)), -440);
    const vector3<float> p{0, 0, 600};
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(400, &p, 0, {0, 0, 0}, &view, 0, 1.0f)), -3500);
    EXPECT_EQ(CSoundSystem::PlaySound(401, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), -1);  // no file
    EXPECT_EQ(CSoundSystem::PlaySound(800, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), -1);  // out of range
    EXPECT_EQ(CSoundSystem::PlaySound(-1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), -1);
}

TEST_F(SoundEffectTest, TrackedLoopFadesThenStops) {
    Start();
    g_now = 0;
    const vector3<float> p{0, 0, 0};
    // Started at 0 with a length of 10000 ms, the loop fades over its last 500 ms, so 9500 is
    // still at full level. The position equals the listener's, which keeps distance out of the
    // volumes.
    const int voice = CSoundSystem::PlaySound(1, &p, 2, {0, 0, 0}, &view, 10000, 1.0f);
    ASSERT_GE(voice, 0);
    struct Step { std::uint32_t now; long volume; bool playing; };
    // At 9750 ms half the fade is left: sqrt(250 / 500) of the 7000 range above -7000.
    for (const Step s : {Step{5000, 0, true}, Step{9500, 0, true}, Step{9750, -2050, true}, Step{10000, 0, false}}) {
        g_now = s.now;
        CSoundSystem::Update3D({0, 0, 0}, view);
        DWORD status = 0;
        // The voice keeps its buffer after the timed stop, so the status can still be read at
        // 10000.
        CSoundSystem::GetDevice().GetVoice(voice)->buffer->GetStatus(&status);
        EXPECT_EQ((status & DSBSTATUS_PLAYING) != 0, s.playing) << s.now;
        if (s.playing) {
            EXPECT_EQ(VolumeOf(voice), s.volume) << s.now;
        }
    }
    EXPECT_EQ(CSoundSystem::GetVoiceDuration(voice), 0);
    Peak(Ds(), 1024);
    EXPECT_LT(Peak(Ds(), 1000), kQuiet);
}

TEST_F(SoundEffectTest, TrackedLoopFollowsListener) {
    Start();
    const vector3<float> p{0, 0, 0};
    const int voice = CSoundSystem::PlaySound(1, &p, 2, {0, 0, 0}, &view, 0, 1.0f);
    ASSERT_GE(voice, 0);
    struct Step { vector3<float> at; long pan; };
    // Distance is checked when a sound starts; a tracked loop already playing is not cut off at
    // 1300 units but held at the level of the 1200 limit.
    for (const Step s : {Step{{1300, 0, 0}, 10000}, Step{{-1300, 0, 0}, -10000}}) {
        CSoundSystem::SetVoicePosition(voice, s.at);
        CSoundSystem::Update3D({0, 0, 0}, view);
        EXPECT_EQ(PanOf(voice), s.pan);
        EXPECT_EQ(VolumeOf(voice), -7000);  // counted as 1200 units away
    }
    // Four renders of 200 ms outlast the wave, so the loop is still running. At -70 dB a sample of
    // 6000 comes to about 2, hence a bound of 0 and not kQuiet.
    for (int i = 0; i < 4; ++i) EXPECT_GT(Peak(Ds(), 4410), 0);
}

TEST_F(SoundEffectTest, StopAllSilencesAndSlotsAreReclaimed) {
    Start();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(CSoundSystem::PlaySound(2, nullptr, 4, {0, 0, 0}, nullptr, 0, 1.0f), i);
    EXPECT_GT(Peak(Ds(), 500), 1000);
    CSoundSystem::StopAll(kSoundCount);
    Peak(Ds(), 1024);
    EXPECT_LT(Peak(Ds(), 1000), kQuiet);
    // Slot 0 was released by the stop; the next start passes the stopped slots and clears them.
    EXPECT_EQ(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), 0);
    // Gives 5, not 1: slots 1 to 4 still hold stopped buffers, which this search empties on its
    // way without handing them out.
    EXPECT_EQ(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), 5);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(CSoundSystem::GetDevice().GetVoice(i)->buffer, nullptr);
}

TEST_F(SoundEffectTest, NewVolumesApplyToTheSoundsStartedAfterThem) {
    Start(1.0f, 1.0f);
    const int before = CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f);
    ASSERT_GE(before, 0);
    EXPECT_EQ(VolumeOf(before), 0);
    // The new levels are points of the volume curve, 0.1 giving -1464 and 0.5 giving -440, so the
    // checks below show which setting each new sound used.
    T_AudioSettings s = Settings(0.1f, 0.5f);
    s.musicVolume = 0.3f;
    CSoundSystem::SetVolumes(s);
    EXPECT_FLOAT_EQ(CSoundSystem::GetVolumes().musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(CSoundSystem::GetEffectsVolume(), 0.1f);
    EXPECT_EQ(VolumeOf(before), 0);  // a playing sound keeps its level
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f)), -1464);
    EXPECT_EQ(VolumeOf(CSoundSystem::PlaySound(400, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f)), -440);
    // Sound switched off: nothing more starts; switched on again, sounds start.
    s.soundOn = 0;
    CSoundSystem::SetVolumes(s);
    EXPECT_FALSE(CSoundSystem::IsEnabled());
    EXPECT_EQ(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), -1);
    s.soundOn = 1;
    CSoundSystem::SetVolumes(s);
    EXPECT_GE(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), 0);
}

TEST_F(SoundEffectTest, SoundOffStartsNothing) {
    T_AudioSettings s = Settings(1.0f, 1.0f);
    s.soundOn = 0;
    // Init succeeds and loads the sets even with sound off; the setting blocks starts, not
    // loading.
    ASSERT_TRUE(CSoundSystem::Init(nullptr, kSoundCount, "fx/", s, nullptr));
    EXPECT_FALSE(CSoundSystem::IsEnabled());
    EXPECT_EQ(CSoundSystem::PlaySound(1, nullptr, 0, {0, 0, 0}, nullptr, 0, 1.0f), -1);
    // The loaded sets go at release all the same.
    ASSERT_NE(CSoundSystem::GetSet(1), nullptr);
    // TearDown releases again after this, so Release must accept a system that is already
    // released.
    CSoundSystem::Release(kSoundCount);
    EXPECT_EQ(CSoundSystem::GetSet(1), nullptr);
}

} // namespace
