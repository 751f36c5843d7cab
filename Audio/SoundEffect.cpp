/*
 * Plays sounds by number, deciding from distance whether a sound starts and from the camera how
 * loud and how far left or right it is. Init loads one buffer set per number; PlaySound then
 * starts a voice and notes its position and duration under the voice's slot index. Update3D reads
 * those notes back to move, fade and stop looping voices, so it has to be called repeatedly while
 * they play. The state is global to the program and no lock guards it.
 */
#include "Audio/SoundEffect.h"

#include "Comun/Geometry.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr int kMaxDistance = 1200;

T_AudioSettings g_settings{};
CSoundDevice g_device;
CSoundBufferSet* g_sets = nullptr;
int g_setCount = 0;
bool g_released = false;
// Positions and durations are indexed by voice slot, in step with the device's pool; the loop
// flags below are indexed by sound id.
vector3<float> g_voicePositions[kSoundVoiceCount];
std::int32_t g_voiceDurations[kSoundVoiceCount];
bool g_positionedLoop[kSoundCount];

long EffectsLevel() { return VolumeToHundredthsDb(g_settings.effectsVolume, -7000, 0); }
long VoiceLevel() { return VolumeToHundredthsDb(g_settings.voiceVolume, -7000, 0); }

// Volume and pan of a sound at truncated distance d whose view-space position is p · m.
void PositionedLevels(int d, const vector3<float>& p, const T_Matrix44& m, long* volume, long* pan) {
    // Distance costs up to 7000: at 600 units this is -7000 * 600 / 1200 = -3500, before the
    // effects level is added.
    long v = -(7000L * d) / kMaxDistance;
    vector3<float> view;
    TransformPoint(view, p, m);
    const float x = view.x;
    long magnitude = std::fabs(x) > float(kMaxDistance) ? 10000 : static_cast<long>(std::fabs(double(x)) * double(8.333333f));
    // (The product is taken wider than float, so 600 units give 4999, not 5000.)
    *pan = x > 0.0f ? magnitude : -magnitude;
    v += EffectsLevel();
    // Anything under the curve's floor drops to -10000, which DirectSound treats as silence.
    if (v < -7000) v = -10000;
    *volume = v;
}

// Truncation favours the listener: 1200.9 units becomes 1200 and still passes a limit of 1200.
int TruncatedDistance(const vector3<float>& a, const vector3<float>& b) {
    const vector3<float> d{a.x - b.x, a.y - b.y, a.z - b.z};
    return static_cast<int>(d.Length());
}

bool IsPlayingLoop(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status))) return false;
    return (status & DSBSTATUS_PLAYING) && (status & DSBSTATUS_LOOPING);
}

} // namespace

// The 0.0001 offset keeps the logarithm finite at v = 0, which gives low, while v = 1 gives high.
// Between -7000 and 0, v = 0.5 gives t of about 0.937 and a level near -441.
long VolumeToHundredthsDb(float v, long low, long high) {
    const double x = 0.0001 + double(v) * (6.0 - 0.0001);
    const double t = (std::log10(x) - std::log10(0.0001)) / (std::log10(6.0) - std::log10(0.0001));
    return static_cast<long>(double(low) + t * double(high - low));
}

bool CSoundSystem::Init(HWND window, int soundCount, const char* folder, const T_AudioSettings& settings,
                        CDataFile* dataFile) {
    g_settings = settings;
    if (g_device.Create(window, kSoundVoiceCount) < 0) return false;
    // More ids than the flag table holds cannot be tracked.
    if (soundCount < 0 || soundCount > kSoundCount) soundCount = kSoundCount;
    g_sets = new (std::nothrow) CSoundBufferSet[soundCount ? soundCount : 1];
    if (!g_sets) return false;
    g_setCount = soundCount;
    g_released = false;
    for (auto& p : g_voicePositions) p = vector3<float>{0.0f, 0.0f, 0.0f};
    for (auto& d : g_voiceDurations) d = 0;
    for (int i = 0; i < soundCount; ++i) {
        char name[512];
        // The folder is joined as it stands, so it must end with its own separator. Id 7 gives
        // snd007.wav.
        std::snprintf(name, sizeof(name), "%ssnd%03d.wav", folder ? folder : "", i);
        if (g_device.GetDevice()) {
            g_sets[i].Attach(&g_device, i);
            // A sound that fails to load does not fail Init; its set has no source buffer and Play
            // returns -1 for it.
            if (SUCCEEDED(g_sets[i].Load(name, dataFile))) g_sets[i].Fill();
        }
        g_positionedLoop[i] = true;
    }
    return true;
}

