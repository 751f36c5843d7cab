#include "Audio/StreamedSound.h"

#include "Comun/LoosePath.h"

#include "Audio/WaveReader.h"
#include "Config/Config.h"
#include "Services/Log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace {

std::uint32_t SystemClock() { return timeGetTime(); }
CSoundStream::ClockFn g_clock = &SystemClock;

// Where the refill trace goes; none means the trace file, when the configuration asks for it.
std::atomic<std::ostream*> g_trace{nullptr};

// The refill trace writes about four lines a second while music plays: past this size the file
// starts again, so a long session keeps the latest trace, never an ever-growing file.
constexpr std::streamoff kTraceFileLimit = 4 * 1024 * 1024;

// Swallows the trace when nobody asked for it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::ostream& NullTrace() {
    static NullBuffer buffer;
    static std::ostream* stream = new std::ostream(&buffer);
    return *stream;
}

// The refill trace file is made (and emptied) by the first refill of the process, so a run that
// streams nothing leaves no file behind. Never destroyed: a refill on a timer thread may still
// write while the process exits; every refill flushes it. Refills never overlap (the busy flag),
// so the restart at the limit needs no lock of its own.
std::ostream& Trace() {
    if (std::ostream* trace = g_trace.load(std::memory_order_acquire)) return *trace;
    const C_Config* config = C_Config::GetInstancePtr();
    if (!config || !config->STREAM_LOGGING) return NullTrace();
    static auto* file = new std::ofstream("streamlogging.txt", std::ios::out | std::ios::trunc);
    if (file->tellp() > kTraceFileLimit) {
        file->close();
        file->open("streamlogging.txt", std::ios::out | std::ios::trunc);
    }
    return *file;
}

} // namespace

void CSoundStream::SetClock(ClockFn clock) { g_clock = clock ? clock : &SystemClock; }
void CSoundStream::SetTrace(std::ostream* trace) { g_trace.store(trace, std::memory_order_release); }

long StreamVolume(float volume) {
    const long v = static_cast<long>((1.0f - volume) * -7000.0f);
    return v <= -7000 ? -10000 : v;
}

bool CSoundStream::Open(const char* name, IDirectSound8* device) {
    m_device = device;
    if (!name || !device) return false;
    m_reader = new CWavStream();
    if (!m_reader->Open(name)) {
        delete m_reader;
        m_reader = nullptr;
        return false;
    }
    m_ringBytes = m_reader->GetBytesPerSecond() * m_ringLength / 1000;
    if (m_ringBytes > m_reader->GetDataSize()) m_ringBytes = m_reader->GetDataSize();
    // The ring holds whole sample frames, like the buffer made from it; a data chunk ending in part
    // of a frame must not make the ring larger than its buffer.
    const std::uint32_t align = m_reader->GetFormat()->nBlockAlign ? m_reader->GetFormat()->nBlockAlign : 1;
    m_ringBytes -= m_ringBytes % align;
    m_playLength = m_reader->GetPlayLength();
    m_desc = DSBUFFERDESC{};
    m_desc.dwSize = 36;
    m_desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    m_desc.dwBufferBytes = m_ringBytes;
    m_desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(m_reader->GetFormat());
    if (FAILED(m_device->CreateSoundBuffer(&m_desc, &m_ring, nullptr))) {
        m_ring = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "CSoundStream::Open", "Cannot create the stream buffer for %s", name);
        return false;
    }
    Prime();
    return true;
}

void CSoundStream::Prime() {
    if (m_primed || !m_ring || !m_reader) return;
    m_writeOffset = 0;
    m_reader->ResetToData();
    m_ring->SetCurrentPosition(0);
    FillFromFile(m_ringBytes);
    m_primed = true;
}

bool CSoundStream::FillFromFile(std::uint32_t bytes) {
    if (!m_ring || !m_reader || m_ringBytes == 0 || bytes == 0) return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(m_ring->Lock(m_writeOffset, bytes, &p1, &n1, &p2, &n2, 0))) return false;
    std::uint32_t read = m_reader->Read(static_cast<std::uint8_t*>(p1), n1);
    bool complete = read == n1;
    if (complete && p2 && n2) {
        const std::uint32_t second = m_reader->Read(static_cast<std::uint8_t*>(p2), n2);
        complete = second == n2;
        read += second;
    }
    m_writeOffset = (m_writeOffset + read) % m_ringBytes;
    const DWORD firstRead = read < n1 ? read : n1;
    m_ring->Unlock(p1, firstRead, p2, read - firstRead);
    return complete;
}

bool CSoundStream::FillSilence(std::uint32_t bytes) {
    if (!m_ring || !m_reader || m_ringBytes == 0 || bytes == 0) return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(m_ring->Lock(m_writeOffset, bytes, &p1, &n1, &p2, &n2, 0))) return false;
    const std::uint8_t silence = m_reader->SilenceByte();
    std::memset(p1, silence, n1);
    if (p2 && n2) std::memset(p2, silence, n2);
    m_writeOffset = (m_writeOffset + n1 + n2) % m_ringBytes;
    m_ring->Unlock(p1, n1, p2, n2);
    return true;
}

