// The voice pool against a device that loses buffers, fails starts or cannot be made at all, and
// sounds whose data ends in part of a sample frame.
#include "Audio/SoundDevice.h"
#include "Audio/SoundEffect.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace soundtest;
using testsupport::ScopedTempDir;

namespace {

// What the fake device does next, and what it saw.
struct Script {
    bool lostOnce = false;        // the next duplicate reports its memory lost
    int restoreStillLost = 0;     // Restore answers "still lost" this many times first
    bool failPlay = false;        // starting a voice fails
    std::vector<std::string> events;
};
// The device factory is a plain function with no context argument, so the script and the pointers
// below are shared as globals. SetUp resets the script for each test.
Script g_script;
// The device behind the fake, used to measure what is really mixed. It is good only while the
// FakeDevice lives, whose last Release clears it.
IDirectSound8* g_real = nullptr;
class FakeBuffer;
// The latest buffer created that is not the primary one. It holds no reference of its own, so it
// must not be used after the sound set has been destroyed.
FakeBuffer* g_lastSource = nullptr;

// Forwards to a buffer of the real device, with the scripted faults.
class FakeBuffer final : public IDirectSoundBuffer {
public:
    // Only a voice, meaning a duplicate, can start out lost, and the first one to do so uses up
    // lostOnce. The fake takes over the caller's reference to the real buffer.
    FakeBuffer(IDirectSoundBuffer* real, bool voice) : real_(real), voice_(voice), lost_(voice && g_script.lostOnce) {
        if (lost_) g_script.lostOnce = false;
    }
    IDirectSoundBuffer* Real() const { return real_; }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (--refs_ > 0) return refs_;
        real_->Release();
        delete this;
        return 0;
    }
    HRESULT SetFormat(const WAVEFORMATEX* f) override { return real_->SetFormat(f); }
    HRESULT GetFormat(WAVEFORMATEX* f, DWORD s, DWORD* w) override { return real_->GetFormat(f, s, w); }
    HRESULT Lock(DWORD o, DWORD b, void** p1, DWORD* b1, void** p2, DWORD* b2, DWORD f) override {
        // Only locks on a source buffer are recorded as "fill", so the event list shows when the
        // shared data was written again.
        if (!voice_) g_script.events.push_back("fill");
        return real_->Lock(o, b, p1, b1, p2, b2, f);
    }
    HRESULT Unlock(void* p1, DWORD b1, void* p2, DWORD b2) override { return real_->Unlock(p1, b1, p2, b2); }
    HRESULT Play(DWORD r, DWORD p, DWORD f) override {
        // A scripted failure returns before the event is recorded, so "play" is listed only for
        // starts passed on to the real buffer.
        if (g_script.failPlay) return DSERR_GENERIC;
        g_script.events.push_back("play");
        return real_->Play(r, p, f);
    }
    HRESULT Stop() override { return real_->Stop(); }
    HRESULT Restore() override {
        // Recorded for refused attempts too, so the event list also counts the retries.
        g_script.events.push_back("restore");
        if (g_script.restoreStillLost > 0) {
            --g_script.restoreStillLost;
            return DSERR_BUFFERLOST;
        }
        lost_ = false;
        return real_->Restore();
    }
    HRESULT GetStatus(DWORD* status) override {
        const HRESULT hr = real_->GetStatus(status);
        // The lost flag is added to the real status, so the other bits stay true.
        if (SUCCEEDED(hr) && lost_) *status |= DSBSTATUS_BUFFERLOST;
        return hr;
    }
    HRESULT GetCurrentPosition(DWORD* p, DWORD* w) override { return real_->GetCurrentPosition(p, w); }
    HRESULT SetCurrentPosition(DWORD p) override { return real_->SetCurrentPosition(p); }
    HRESULT SetVolume(LONG v) override { return real_->SetVolume(v); }
    HRESULT GetVolume(LONG* v) override { return real_->GetVolume(v); }
    HRESULT SetPan(LONG p) override { return real_->SetPan(p); }
    HRESULT GetPan(LONG* p) override { return real_->GetPan(p); }
    HRESULT SetFrequency(DWORD f) override { return real_->SetFrequency(f); }
    HRESULT GetFrequency(DWORD* f) override { return real_->GetFrequency(f); }
    HRESULT Get3DBuffer(IDirectSound3DBuffer** out) override { return real_->Get3DBuffer(out); }
    HRESULT GetListener(IDirectSound3DListener** out) override { return real_->GetListener(out); }

private:
    IDirectSoundBuffer* real_;
    bool voice_;
    bool lost_;
    ULONG refs_ = 1;
};

