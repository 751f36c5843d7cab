/*
 * Adds each request to a debt in microseconds, sleeps once the debt less the last overshoot
 * exceeds 1000, and carries the remainder forward.
 */
#include "Audio/FineWait.h"

#include <chrono>

#include "Platform/Win32/Win32.h"

void CFineWait::Wait(int64_t microseconds) {
    m_owed += microseconds;
    if (m_owed - m_overshoot <= 1000) return;
    m_owed -= m_overshoot;
    const auto start = std::chrono::steady_clock::now();
    Sleep(static_cast<DWORD>(m_owed / 1000));
    const auto measured =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    m_overshoot = measured - m_owed;
    m_owed %= 1000;
}