void CSoundSystem::Release(int soundCount) {
    if (g_released) return;
    g_released = true;
    // The sets are loaded whether sound is on or not, and their buffers hold the device: they go in
    // every case.
    if (g_sets) {
        const int count = soundCount < g_setCount ? soundCount : g_setCount;
        for (int i = 0; i < count; ++i) g_sets[i].Destroy();
        // Voices in the pool may still name these sets as owner. That holds because the device's
        // Release, which follows, never reads through the owner pointer.
        delete[] g_sets;
        g_sets = nullptr;
        g_setCount = 0;
    }
    g_device.Release();
}

// Returns the voice slot, or -1 if the sound is off, unknown, too far away or could not start.
// Without a position the distance is 0, so nothing is culled.
int CSoundSystem::PlaySound(int id, const vector3<float>* position, std::uint32_t flags, vector3<float> listener,
                            const T_Matrix44* view, int durationMs, float scale) {
    if (!g_settings.soundOn || !g_sets) return -1;
    if (id < 0 || id >= g_setCount) return -1;
    const int d = position ? TruncatedDistance(*position, listener) : 0;
    if (d > kMaxDistance) return -1;
    // These ids carry less far: at 900 units id 25 is dropped while id 32 still plays.
    if (((id >= 20 && id <= 31) || (id >= 40 && id <= 52) || (id >= 70 && id <= 96)) && d > 800) return -1;
    if (id == 65 && d > 400) return -1;
    long volume = 0, pan = 0;
    if (position && view) {
        PositionedLevels(d, *position, *view, &volume, &pan);
    } else {
        // Only unpositioned sounds take the voice level, from id 400 up; positioned ones use the
        // effects level whatever their id.
        volume = (id >= kSoundFirstVoiceLine ? VoiceLevel() : EffectsLevel()) * static_cast<long>(scale);
        // A scale of 2 or more can push a low level past silence, which a voice refuses: it would
        // then play at full volume.
        volume = std::clamp(volume, static_cast<long>(DSBVOLUME_MIN), static_cast<long>(DSBVOLUME_MAX));
    }
    CSoundBufferSet& set = g_sets[id];
    const int voice = set.Play(volume, pan, kSoundNoChange, flags);
    if (voice < 0) return voice;
    // Bit 4 marks a loop that Update3D must leave alone. The flag is kept per id, so the latest
    // play decides for every voice of that sound.
    g_positionedLoop[id] = !(flags & 4);
    if ((flags & 2) && position && voice < kSoundVoiceCount) {
        g_voicePositions[voice] = *position;
        g_voiceDurations[voice] = durationMs;
    }
    if (position && view) {
        const int newest = set.FindNewestVoice();
        if (newest >= 0) {
            PositionedLevels(d, *position, *view, &volume, &pan);
            set.SetVolume(volume);
            set.SetPan(pan);
        }
    }
    return voice;
}