class FakeDevice final : public IDirectSound8 {
public:
    explicit FakeDevice(IDirectSound8* real) : real_(real) {}
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (--refs_ > 0) return refs_;
        real_->Release();
        g_real = nullptr;
        delete this;
        return 0;
    }
    HRESULT SetCooperativeLevel(HWND w, DWORD l) override { return real_->SetCooperativeLevel(w, l); }
    HRESULT GetCaps(DSCAPS* caps) override { return real_->GetCaps(caps); }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override {
        IDirectSoundBuffer* real = nullptr;
        const HRESULT hr = real_->CreateSoundBuffer(desc, &real, outer);
        *out = SUCCEEDED(hr) ? new FakeBuffer(real, false) : nullptr;
        // The primary buffer is skipped, so creating it cannot displace the source buffer the
        // tests want to spoil.
        if (*out && !(desc->dwFlags & DSBCAPS_PRIMARYBUFFER)) g_lastSource = static_cast<FakeBuffer*>(*out);
        return hr;
    }
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override {
        IDirectSoundBuffer* real = nullptr;
        // The real device knows nothing of the wrappers, so the original is unwrapped first. This
        // relies on each buffer passed in having come from this fake.
        const HRESULT hr = real_->DuplicateSoundBuffer(static_cast<FakeBuffer*>(original)->Real(), &real);
        *out = SUCCEEDED(hr) ? new FakeBuffer(real, true) : nullptr;
        return hr;
    }

private:
    IDirectSound8* real_;
    ULONG refs_ = 1;
};

HRESULT MakeFakeDevice(IDirectSound8** out) {
    // The real device is kept in g_real for measuring, and the caller receives the wrapper that
    // forwards to it.
    const HRESULT hr = Platform::CreateSoundDevice(Platform::SoundDeviceOptions{true, 22050}, &g_real);
    if (FAILED(hr)) return hr;
    *out = new FakeDevice(g_real);
    return DS_OK;
}

HRESULT NoDevice(IDirectSound8** out) {
    *out = nullptr;
    return DSERR_NODRIVER;
}

// Runs a device and a sound set on the fake, with one second of a constant tone loaded and filled.
// The clock and the factory are installed before Create.
class SoundDeviceFakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = Script{};
        g_now = 1000;
        CSoundDevice::SetClock(&TestClock);
        CSoundDevice::SetDeviceFactory(&MakeFakeDevice);
        ASSERT_EQ(device.Create(nullptr, 8), 0);
        Write("tone.wav", ConstantWave(4000, 22050));
        set.Attach(&device, 1);
        ASSERT_EQ(set.Load("tone.wav", nullptr), S_OK);
        ASSERT_EQ(set.Fill(), S_OK);
        // Filling the set has already recorded events; they are dropped so that a test sees only
        // its own.
        g_script.events.clear();
    }
    void TearDown() override {
        // The set goes before the device its buffers came from. The clock and the factory are
        // static, so they are put back for the tests that follow.
        set.Destroy();
        device.Release();
        g_lastSource = nullptr;
        CSoundDevice::SetClock(nullptr);
        CSoundDevice::SetDeviceFactory(nullptr);
    }
    ScopedTempDir dir;
    CSoundDevice device;
    CSoundBufferSet set;
};

