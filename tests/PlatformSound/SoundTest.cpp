/*
 * Plays generated tones through the DirectSound interfaces on a loopback device and judges the
 * result by the loudness of the rendered samples. A typical test makes a buffer, fills it through
 * Lock and Unlock, starts it, renders a number of frames and measures left and right apart.
 * Playback advances by rendered frames, not by the clock, so the frame counts decide where each
 * cursor stands and the order of the Render calls matters. The final test opens the default device
 * instead and checks just that it comes up and goes away.
 */
#include "Platform/Sound/DirectSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Serves as both the device rate and the default buffer rate, so one rendered frame uses up one
// buffer frame and kRate / 10 frames are a tenth of a second.
constexpr DWORD kRate = 22050;
// The mixer dithers its 16-bit output: silence measures about one step.
constexpr double kSilent = 5.0;

// Measure leaves a root mean square level per channel here. Total is the plain sum of the two,
// which is enough for comparing with a threshold or for taking ratios.
struct Energy {
    double left = 0, right = 0;
    double Total() const { return left + right; }
};

// Gives each test its own loopback device, so cursors, listener settings and mixer state do not
// carry over from one test to the next.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DS_OK, Open(&ds_)); }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and then there may be no device. Release returns
        // the references left, so 0 shows that the test leaked none on the device.
        if (ds_) {
            EXPECT_EQ(0u, ds_->Release());
        }
    }
    // Static and separate from SetUp so that a test can open a second, identical device to compare
    // against.
    static HRESULT Open(IDirectSound8** out) {
        Platform::SoundDeviceOptions o;
        o.loopback = true;
        o.loopbackRate = kRate;
        return Platform::CreateSoundDevice(o, out);
    }
    // Derives the dependent fields: 2 channels of 16 bits align to 4 bytes and, at 22050 Hz, give
    // 88200 bytes per second. It does not check its arguments, which lets RejectsBadInput build
    // formats that must be refused.
    static WAVEFORMATEX Format(WORD channels, WORD bits, DWORD rate = kRate) {
        WORD align = static_cast<WORD>(channels * bits / 8);
        return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
    }
    // The caller owns the returned reference and has to release it. Creation is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    static IDirectSoundBuffer* Make(IDirectSound8* ds, DWORD flags, DWORD bytes, WAVEFORMATEX fmt) {
        DSBUFFERDESC d{};
        d.dwSize = sizeof(d);
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &fmt;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &b, nullptr));
        return b;
    }
    // Writes a 16-bit mono tone into [offset, offset + bytes) through Lock/Unlock.
    static void WriteTone(IDirectSoundBuffer* b, DWORD offset, DWORD bytes, double amplitude = 12000) {
        void *p1 = nullptr, *p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(DS_OK, b->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0));
        // Takes the phase from the byte position in the buffer, not from the start of the write: a
        // piece at byte 100 begins with sample 50 of the tone. Separate writes therefore join
        // without a jump.
        auto fill = [&](void* p, DWORD n, DWORD start) {
            auto* s = static_cast<std::int16_t*>(p);
            for (DWORD i = 0; i < n / 2; ++i)
                s[i] = static_cast<std::int16_t>(amplitude * std::sin((start / 2 + i) * 2 * M_PI * 441.0 / kRate));
        };
        fill(p1, n1, offset);
        // The second piece of a wrapped lock begins at the start of the buffer, hence position 0.
        if (p2) fill(p2, n2, 0);
        ASSERT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
    }
    // Returns interleaved stereo, two samples per frame, whatever the buffers hold. Rendering also
    // moves playback on, so many calls drop the result and serve to pass time. Without a device
    // argument the fixture's own is used.
    std::vector<std::int16_t> Render(DWORD frames, IDirectSound8* ds = nullptr) {
        std::vector<std::int16_t> out(frames * 2);
        EXPECT_TRUE(Platform::RenderSoundLoopback(ds ? ds : ds_, out.data(), frames));
        return out;
    }
    // Even indexes are left and odd ones right. A sine with peak 8000 measures about 5657, its
    // peak divided by the square root of 2. At least one frame is needed, because the sums are
    // divided by the frame count.
    static Energy Measure(const std::vector<std::int16_t>& s) {
        Energy e;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            e.left += double(s[i]) * s[i];
            e.right += double(s[i + 1]) * s[i + 1];
        }
        size_t n = s.size() / 2;
        e.left = std::sqrt(e.left / n);
        e.right = std::sqrt(e.right / n);
        return e;
    }
    DWORD Status(IDirectSoundBuffer* b) {
        // Starts with both tested bits set, so a GetStatus that wrote nothing could not pass for a
        // stopped buffer.
        DWORD s = 0xFFFF;
        EXPECT_EQ(DS_OK, b->GetStatus(&s));
        return s & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    }

    IDirectSound8* ds_ = nullptr;
    // Volume and pan are refused on a buffer made without their control flags, so tests that use
    // them need this set. DSBCAPS_CTRL3D is absent, which the 3D test relies on for its
    // E_NOINTERFACE case.
    static constexpr DWORD kFx = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;
};

