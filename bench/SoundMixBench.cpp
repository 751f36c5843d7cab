// Mixing 128 looping voices through the sound layer's loopback device, against OpenAL Soft mixing
// the same voices on its own: CPU time per second of audio, and the ratio of the two.
#include "Platform/Sound/DirectSound.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// The tone, both loopback devices and the render calls share this rate, so one second of stereo
// output is always kRate * 2 samples.
constexpr DWORD kRate = 22050;
constexpr int kVoices = 128;
constexpr DWORD kSlice = 256;

// Counts only the calling thread's CPU time: waiting adds nothing, and neither does work done on
// other threads.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Half a second of 16-bit mono, 11025 samples; at 441 Hz one period takes 50 samples.
std::vector<std::int16_t> Tone() {
    std::vector<std::int16_t> s(kRate / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(3000 * std::sin(i * 2 * M_PI * 441.0 / kRate));
    return s;
}

// 128 duplicates of one effect, each with its own pan and volume, as the voice pool plays them.
struct LayerMix {
    IDirectSound8* ds = nullptr;
    IDirectSoundBuffer* source = nullptr;
    std::vector<IDirectSoundBuffer*> voices;
    LayerMix() {
        Platform::SoundDeviceOptions o;
        o.loopback = true;
        o.loopbackRate = kRate;
        Platform::CreateSoundDevice(o, &ds);
        auto tone = Tone();
        WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
        DSBUFFERDESC d{36, 0xE8, DWORD(tone.size() * 2), 0, &f, {}};
        ds->CreateSoundBuffer(&d, &source, nullptr);
        void *p1, *p2;
        DWORD n1, n2;
        // Locking the whole buffer from offset 0 does not wrap, so the first region takes the
        // entire tone and only it is copied.
        source->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0);
        std::memcpy(p1, tone.data(), n1);
        source->Unlock(p1, n1, p2, n2);
        for (int i = 0; i < kVoices; ++i) {
            IDirectSoundBuffer* v = nullptr;
            ds->DuplicateSoundBuffer(source, &v);
            // Spreads the voices from full left to nearly full right: voice 0 gets -10000, voice
            // 64 gets 48 and voice 127 gets 9939.
            v->SetPan((i * 157) % 20001 - 10000);
            // The minus binds before the remainder, which keeps its sign, so volumes stay within
            // -2999..0 hundredths of a decibel: voice 100 gives -3700 % 3000 = -700, or -7 dB.
            v->SetVolume(-(i * 37) % 3000);
            v->Play(0, 0, DSBPLAY_LOOPING);
            voices.push_back(v);
        }
    }
    ~LayerMix() {
        for (auto* v : voices) v->Release();
        source->Release();
        ds->Release();
    }
    void Render(std::int16_t* out, DWORD frames) { Platform::RenderSoundLoopback(ds, out, frames); }
};

// The same voices as plain OpenAL sources on one buffer: the limit.
struct DirectMix {
    ALCdevice* dev = nullptr;
    ALCcontext* ctx = nullptr;
    ALuint buffer = 0;
    std::vector<ALuint> sources;
    DirectMix() {
        dev = alcLoopbackOpenDeviceSOFT(nullptr);
        // The format must match the stereo 16-bit output array that Render fills; the zero ends
        // the list.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, ALCint(kRate), ALC_MONO_SOURCES, 255, ALC_HRTF_SOFT, ALC_FALSE, 0};
        ctx = alcCreateContext(dev, attrs);
        alcMakeContextCurrent(ctx);
        auto tone = Tone();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * 2), kRate);
        sources.resize(kVoices);
        alGenSources(kVoices, sources.data());
        for (int i = 0; i < kVoices; ++i) {
            ALuint s = sources[i];
            // Same pan sequence as LayerMix, turned into an angle from -90 to 90 degrees: voice 0
            // lands at x = -1, directly left.
            float a = float((i * 157) % 20001 - 10000) / 10000.0f * 1.5707964f;
            alSourcei(s, AL_BUFFER, ALint(buffer));
            alSourcei(s, AL_LOOPING, AL_TRUE);
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            // Without rolloff, and relative to the listener, the position sets only direction, so
            // loudness comes from the gain alone.
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(s, AL_POSITION, std::sin(a), 0.0f, -std::cos(a));
            // Hundredths of a decibel to linear gain: voice 100 at -700 gives 10^-0.35, about
            // 0.45.
            alSourcef(s, AL_GAIN, std::pow(10.0f, float(-(i * 37) % 3000) / 2000.0f));
            alSourcePlay(s);
        }
    }
    ~DirectMix() {
        // AL calls act on the current context. Sources go before the buffer, since a buffer still
        // attached to a source cannot be deleted.
        alcMakeContextCurrent(ctx);
        alDeleteSources(kVoices, sources.data());
        alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx);
        alcCloseDevice(dev);
    }
    void Render(std::int16_t* out, DWORD frames) {
        alcMakeContextCurrent(ctx);
        // Renders in slices: 22050 frames make 86 slices of 256 and a last one of 34. The offset
        // doubles because each frame holds two samples.
        for (DWORD done = 0; done < frames; done += kSlice)
            alcRenderSamplesSOFT(dev, out + done * 2, ALCsizei(std::min(kSlice, frames - done)));
    }
};

// Each pass overwrites the same second of output, so out needs room for kRate stereo frames
// whatever the number of seconds.
template <class Mix>
double CpuPerAudioSecond(Mix& mix, std::vector<std::int16_t>& out, int seconds) {
    double t0 = ThreadCpuSeconds();
    for (int i = 0; i < seconds; ++i) mix.Render(out.data(), kRate);
    return (ThreadCpuSeconds() - t0) / seconds;
}

void BM_SoundLayerMix128(benchmark::State& state) {
    std::vector<std::int16_t> out(kRate * 2);
    LayerMix layer;
    double cpu = 0;
    int n = 0;
    for (auto _ : state) {
        cpu += CpuPerAudioSecond(layer, out, 1);
        ++n;
        benchmark::DoNotOptimize(out.data());
    }
    // Looping voices do not end by themselves, so a count below kVoices means the measured load
    // was smaller than intended.
    int playing = 0;
    for (auto* v : layer.voices) {
        DWORD status = 0;
        v->GetStatus(&status);
        playing += (status & DSBSTATUS_PLAYING) ? 1 : 0;
    }
    state.counters["voices_playing"] = playing;
    // Created after the timed loop, so the reference adds nothing to the layer's figures; it is
    // averaged over five seconds of audio.
    DirectMix direct;
    double reference = CpuPerAudioSecond(direct, out, 5);
    state.counters["cpu_ms_per_audio_s"] = cpu / n * 1000.0;
    state.counters["direct_cpu_ms_per_audio_s"] = reference * 1000.0;
    // Both sides are CPU seconds per audio second; 6 ms against 5 ms would give 1.2.
    state.counters["ratio_vs_direct"] = (cpu / n) / reference;
}
BENCHMARK(BM_SoundLayerMix128)->Unit(benchmark::kMillisecond);

void BM_OpenALDirectMix128(benchmark::State& state) {
    std::vector<std::int16_t> out(kRate * 2);
    DirectMix direct;
    for (auto _ : state) {
        direct.Render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OpenALDirectMix128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