TEST_F(SoundDeviceFakeTest, LostBufferIsRestoredAndTheSourceReloadedBeforeItPlays) {
    // Spoil the shared data: only a reload from the file makes the new voice heard.
    ASSERT_NE(g_lastSource, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // 22050 samples of 2 bytes are the whole second of sound. Locking the real buffer goes round
    // the fake, so this adds no "fill" event. Duplicates share the source's memory, so the next
    // voice plays silence.
    ASSERT_EQ(g_lastSource->Real()->Lock(0, 22050 * 2, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memset(p1, 0, n1);
    g_lastSource->Real()->Unlock(p1, n1, p2, n2);
    ASSERT_EQ(set.Play(0, 0, kSoundNoChange, 0), 0);
    EXPECT_LT(Peak(g_real, 1000), kQuiet) << "the spoilt data is what plays";
    // Frees the voice, so that the next Play needs a new duplicate and meets the scripted loss.
    set.Release(0);

    g_script = Script{};
    g_script.lostOnce = true;
    // The first Restore answers "still lost" and takes the counter from 1 to 0, the second
    // succeeds, and only then come the refill and the start: restore, restore, fill, play.
    g_script.restoreStillLost = 1;
    ASSERT_EQ(set.Play(0, 0, kSoundNoChange, 0), 0);
    const std::vector<std::string> expected{"restore", "restore", "fill", "play"};
    EXPECT_EQ(g_script.events, expected);
    // The tone has an amplitude of 4000, so a peak above 1000 shows that the data was read from
    // the file again.
    EXPECT_GT(Peak(g_real, 1000), 1000);
}

TEST_F(SoundDeviceFakeTest, FailedStartStaysOwnerlessUntilTheNextScanReclaimsIt) {
    g_script.failPlay = true;
    EXPECT_EQ(set.Play(0, 0, kSoundNoChange, 0), -1);
    const T_SoundVoice& slot = *device.GetVoice(0);
    // After the failed start the slot still holds its buffer but has no owner, so the set does not
    // count it among its voices.
    EXPECT_NE(slot.buffer, nullptr);
    EXPECT_EQ(slot.owner, nullptr);
    EXPECT_EQ(set.FindNewestVoice(), -1);
    EXPECT_LT(Peak(g_real, 500), kQuiet);

    g_script.failPlay = false;
    // The scan meets slot 0 with a buffer and no owner, clears it and moves on, so this voice gets
    // slot 1. The Play after it finds slot 0 empty and takes it.
    EXPECT_EQ(set.Play(0, 0, kSoundNoChange, 0), 1) << "the stale slot is cleared, not used";
    EXPECT_EQ(device.GetVoice(0)->buffer, nullptr);
    EXPECT_EQ(set.Play(0, 0, kSoundNoChange, 0), 0);
}

TEST_F(SoundDeviceFakeTest, NoDeviceMeansNoSoundSystem) {
    // The fixture has already made a device, so it is given up before the failing factory is
    // installed. TearDown destroys and releases once more, so both calls have to accept being
    // repeated.
    set.Destroy();
    device.Release();
    CSoundDevice::SetDeviceFactory(&NoDevice);
    T_AudioSettings settings{};
    settings.soundOn = 1;
    settings.effectsVolume = 1.0f;
    EXPECT_FALSE(CSoundSystem::Init(nullptr, kSoundCount, "", settings, nullptr));
    // After a failed Init the static calls must still answer: no set, no voice, and a Release that
    // copes with nothing having been made.
    EXPECT_EQ(CSoundSystem::GetSet(0), nullptr);
    const vector3<float> origin{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(CSoundSystem::PlaySound(1, nullptr, 0, origin, nullptr, 0, 1.0f), -1);
    CSoundSystem::Release(kSoundCount);
}

// The sound data may end in part of a sample frame; the whole frames are still heard.
TEST(SoundDataEndingMidFrame, EffectsAreHeard) {
    ScopedTempDir dir;
    CSoundDevice::SetDeviceOptions(Platform::SoundDeviceOptions{true, 22050}, true);
    struct Case {
        std::uint32_t channels;
        std::uint32_t extra;  // bytes after the last whole frame
    };
    // A 16-bit frame is 2 bytes in mono and 4 in stereo, so one extra byte, and one to three,
    // cover each possible remainder.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{2, 2}, Case{2, 3}}) {
        std::string data;
        // 2205 frames at 22050 Hz are a tenth of a second at a level of 6000.
        for (int i = 0; i < 2205 * int(c.channels); ++i) data += wavetest::U16(6000);
        data += std::string(c.extra, '\x10');
        Write("odd.wav", wavetest::Riff(wavetest::PcmFmt(c.channels, 22050, 16) + wavetest::Chunk("data", data)));
        CSoundDevice device;
        ASSERT_EQ(device.Create(nullptr, 4), 0);
        CSoundBufferSet set;
        set.Attach(&device, 1);
        ASSERT_EQ(set.Load("odd.wav", nullptr), S_OK) << c.channels << " " << c.extra;
        EXPECT_EQ(set.Fill(), S_OK) << c.channels << " " << c.extra;
        ASSERT_GE(set.Play(0, 0, kSoundNoChange, 0), 0);
        EXPECT_GT(Peak(device.GetDevice(), 1000), 1000) << c.channels << " " << c.extra;
        set.Destroy();
        device.Release();
    }
    // The options are static as well, so the defaults are put back for later tests.
    CSoundDevice::SetDeviceOptions({}, false);
}

}  // namespace
