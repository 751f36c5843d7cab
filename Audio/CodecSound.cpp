/*
 * Streams a track's audio as 16-bit PCM through a looping DirectSound buffer. Open creates the
 * ring, fills it through Pump and only then starts playback; later Pump calls have to come before
 * the ring runs out. Close releases the buffer but merely forgets the track, which its owner must
 * keep open until then.
 */
#include "Audio/CodecSound.h"

#include <cstring>

#include "Platform/Sound/DirectSound.h"

namespace {
uint32_t SystemClock() { return timeGetTime(); }
CCodecSound::ClockFn g_clock = &SystemClock;
}  // namespace

void CCodecSound::SetClock(ClockFn clock) { g_clock = clock ? clock : &SystemClock; }

bool CCodecSound::Open(IDirectSound8* device, HBINK track) {
    Close();
    uint32_t rate = 0;
    uint32_t channels = 0;
    if (!device || !track || !BinkGetAudioFormat(track, &rate, &channels) || rate == 0 || channels == 0) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = (rate / 2) * format.nBlockAlign;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || !buffer) return false;
    m_track = track;
    m_buffer = buffer;
    m_size = desc.dwBufferBytes;
    m_block = format.nBlockAlign;
    m_writePos = 0;
    m_primed = false;
    // At 44100 Hz stereo a block is 4 bytes and the ring 22050 * 4 = 88200 bytes; at 176400 bytes
    // per second it lasts 500 ms.
    m_ringMs = static_cast<uint32_t>(uint64_t(m_size) * 1000 / format.nAvgBytesPerSec);
    Pump();
    m_buffer->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

void CCodecSound::Pump() {
    if (!m_buffer) return;
    DWORD play = 0;
    DWORD write = 0;
    if (m_buffer->GetCurrentPosition(&play, &write) != DS_OK) return;
    const uint32_t now = g_clock();
    const bool starved = m_primed && now - m_lastPump >= m_ringMs;
    m_lastPump = now;
    DWORD freeBytes = 0;
    if (!m_primed) {
        freeBytes = m_size;
    } else if (starved) {
        // The cursor may have lapped the write position: the free space says nothing any more.
        m_writePos = play - play % m_block;
        freeBytes = m_size;
    } else {
        // Bytes from the write position round to the play cursor: with a size of 88200, play at
        // 1000 and write at 87200, 2000 are free. Equal positions give 0, so a fully drained ring
        // looks full, and only the clock test above can tell.
        freeBytes = (play + m_size - m_writePos) % m_size;
    }
    freeBytes -= freeBytes % m_block;
    if (freeBytes == 0) return;
    m_primed = true;
    const DWORD frames = freeBytes / m_block;
    m_scratch.assign(static_cast<size_t>(freeBytes / 2), 0);
    BinkReadAudio(m_track, m_scratch.data(), frames);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD b1 = 0;
    DWORD b2 = 0;
    if (m_buffer->Lock(m_writePos, freeBytes, &p1, &b1, &p2, &b2, 0) != DS_OK) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_scratch.data());
    if (p1) std::memcpy(p1, bytes, b1);
    // A region that crosses the end of the ring comes back in two parts; the second continues
    // where the first stopped.
    if (p2) std::memcpy(p2, bytes + b1, b2);
    m_buffer->Unlock(p1, b1, p2, b2);
    m_writePos = (m_writePos + freeBytes) % m_size;
}

void CCodecSound::Close() {
    if (m_buffer) {
        m_buffer->Stop();
        m_buffer->Release();
    }
    m_buffer = nullptr;
    m_track = nullptr;
}