// Refreshes looping voices that have an owner; one-shot voices keep the levels they started with.
void CSoundSystem::Update3D(vector3<float> listener, const T_Matrix44& view) {
    const std::uint32_t now = CSoundDevice::Now();
    const int count = g_device.GetVoiceCount() < kSoundVoiceCount ? g_device.GetVoiceCount() : kSoundVoiceCount;
    for (int i = 0; i < count; ++i) {
        T_SoundVoice& slot = *g_device.GetVoice(i);
        if (!slot.buffer || !slot.owner || !IsPlayingLoop(slot.buffer)) continue;
        const int id = slot.owner->GetId();
        if (id < 0 || id >= kSoundCount || !g_positionedLoop[id]) continue;
        const std::int32_t duration = g_voiceDurations[i];
        const std::uint32_t elapsed = now - slot.startTime;
        // A duration of 0 means no time limit. Stopping leaves the slot filled until a later scan
        // in the buffer sets clears it.
        if (duration != 0 && elapsed >= static_cast<std::uint32_t>(duration)) {
            slot.buffer->Stop();
            g_voiceDurations[i] = 0;
            continue;
        }
        int d = TruncatedDistance(g_voicePositions[i], listener);
        // A loop out of range is kept running at the edge level rather than stopped, so it can be
        // heard again when the listener returns.
        if (d > kMaxDistance) d = kMaxDistance;
        long volume = 0, pan = 0;
        PositionedLevels(d, g_voicePositions[i], view, &volume, &pan);
        // Fades out over the last 5 percent. For 1000 ms, a is 50 and a + b is 1000; at 975 ms the
        // ratio is 25 / 50, and a level of -1000 becomes about 0.707 * 6000 - 7000 = -2757.
        if (duration != 0 && float(elapsed) / float(duration) > 0.95f) {
            const long a = static_cast<long>(0.050000012f * float(duration));
            const long b = static_cast<long>(0.949999988f * float(duration));
            const double r = double(a + b) - double(elapsed);
            // Durations under 20 ms truncate a to 0, which must not reach the division.
            const double ratio = a > 0 && r > 0 ? r / double(a) : 0.0;
            volume = static_cast<long>(std::sqrt(ratio) * double(volume + 7000) - 7000.0);
        }
        slot.buffer->SetVolume(volume);
        slot.buffer->SetPan(pan);
    }
}

void CSoundSystem::StopAll(int soundCount) {
    if (!g_device.GetDevice()) return;
    if (g_sets) {
        const int count = soundCount < g_setCount ? soundCount : g_setCount;
        // This stops at most one voice per sound; the pass over the pool below stops the rest.
        for (int i = 0; i < count; ++i) g_sets[i].StopOldest();
    }
    for (int i = 0; i < g_device.GetVoiceCount(); ++i) {
        T_SoundVoice& slot = *g_device.GetVoice(i);
        DWORD status = 0;
        if (slot.buffer && SUCCEEDED(slot.buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) slot.buffer->Stop();
    }
}

// Moves the source of a playing loop; it is heard at the next Update3D. The -1 of a failed
// PlaySound is ignored.
void CSoundSystem::SetVoicePosition(int voice, const vector3<float>& position) {
    if (voice < 0 || voice >= kSoundVoiceCount) return;
    g_voicePositions[voice] = position;
}

bool CSoundSystem::IsEnabled() { return g_settings.soundOn != 0; }
float CSoundSystem::GetEffectsVolume() { return g_settings.effectsVolume; }
// Stores the level only: new sounds use it, and positioned loops pick it up at the next Update3D.
void CSoundSystem::SetEffectsVolume(float volume) { g_settings.effectsVolume = volume; }
void CSoundSystem::SetVolumes(const T_AudioSettings& settings) { g_settings = settings; }
const T_AudioSettings& CSoundSystem::GetVolumes() { return g_settings; }
CSoundDevice& CSoundSystem::GetDevice() { return g_device; }
// The pointer is valid until Release deletes the sets.
CSoundBufferSet* CSoundSystem::GetSet(int id) { return g_sets && id >= 0 && id < g_setCount ? &g_sets[id] : nullptr; }
// A result of 0 can mean a bad index, no time limit, or a duration that has run out.
int CSoundSystem::GetVoiceDuration(int voice) {
    return voice >= 0 && voice < kSoundVoiceCount ? g_voiceDurations[voice] : 0;
}