// Compares with literal numbers, because the other tests use the names and could still pass if a
// value changed.
TEST_F(SoundTest, KeepsDirectSoundConstants) {
    EXPECT_EQ(0x88780096u, static_cast<unsigned>(DSERR_BUFFERLOST));
    EXPECT_EQ(0xE8u, kFx);
    EXPECT_EQ(1u, DSBPLAY_LOOPING);
    EXPECT_EQ(1u, DSBSTATUS_PLAYING);
    EXPECT_EQ(4u, DSBSTATUS_LOOPING);
    EXPECT_EQ(-10000, DSBVOLUME_MIN);
    EXPECT_EQ(36u, 4 * 4 + 4 + 16);  // DSBUFFERDESC as the game sizes it on 32 bits
}

TEST_F(SoundTest, DeviceSetUpAndCaps) {
    EXPECT_EQ(DS_OK, ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
    DSCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(DS_OK, ds_->GetCaps(&caps));
    EXPECT_TRUE(caps.dwFlags & DSCAPS_SECONDARY16BIT);
    EXPECT_LE(caps.dwMinSecondarySampleRate, 11025u);
    EXPECT_GE(caps.dwMaxSecondarySampleRate, 48000u);

    DSBUFFERDESC d{};
    // The 32-bit size must be accepted even where wider pointers make the structure larger. A
    // primary buffer is described without length or format; the format follows through SetFormat.
    d.dwSize = 36;
    d.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(DS_OK, ds_->CreateSoundBuffer(&d, &primary, nullptr));
    WAVEFORMATEX f = Format(2, 16);
    EXPECT_EQ(DS_OK, primary->SetFormat(&f));
    EXPECT_EQ(0u, primary->Release());
}

// The first two cases must succeed, which shows that the refusals come from the one field changed.
// An unusable format and a zero length have different error codes.
TEST_F(SoundTest, RejectsBadInput) {
    struct Case {
        WAVEFORMATEX fmt;
        DWORD bytes;
        HRESULT want;
    } cases[] = {
        {Format(1, 16), 4000, DS_OK},
        {Format(2, 8, 11025), 4000, DS_OK},
        {Format(3, 16), 4000, DSERR_BADFORMAT},
        {Format(1, 24), 4000, DSERR_BADFORMAT},
        {Format(1, 16, 50), 4000, DSERR_BADFORMAT},
        {Format(1, 16), 0, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        // The descriptor takes a non-const pointer, so it gets a copy of the case's format.
        WAVEFORMATEX f = c.fmt;
        DSBUFFERDESC d{36, kFx, c.bytes, 0, &f, {}};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(c.want, ds_->CreateSoundBuffer(&d, &b, nullptr)) << c.fmt.nChannels << " " << c.fmt.wBitsPerSample;
        if (b) b->Release();
    }
    // Without the control flags, values that are in range are refused too, and with a different
    // code than out-of-range values get below.
    IDirectSoundBuffer* b = Make(ds_, DSBCAPS_LOCSOFTWARE, 4000, Format(1, 16));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetVolume(-100));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetPan(100));
    b->Release();
    b = Make(ds_, kFx, 4000, Format(1, 16));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(-10001));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetPan(10001));
    // Positions run from 0 to 3999 here; the buffer size itself is already outside.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetCurrentPosition(4000));
    b->Release();
}

