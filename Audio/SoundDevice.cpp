/*
 * Opens the DirectSound device with a fixed pool of voice slots, and plays a sound by duplicating
 * its set's source buffer into one of them. A set must be attached to a created device, then
 * loaded, then filled before it can play. The sets share the pool, so a new sound can take the
 * slot of another set's voice. Finished voices are not reported back: their slots are emptied when
 * a later scan finds them stopped. Start times come from one replaceable clock and decide which
 * voice is oldest or newest.
 */
#include "Audio/SoundDevice.h"

#include "Audio/WaveReader.h"
#include "Comun/DataFile.h"
#include "Comun/LoosePath.h"
#include "Services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

std::uint32_t ProcessClock() {
    // Milliseconds since the process started, as the run-time clock() counts on the original platform.
    static const auto start = timeGetTime();
    // The count is zero at the first call. Unsigned subtraction keeps it right when timeGetTime
    // wraps past 2^32.
    return timeGetTime() - start;
}

CSoundDevice::ClockFn g_clock = &ProcessClock;
Platform::SoundDeviceOptions g_options;
bool g_useOptions = false;
// When set, the factory wins over the options, and the options win over the default device; Create
// reads them, so a change waits for the next Create.
CSoundDevice::DeviceFactory g_factory = nullptr;

bool IsPlaying(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    // A voice whose status cannot be read counts as stopped, so the scans may empty its slot.
    if (FAILED(buffer->GetStatus(&status))) return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

// Empties a slot but leaves flags and startTime, which Play still compares after clearing a
// stopped voice.
void ClearSlot(T_SoundVoice& slot) {
    if (slot.buffer) {
        slot.buffer->Stop();
        slot.buffer->Release();
    }
    slot.buffer = nullptr;
    slot.owner = nullptr;
}

} // namespace

void CSoundDevice::SetClock(ClockFn clock) { g_clock = clock ? clock : &ProcessClock; }
std::uint32_t CSoundDevice::Now() { return g_clock(); }

void CSoundDevice::SetDeviceFactory(DeviceFactory factory) { g_factory = factory; }

void CSoundDevice::SetDeviceOptions(const Platform::SoundDeviceOptions& options, bool use) {
    g_options = options;
    g_useOptions = use;
}

HRESULT CSoundDevice::Create(HWND window, int voiceCount) {
    // A second creation replaces the first device and its voices instead of leaking them.
    Release();
    HRESULT hr = g_factory ? g_factory(&m_device)
                 : g_useOptions ? Platform::CreateSoundDevice(g_options, &m_device)
                                : DirectSoundCreate8(nullptr, &m_device, nullptr);
    if (FAILED(hr)) m_device = nullptr;
    if (FAILED(hr)) return hr;
    // Priority level has to be set before the primary buffer will accept a new format.
    hr = m_device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(hr)) return hr;
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    hr = m_device->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) return hr;
    // Stereo 16-bit: a frame is 2 * 16 / 8 = 4 bytes, so 22050 frames a second make 88200 bytes.
    // The primary buffer is opened just to set this and released at once.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    hr = primary->SetFormat(&format);
    primary->Release();
    if (FAILED(hr)) return hr;
    if (voiceCount < 0) return 1;
    // Zeroed memory is what marks the slots free, since a null buffer means an empty slot.
    m_voices = static_cast<T_SoundVoice*>(std::calloc(voiceCount ? voiceCount : 1, sizeof(T_SoundVoice)));
    if (!m_voices) return 1;
    m_voiceCount = voiceCount;
    return 0;
}

// Lets go of the voices before the device that made them. A repeated call finds null pointers and
// does nothing. Source buffers belong to the sets, which release their own.
void CSoundDevice::Release() {
    if (m_voices) {
        for (int i = 0; i < m_voiceCount; ++i) {
            T_SoundVoice& slot = m_voices[i];
            if (!slot.buffer) continue;
            if (IsPlaying(slot.buffer)) slot.buffer->Stop();
            slot.buffer->Release();
            slot.buffer = nullptr;
            slot.owner = nullptr;
        }
        std::free(m_voices);
        m_voices = nullptr;
    }
    m_voiceCount = 0;
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
}

// The pointer reaches into the pool itself, so it must not be kept across Release or Create.
T_SoundVoice* CSoundDevice::GetVoice(int index) const {
    if (!m_voices || index < 0 || index >= m_voiceCount) return nullptr;
    return &m_voices[index];
}