std::uint32_t CSoundStream::FreeSpace() const {
    if (!m_ring) return 0;
    DWORD play = 0, write = 0;
    if (FAILED(m_ring->GetCurrentPosition(&play, &write))) return 0;
    if (m_writeOffset <= play) return play - m_writeOffset;
    return m_ringBytes - m_writeOffset + play;
}

void CSoundStream::Play(bool loop) {
    std::lock_guard<std::recursive_mutex> guard(m_guard);
    if (!m_ring) return;
    if (IsPlaying()) Stop();
    Prime();
    if (FAILED(m_ring->Play(0, 0, DSBPLAY_LOOPING))) {
        m_loop = loop;
        return;
    }
    m_startTime = g_clock();
    m_timer = new CStreamTimer();
    m_timer->Start(m_refillPeriod, m_refillPeriod, this, &CSoundStream::TimerCallback);
    m_playing.store(true, std::memory_order_release);
    m_primed = false;
    m_loop = loop;
}

void CSoundStream::Stop() {
    std::lock_guard<std::recursive_mutex> guard(m_guard);
    if (!m_ring || !IsPlaying()) return;
    // The timer goes first: once it is killed no refill of this stream runs any more.
    if (m_timer) {
        m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
    m_ring->Stop();
    m_playing.store(false, std::memory_order_release);
}

void CSoundStream::Reset() {
    std::lock_guard<std::recursive_mutex> guard(m_guard);
    if (IsPlaying()) Stop();
    if (m_timer) {
        m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
    if (m_ring) {
        m_ring->Release();
        m_ring = nullptr;
    }
    delete m_reader;
    m_reader = nullptr;
    m_device = nullptr;
    m_primed = false;
    m_playing.store(false, std::memory_order_release);
    m_desc = DSBUFFERDESC{};
    m_busy.store(0);
    m_writeOffset = 0;
    m_ringLength = 4000;
    m_ringBytes = 0;
    m_refillPeriod = 250;
    m_playLength = 0;
    m_startTime = 0;
    m_elapsed = 0;
    m_loop = false;
}

bool CSoundStream::Tick() {
    std::ostream& trace = Trace();
    trace << "Chequeando interlock\n";
    // Never waits: the main thread may hold the guard while it kills this very timer.
    std::unique_lock<std::recursive_mutex> guard(m_guard, std::try_to_lock);
    if (!guard.owns_lock()) return false;
    if (m_busy.exchange(1) == 1) return false;
    trace << "Entrada al semáforo\n";
    m_elapsed = g_clock() - m_startTime;
    if (m_elapsed < m_playLength) {
        const std::uint32_t free = FreeSpace();
        if (free != 0 && m_reader) {
            const std::uint32_t remaining = m_reader->GetDataSize() - m_reader->GetBytesRead();
            if (remaining == 0) {
                FillSilence(free);
            } else if (remaining >= free) {
                FillFromFile(free);
            } else if (FillFromFile(remaining)) {
                FillSilence(free - remaining);
            }
        }
    } else if (m_loop) {
        Play(true);
    } else {
        Stop();
    }
    m_busy.store(0);
    trace << "Salida del semáforo\n\n";
    trace.flush();
    return true;
}

bool CSoundStreamSet::Create(IDirectSound8* device, int count) {
    m_device = device;
    if (count < 0) return false;
    m_streams = new (std::nothrow) CSoundStream[count ? count : 1];
    if (!m_streams) return false;
    m_count = count;
    return true;
}

void CSoundStreamSet::Release() {
    if (!m_streams) return;
    for (int i = 0; i < m_count; ++i) {
        if (m_streams[i].IsPlaying()) m_streams[i].Stop();
        m_streams[i].Reset();
    }
    delete[] m_streams;
    m_streams = nullptr;
    m_count = 0;
    m_current = -1;
}

int CSoundStreamSet::PlayStream(const char* name, bool loop) {
    StopCurrent();
    // A set made with no streams has nowhere to play.
    if (!name || !m_streams || m_count < 1) return -1;
    char file[260] = {};
    std::snprintf(file, sizeof(file), "%s", name);
    const std::size_t length = std::strlen(file);
    if (length >= 3) std::memcpy(file + length - 3, "wav", 3);
    CSoundStream& stream = m_streams[0];
    if (stream.IsPlaying()) stream.Stop();
    stream.Reset();
    // Game paths use backslashes and any letter case; the loose tree resolves them.
    if (!LoosePathExists(file)) {
        m_current = -1;
        return -1;
    }
    stream.Open(file, m_device);
    if (stream.GetRingBuffer()) stream.GetRingBuffer()->SetVolume(StreamVolume(m_volume));
    stream.Play(loop);
    m_loop = loop;
    m_current = 0;
    std::memcpy(m_currentFile, file, sizeof(m_currentFile));
    return 0;
}

void CSoundStreamSet::StopCurrent() {
    CSoundStream* stream = GetStream(m_current);
    if (stream && stream->IsPlaying()) stream->Stop();
    m_current = -1;
    m_loop = false;
}

void CSoundStreamSet::SetVolume(float volume) {
    m_volume = volume;
    CSoundStream* stream = GetStream(m_current);
    if (stream && stream->GetRingBuffer()) stream->GetRingBuffer()->SetVolume(StreamVolume(volume));
}

bool CSoundStreamSet::IsCurrentFinished() const {
    const CSoundStream* stream = GetStream(m_current);
    return !stream || !stream->IsPlaying();
}
