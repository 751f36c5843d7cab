#include "Rts/FrameTicks.h"

void CRTSFrameTicks::Reset() { *this = CRTSFrameTicks{}; }

void CRTSFrameTicks::Reset(std::uint32_t now) {
    Reset();
    m_started = true;
    m_tenthBase = m_secondBase = now;
}

void CRTSFrameTicks::Step(std::uint32_t now) {
    if (!m_started) {
        Reset(now);
        return;
    }
    // Unsigned differences stay right across the 32-bit wrap of the clock.
    m_tenth = now - m_tenthBase > kTenthMs;
    if (m_tenth) m_tenthBase += kTenthMs;
    m_second = now - m_secondBase > kSecondMs;
    if (m_second) m_secondBase += kSecondMs;
}