CSoundBufferSet::~CSoundBufferSet() {
    if (m_source) m_source->Release();
    delete m_wave;
}

// Makes an empty source buffer of the right size; Fill must follow to put samples in it. The old
// source goes first, so after a failure HasBuffer is false. The reader is kept after success
// because Fill needs it again to recover a lost buffer.
HRESULT CSoundBufferSet::Load(const char* name, CDataFile* dataFile) {
    delete m_wave;
    m_wave = nullptr;
    if (m_source) {
        m_source->Release();
        m_source = nullptr;
    }
    m_bufferBytes = 0;
    if (!name || !m_device || !m_device->GetDevice()) return E_FAIL;
    // Only a loose file counts, and the probe is silent: most of the 800 ids have no file.
    // Game paths use backslashes and any letter case; the loose tree resolves them.
    if (!LoosePathExists(name)) return E_FAIL;
    m_wave = new CWavLoader();
    HRESULT hr = m_wave->Open(name, dataFile);
    if (FAILED(hr)) return hr;
    DSBUFFERDESC desc{};
    desc.dwSize = 36;
    // Duplicates inherit these controls; without them the SetVolume, SetPan and SetFrequency calls
    // on a voice would fail.
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;
    // A data chunk may end in part of a sample frame; the buffer holds whole frames only, and so
    // must every lock of it.
    const std::uint32_t align = m_wave->GetFormat()->nBlockAlign ? m_wave->GetFormat()->nBlockAlign : 1;
    // For example, 1001 data bytes with 4-byte frames give 1001 - 1 = 1000.
    desc.dwBufferBytes = m_wave->GetDataChunk().cksize - m_wave->GetDataChunk().cksize % align;
    desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(m_wave->GetFormat());
    hr = m_device->GetDevice()->CreateSoundBuffer(&desc, &m_source, nullptr);
    if (FAILED(hr)) {
        m_source = nullptr;
        return hr;
    }
    m_bufferBytes = desc.dwBufferBytes;
    return hr;
}