TEST_F(SoundTest, LockWrapsAroundTheEnd) {
    IDirectSoundBuffer* b = Make(ds_, kFx, 1000, Format(1, 16));
    void *p0 = nullptr, *p2 = nullptr, *p1 = nullptr;
    DWORD n0 = 0, n1 = 0, n2 = 0;
    ASSERT_EQ(DS_OK, b->Lock(0, 1000, &p0, &n0, &p2, &n2, 0));
    EXPECT_EQ(1000u, n0);
    EXPECT_EQ(nullptr, p2);
    EXPECT_EQ(0u, n2);
    // The address in p0 is kept after the unlock as the base for the later checks, which expect
    // the samples to stay in place between locks.
    b->Unlock(p0, n0, p2, n2);
    // 900 + 200 passes the end at 1000, so the lock comes back as 100 bytes at the tail and 100 at
    // the start.
    ASSERT_EQ(DS_OK, b->Lock(900, 200, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(static_cast<char*>(p0) + 900, p1);
    EXPECT_EQ(100u, n1);
    EXPECT_EQ(p0, p2);
    EXPECT_EQ(100u, n2);
    b->Unlock(p1, n1, p2, n2);
    // DSBLOCK_ENTIREBUFFER overrides both the offset of 500 and the length of 0.
    ASSERT_EQ(DS_OK, b->Lock(500, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
    EXPECT_EQ(p0, p1);
    EXPECT_EQ(1000u, n1);
    b->Unlock(p1, n1, p2, n2);
    // An offset equal to the size is refused, not wrapped to 0, and a lock may not be longer than
    // the buffer.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(1000, 10, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0));
    b->Release();
}

TEST_F(SoundTest, PlaysEndsLoopsAndStops) {
    const DWORD bytes = kRate / 10 * 2;  // 0.1 s
    IDirectSoundBuffer* once = Make(ds_, kFx, bytes, Format(1, 16));
    WriteTone(once, 0, bytes);
    // Filling a buffer does not start it.
    EXPECT_LT(Measure(Render(1024)).Total(), kSilent);

    ASSERT_EQ(DS_OK, once->Play(0, 0, 0));
    EXPECT_EQ(DSBSTATUS_PLAYING, Status(once));
    EXPECT_GT(Measure(Render(1024)).Total(), 1000.0);
    // With the 1024 frames above this makes 3229, past the 2205 the buffer holds, so a sound that
    // does not loop has ended by itself.
    Render(kRate / 10);
    EXPECT_EQ(0u, Status(once));
    EXPECT_LT(Measure(Render(1024)).Total(), kSilent);

    ASSERT_EQ(DS_OK, once->SetCurrentPosition(0));
    ASSERT_EQ(DS_OK, once->Play(0, 0, DSBPLAY_LOOPING));
    // 6615 frames are three full laps; only looping can still be playing after them.
    Render(kRate * 3 / 10);
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, Status(once));
    EXPECT_GT(Measure(Render(1024)).Total(), 1000.0);

    ASSERT_EQ(DS_OK, once->Stop());
    EXPECT_EQ(0u, Status(once));
    // Drops the frames right after the stop so that settled output is measured.
    Render(256);
    EXPECT_LT(Measure(Render(1024)).Total(), kSilent);
    EXPECT_EQ(0u, once->Release());
}

TEST_F(SoundTest, PansLeftAndRight) {
    // The bounds apply to left level divided by right. A hard pan needs a ratio of 4 to 1, not
    // complete silence on the far side, and a centred sound may differ by a tenth.
    struct Case {
        WORD channels;
        LONG pan;
        double minLeftOverRight, maxLeftOverRight;
    } cases[] = {
        {1, DSBPAN_LEFT, 4.0, 1e9},  {1, DSBPAN_CENTER, 0.9, 1.1}, {1, DSBPAN_RIGHT, 0.0, 0.25},
        {2, DSBPAN_LEFT, 4.0, 1e9},  {2, DSBPAN_CENTER, 0.9, 1.1}, {2, DSBPAN_RIGHT, 0.0, 0.25},
    };
    for (const Case& c : cases) {
        // The same tone in both channels of a stereo sound.
        const DWORD frames = kRate * 2 / 5;
        // 8820 frames of 16 bits take 17640 bytes in mono and 35280 in stereo.
        IDirectSoundBuffer* b = Make(ds_, kFx, frames * 2 * c.channels, Format(c.channels, 16));
        void *p1 = nullptr, *p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(DS_OK, b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
        auto* s = static_cast<std::int16_t*>(p1);
        for (DWORD i = 0; i < frames; ++i)
            for (WORD ch = 0; ch < c.channels; ++ch)
                s[i * c.channels + ch] = static_cast<std::int16_t>(12000 * std::sin(i * 2 * M_PI * 441.0 / kRate));
        b->Unlock(p1, n1, p2, n2);
        ASSERT_EQ(DS_OK, b->SetPan(c.pan));
        ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
        Render(512);
        Energy e = Measure(Render(4096));
        double ratio = e.left / std::max(e.right, 1e-9);
        EXPECT_GT(e.Total(), 1000.0) << c.channels << " " << c.pan;
        EXPECT_GE(ratio, c.minLeftOverRight) << c.channels << " " << c.pan;
        EXPECT_LE(ratio, c.maxLeftOverRight) << c.channels << " " << c.pan;
        b->Stop();
        b->Release();
        // Clears what is left of this sound before the next case is measured.
        Render(1024);
    }
}

// Gain is 10 to the power of volume / 2000, so -600 gives 0.501 and -2000 gives 0.1. Dividing by
// the level at volume 0 cancels the tone's amplitude and any fixed gain in the mixer.
TEST_F(SoundTest, VolumeIsInHundredthsOfADecibel) {
    const DWORD bytes = kRate * 2 / 5;
    auto level = [&](LONG volume) {
        IDirectSoundBuffer* b = Make(ds_, kFx, bytes, Format(1, 16));
        WriteTone(b, 0, bytes, 8000);
        b->SetVolume(volume);
        // Looping is needed: the buffer holds 4410 samples, while 512 + 4096 = 4608 frames are
        // rendered.
        b->Play(0, 0, DSBPLAY_LOOPING);
        Render(512);
        double t = Measure(Render(4096)).Total();
        b->Stop();
        b->Release();
        Render(1024);
        return t;
    };
    double full = level(0);
    ASSERT_GT(full, 1000.0);
    EXPECT_NEAR(0.501, level(-600) / full, 0.03);
    EXPECT_NEAR(0.1, level(-2000) / full, 0.01);
    EXPECT_LT(level(DSBVOLUME_MIN), kSilent);
}

TEST_F(SoundTest, FrequencyChangesThePlayRate) {
    const DWORD bytes = kRate / 10 * 2;
    // The buffer holds 2205 samples and 1653 frames are rendered below. At double rate these use
    // up about 3306 samples, so the sound ends; at the normal rate it is still playing.
    for (DWORD freq : {kRate * 2, kRate}) {
        IDirectSoundBuffer* b = Make(ds_, kFx, bytes, Format(1, 16));
        WriteTone(b, 0, bytes);
        ASSERT_EQ(DS_OK, b->SetFrequency(freq));
        DWORD got = 0;
        b->GetFrequency(&got);
        EXPECT_EQ(freq, got);
        b->Play(0, 0, 0);
        Render(kRate * 3 / 40);  // 75 ms: past the end only at double rate
        EXPECT_EQ(freq == kRate ? DSBSTATUS_PLAYING : 0u, Status(b)) << freq;
        b->Release();
        Render(1024);
    }
}

TEST_F(SoundTest, EightBitBuffersStartSilentAndPlay) {
    const DWORD bytes = kRate / 5;
    IDirectSoundBuffer* b = Make(ds_, kFx, bytes, Format(1, 8));
    // Played before anything is written, so this hears the fill that the buffer was created with.
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_LT(Measure(Render(2048)).Total(), kSilent);  // unsigned samples: 0x80 is silence
    b->Stop();
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(DS_OK, b->Lock(0, bytes, &p1, &n1, &p2, &n2, 0));
    auto* s = static_cast<std::uint8_t*>(p1);
    // A swing of 60 around the midpoint 128 matches about 15360 on the 16-bit scale, well above
    // the threshold.
    for (DWORD i = 0; i < n1; ++i) s[i] = static_cast<std::uint8_t>(128 + 60 * std::sin(i * 2 * M_PI * 441.0 / kRate));
    b->Unlock(p1, n1, p2, n2);
    b->SetCurrentPosition(0);
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_GT(Measure(Render(2048)).Total(), 1000.0);
    b->Release();
}

TEST_F(SoundTest, DuplicateSharesTheSamples) {
    const DWORD bytes = kRate / 5 * 2;
    IDirectSoundBuffer* original = Make(ds_, kFx, bytes, Format(1, 16));
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(DS_OK, ds_->DuplicateSoundBuffer(original, &dup));
    // Written after the duplication, through the original.
    WriteTone(original, 0, bytes);
    ASSERT_EQ(DS_OK, dup->Play(0, 0, 0));
    // The two share samples but not state: playing the duplicate leaves the original stopped.
    EXPECT_EQ(0u, Status(original));
    auto heard = Render(2048);

    // The reference is an ordinary buffer on a second device. The outputs are compared sample for
    // sample, dither included, so both devices must be fresh and render the same number of frames;
    // an extra Render on either side beforehand would break the match.
    IDirectSound8* other = nullptr;
    ASSERT_EQ(DS_OK, Open(&other));
    IDirectSoundBuffer* ref = Make(other, kFx, bytes, Format(1, 16));
    WriteTone(ref, 0, bytes);
    ref->Play(0, 0, 0);
    auto expected = Render(2048, other);
    EXPECT_GT(Measure(heard).Total(), 1000.0);
    EXPECT_EQ(expected, heard);
    ref->Release();
    EXPECT_EQ(0u, other->Release());

    EXPECT_EQ(0u, original->Release());  // the duplicate keeps the data alive
    // The duplicate is still inside its 4410 samples here, so this mixes from the shared data
    // after the original was released.
    Render(1024);
    EXPECT_EQ(0u, dup->Release());
}

TEST_F(SoundTest, StreamRingPlaysWhatIsWrittenBehindTheCursor) {
    const DWORD bytes = kRate * 2;  // one second of 16-bit mono
    IDirectSoundBuffer* ring = Make(ds_, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, bytes, Format(1, 16));
    ASSERT_EQ(DS_OK, ring->Play(0, 0, DSBPLAY_LOOPING));
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, Status(ring));
    EXPECT_LT(Measure(Render(kRate / 2)).Total(), kSilent);

    DWORD play = 0, write = 0;
    ASSERT_EQ(DS_OK, ring->GetCurrentPosition(&play, &write));
    // Half a second of 16-bit mono is 22050 bytes; the cursor may be off by 64 bytes, or 32
    // samples.
    EXPECT_NEAR(double(bytes / 2), double(play), 64.0);
    // Adding the size first keeps the unsigned subtraction from going below zero once the write
    // cursor has wrapped: with write 100 and play 44000 the lead is 200.
    DWORD ahead = (write + bytes - play) % bytes;
    EXPECT_GT(ahead, 0u);
    EXPECT_LT(ahead, bytes / 4);

    // The first quarter lies behind the play cursor: heard on the next lap.
    WriteTone(ring, 0, bytes / 4);
    // Stops 1024 frames short of the end of the lap, so the new tone must not be heard yet.
    EXPECT_LT(Measure(Render(kRate / 2 - 1024)).Total(), kSilent);
    // Crosses the wrap and ends about 1024 samples into the tone, which is some 5512 samples long.
    // The next 2756 frames therefore lie wholly inside it.
    Render(2048);
    EXPECT_GT(Measure(Render(kRate / 8)).Total(), 1000.0);
    // Moves on to about sample 6536, beyond the end of the tone.
    Render(kRate / 8);
    EXPECT_LT(Measure(Render(kRate / 4)).Total(), kSilent);  // silence again past the quarter

    ASSERT_EQ(DS_OK, ring->Stop());
    EXPECT_EQ(0u, Status(ring));
    EXPECT_EQ(0u, ring->Release());
}

TEST_F(SoundTest, StreamRingWithoutLoopingPlaysOnce) {
    const DWORD bytes = kRate / 5 * 2;
    IDirectSoundBuffer* ring = Make(ds_, DSBCAPS_CTRLVOLUME, bytes, Format(1, 16));
    WriteTone(ring, 0, bytes);
    ring->Play(0, 0, 0);
    EXPECT_GT(Measure(Render(kRate / 10)).Total(), 1000.0);
    // Together with the 2205 frames above this passes the 4410 samples of the buffer, so playback
    // has ended without a Stop.
    Render(kRate / 5);
    EXPECT_EQ(0u, Status(ring));
    EXPECT_LT(Measure(Render(1024)).Total(), kSilent);
    ring->Release();
}

TEST_F(SoundTest, ThreeDBufferFollowsDistanceAndSide) {
    DSBUFFERDESC pd{36, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, {}};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(DS_OK, ds_->CreateSoundBuffer(&pd, &primary, nullptr));
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(DS_OK, primary->GetListener(&listener));
    // The listener faces +z with +y up, which puts +x on the right. Deferred settings wait for
    // CommitDeferredSettings, so both take effect together.
    listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_DEFERRED);
    listener->SetPosition(0, 0, 0, DS3D_DEFERRED);
    ASSERT_EQ(DS_OK, listener->CommitDeferredSettings());

    const DWORD bytes = kRate * 2 / 5;
    // Measures one looping source at the given place, with a new buffer each time so that no
    // position or cursor carries over.
    auto hear = [&](float x, float z) {
        IDirectSoundBuffer* b = Make(ds_, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, bytes, Format(1, 16));
        WriteTone(b, 0, bytes);
        IDirectSound3DBuffer* b3 = nullptr;
        EXPECT_EQ(DS_OK, b->Get3DBuffer(&b3));
        // Attenuation starts at this distance: a source 1 away is at full level, and one 10 away
        // is at 1/10 with the default rolloff.
        b3->SetMinDistance(1.0f, DS3D_IMMEDIATE);
        b3->SetPosition(x, 0, z, DS3D_IMMEDIATE);
        b->Play(0, 0, DSBPLAY_LOOPING);
        Render(512);
        Energy e = Measure(Render(4096));
        b3->Release();
        b->Release();
        // The buffer was released while playing. Its remains must be gone before the next call
        // measures another source.
        Render(1024);
        return e;
    };
    Energy near = hear(0, 1), far = hear(0, 10), left = hear(-3, 0), right = hear(3, 0);
    EXPECT_NEAR(0.1, far.Total() / near.Total(), 0.02);
    EXPECT_GT(left.left, 2 * left.right);
    EXPECT_GT(right.right, 2 * right.left);

    // Without rolloff distance no longer matters.
    ASSERT_EQ(DS_OK, listener->SetRolloffFactor(0.0f, DS3D_IMMEDIATE));
    // The earlier near level still serves as reference, since at the minimum distance it had no
    // attenuation to lose.
    EXPECT_NEAR(1.0, hear(0, 10).Total() / near.Total(), 0.02);

    IDirectSoundBuffer* flat = Make(ds_, kFx, bytes, Format(1, 16));
    IDirectSound3DBuffer* none = nullptr;
    EXPECT_EQ(E_NOINTERFACE, flat->Get3DBuffer(&none));
    flat->Release();
    listener->Release();
    primary->Release();
}

TEST(SoundDevice, DefaultDeviceAlwaysOpens) {
    // On a machine without sound this is the silent device; it must still come up and go away.
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr));
    EXPECT_EQ(DS_OK, ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
    EXPECT_EQ(0u, ds->Release());
}

} // namespace
