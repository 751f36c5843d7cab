// Long WAVE files played through a four-second ring that a periodic timer refills.
#pragma once

#include "Audio/StreamedSoundTimer.h"
#include "Platform/Sound/DirectSound.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>

class CWavStream;

class CSoundStream {
public:
    CSoundStream() = default;
    ~CSoundStream() { Reset(); }
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    bool Open(const char* name, IDirectSound8* device);
    void Play(bool loop);
    void Stop();
    void Reset();
    bool Tick();

    // The timer thread stops a stream at its end while the main thread asks.
    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
    IDirectSoundBuffer* GetRingBuffer() const { return m_ring; }
    std::uint32_t GetRingBytes() const { return m_ringBytes; }
    std::uint32_t GetPlayLength() const { return m_playLength; }
    std::uint32_t GetWriteOffset() const { return m_writeOffset; }
    // Marks a refill as running (tests meet two refills this way).
    void SetBusy(bool busy) { m_busy.store(busy ? 1 : 0); }

    // Millisecond clock of the streams (the system time unless a test replaces it).
    using ClockFn = std::uint32_t (*)();
    static void SetClock(ClockFn clock);
    // Where the refill trace goes; none restores "streamlogging.txt", made by the first refill when
    // the configuration's STREAM_LOGGING asks for it (else the trace goes nowhere).
    static void SetTrace(std::ostream* trace);

private:
    static bool TimerCallback(void* self) { return static_cast<CSoundStream*>(self)->Tick(); }
    void Prime();
    bool FillFromFile(std::uint32_t bytes);
    bool FillSilence(std::uint32_t bytes);
    std::uint32_t FreeSpace() const;

    IDirectSound8* m_device = nullptr;
    IDirectSoundBuffer* m_ring = nullptr;
    CWavStream* m_reader = nullptr;
    CStreamTimer* m_timer = nullptr;
    bool m_primed = false;
    std::atomic<bool> m_playing{false};
    DSBUFFERDESC m_desc{};
    std::atomic<std::int32_t> m_busy{0};
    // Held by the main-thread operations; a refill that cannot take it skips its turn.
    std::recursive_mutex m_guard;
    std::uint32_t m_writeOffset = 0;
    std::uint32_t m_ringLength = 4000;
    std::uint32_t m_ringBytes = 0;
    std::uint32_t m_refillPeriod = 250;
    std::uint32_t m_playLength = 0;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_elapsed = 0;
    bool m_loop = false;
};

// A set volume 0..1 as a stream volume in hundredths of a decibel.
long StreamVolume(float volume);

class CSoundStreamSet {
public:
    CSoundStreamSet() = default;
    ~CSoundStreamSet() { Release(); }
    CSoundStreamSet(const CSoundStreamSet&) = delete;
    CSoundStreamSet& operator=(const CSoundStreamSet&) = delete;

    bool Create(IDirectSound8* device, int count);
    void Release();
    int PlayStream(const char* name, bool loop);
    void StopCurrent();
    void SetVolume(float volume);
    bool IsCurrentFinished() const;

    CSoundStream* GetStream(int index) const { return index >= 0 && index < m_count ? &m_streams[index] : nullptr; }
    const char* GetCurrentFile() const { return m_currentFile; }

private:
    IDirectSound8* m_device = nullptr;
    CSoundStream* m_streams = nullptr;
    int m_count = 0;
    char m_currentFile[260] = {};
    bool m_loop = false;
    int m_current = -1;
    float m_volume = 1.0f;
};