HRESULT CSoundBufferSet::Fill() {
    if (!m_source || !m_wave) return E_FAIL;
    std::vector<std::uint8_t> block;
    try {
        // Zeroed first, so a short read leaves zeros at the end rather than stray memory.
        block.assign(m_bufferBytes, 0);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    std::uint32_t read = 0;
    m_wave->Read(m_bufferBytes, block.data(), &read);
    // Fill can run again from RestoreVoice, so the reader is reset after each read.
    m_wave->ResetToData();
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    HRESULT hr = m_source->Lock(0, m_bufferBytes, &p1, &n1, &p2, &n2, 0);
    if (FAILED(hr)) return hr;
    // The first region is the whole buffer; copying no more than it holds.
    std::memcpy(p1, block.data(), n1 < m_bufferBytes ? n1 : m_bufferBytes);
    return m_source->Unlock(p1, n1, p2, n2);
}

// Starts a voice and returns its slot index, or -1. The first empty slot is taken; in a full pool
// the voice with the earliest start time gives way.
int CSoundBufferSet::Play(long volume, long pan, long frequency, std::uint32_t flags) {
    if (!m_source || !m_device || !m_device->GetDevice()) return -1;
    const std::uint32_t now = CSoundDevice::Now();
    std::uint32_t oldestTime = now;
    int oldest = -1;
    int chosen = -1;
    for (int i = 0; i < m_device->GetVoiceCount(); ++i) {
        T_SoundVoice& slot = *m_device->GetVoice(i);
        if (!slot.buffer) {
            chosen = i;
            break;
        }
        if (!IsPlaying(slot.buffer)) ClearSlot(slot);
        // Bit 1 of the flags protects a voice from being taken over. With starts 100, 50 and 70,
        // slot 1 is picked, or slot 2 if slot 1 is protected. The strict comparison with now
        // spares voices started in this same millisecond.
        if (slot.startTime < oldestTime && !(slot.flags & 1)) {
            oldest = i;
            oldestTime = slot.startTime;
        }
    }
    if (chosen < 0) {
        if (oldest < 0) return -1;
        Release(oldest);
        chosen = oldest;
    }
    T_SoundVoice& slot = *m_device->GetVoice(chosen);
    slot.flags = static_cast<std::uint8_t>(flags & 0xFF);
    slot.startTime = now;
    IDirectSoundBuffer* voice = nullptr;
    // A duplicate shares the source's sample memory but has its own position and levels, so one
    // sound can overlap itself. If duplication fails, the slot simply stays empty.
    if (FAILED(m_device->GetDevice()->DuplicateSoundBuffer(m_source, &voice)) || !voice) return -1;
    slot.buffer = voice;
    if (FAILED(voice->SetCurrentPosition(0))) return -1;
    if (FAILED(RestoreVoice(chosen))) return -1;
    if (volume != kSoundNoChange) voice->SetVolume(volume);
    if (pan != kSoundNoChange) voice->SetPan(pan);
    if (frequency != kSoundNoChange) voice->SetFrequency(static_cast<DWORD>(frequency));
    // Either bit 2 or bit 4 makes the voice loop.
    if (FAILED(voice->Play(0, 0, (flags & 6) ? DSBPLAY_LOOPING : 0))) return -1;
    // Set last, so a voice that failed to start has no owner and FindVoice passes over it.
    slot.owner = this;
    return chosen;
}

// Finds this set's oldest or newest playing voice, emptying its stopped ones on the way. On equal
// start times the lower slot wins.
int CSoundBufferSet::FindVoice(bool newest) {
    if (!m_device) return -1;
    int found = -1;
    std::uint32_t foundTime = 0;
    for (int i = 0; i < m_device->GetVoiceCount(); ++i) {
        T_SoundVoice& slot = *m_device->GetVoice(i);
        if (slot.owner != this || !slot.buffer) continue;
        if (!IsPlaying(slot.buffer)) {
            ClearSlot(slot);
            continue;
        }
        if (found < 0 || (newest ? slot.startTime > foundTime : slot.startTime < foundTime)) {
            found = i;
            foundTime = slot.startTime;
        }
    }
    return found;
}

int CSoundBufferSet::FindOldestVoice() { return FindVoice(false); }
int CSoundBufferSet::FindNewestVoice() { return FindVoice(true); }

// An index of -1 is ignored, so StopOldest needs no check when nothing plays. The owner is not
// compared: Play uses this to evict other sets' voices too.
void CSoundBufferSet::Release(int voice) {
    T_SoundVoice* slot = m_device ? m_device->GetVoice(voice) : nullptr;
    if (!slot || !slot->buffer) return;
    ClearSlot(*slot);
}

// Acts on the newest voice alone; older voices of the same sound keep their level.
void CSoundBufferSet::SetVolume(long volume) {
    if (volume == kSoundNoChange) return;
    T_SoundVoice* slot = m_device ? m_device->GetVoice(FindNewestVoice()) : nullptr;
    if (slot && slot->buffer) slot->buffer->SetVolume(volume);
}

void CSoundBufferSet::SetPan(long pan) {
    if (pan == kSoundNoChange) return;
    T_SoundVoice* slot = m_device ? m_device->GetVoice(FindNewestVoice()) : nullptr;
    if (slot && slot->buffer) slot->buffer->SetPan(pan);
}

// Brings back a voice whose buffer memory was lost. An empty slot returns 0, like a voice that
// needed nothing. While the memory cannot be regained yet, the calling thread waits here in 10 ms
// steps.
HRESULT CSoundBufferSet::RestoreVoice(int voice) {
    T_SoundVoice* slot = m_device ? m_device->GetVoice(voice) : nullptr;
    if (!slot || !slot->buffer) return 0;
    DWORD status = 0;
    HRESULT hr = slot->buffer->GetStatus(&status);
    if (FAILED(hr)) return hr;
    if (!(status & DSBSTATUS_BUFFERLOST)) return 0;
    for (;;) {
        hr = slot->buffer->Restore();
        if (hr == DSERR_BUFFERLOST) {
            Sleep(10);
            continue;
        }
        if (SUCCEEDED(hr)) break;
        // Any other failure would spin for ever; report it instead.
        return hr;
    }
    // Restore returns the memory but not its contents, so the samples are written again.
    hr = Fill();
    return FAILED(hr) ? hr : 0;
}

// Also detaches the set, so Attach is needed before another Load. Voices already duplicated stay
// in the device's pool.
void CSoundBufferSet::Destroy() {
    if (m_source) {
        m_source->Release();
        m_source = nullptr;
    }
    delete m_wave;
    m_wave = nullptr;
    m_bufferBytes = 0;
    m_device = nullptr;
}
