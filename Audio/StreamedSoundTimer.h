// Periodic multimedia timer that drives the refills of a streamed sound.
#pragma once

#include "Platform/Win32/MultimediaTimer.h"

class CStreamTimer {
public:
    using Callback = bool (*)(void* object);

    CStreamTimer() = default;
    ~CStreamTimer() { Stop(); }
    CStreamTimer(const CStreamTimer&) = delete;
    CStreamTimer& operator=(const CStreamTimer&) = delete;

    bool Start(unsigned period, unsigned resolution, void* object, Callback callback);
    // Kills the timer; once it returns no call of this timer runs any more (unless called from one).
    void Stop();

    // Without the system timer, calls come only from Fire (tests drive the refills themselves).
    static void SetManual(bool manual);
    // Calls the callback of the newest manual timer; false when there is none.
    static bool FireManual();

private:
    static void Adapter(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    Callback m_callback = nullptr;
    void* m_object = nullptr;
    unsigned m_period = 0;
    unsigned m_resolution = 0;
    UINT m_id = 0;
    bool m_manual = false;
};
