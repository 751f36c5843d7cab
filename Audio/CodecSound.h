// The sound track of an open codec file played through a streaming sound buffer: a half-second
// ring that Pump refills from the track behind the play cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Video/BinkVideo.h"

// Declared, not included: the sound layer's names clash with the renderer's in files that use both.
struct IDirectSound8;
struct IDirectSoundBuffer;

class CCodecSound {
public:
    CCodecSound() = default;
    ~CCodecSound() { Close(); }
    CCodecSound(const CCodecSound&) = delete;
    CCodecSound& operator=(const CCodecSound&) = delete;

    // False (and nothing plays) without a device or when the track has no sound.
    bool Open(IDirectSound8* device, HBINK track);
    // Refills the part of the ring already played; the end of the track is filled with silence.
    // After a pause longer than the ring lasts, the whole ring is written again from the play
    // cursor on, so nothing already heard is heard again.
    void Pump();
    void Close();
    bool IsOpen() const { return m_buffer != nullptr; }

    // Millisecond clock of the refills (the system time unless a test replaces it).
    using ClockFn = uint32_t (*)();
    static void SetClock(ClockFn clock);

private:
    HBINK m_track = nullptr;
    IDirectSoundBuffer* m_buffer = nullptr;
    uint32_t m_size = 0;
    uint32_t m_block = 0;
    uint32_t m_writePos = 0;
    bool m_primed = false;
    uint32_t m_ringMs = 0;
    uint32_t m_lastPump = 0;
    std::vector<int16_t> m_scratch;
};
