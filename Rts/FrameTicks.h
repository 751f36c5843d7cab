// The battle's 100 ms and one-second ticks that pace the soldiers' idle behaviour. A tick is true
// in a frame in which more than its period of the battle clock has passed since the tick time; the
// tick time then advances by exactly one period, so after a long frame the tick fires on
// consecutive frames until it has caught up. Stepped once a frame before the units run.
#pragma once

#include <cstdint>

class CRTSFrameTicks {
public:
    static constexpr std::uint32_t kTenthMs = 100;
    static constexpr std::uint32_t kSecondMs = 1000;

    // Both false; the first step takes its time as the tick time.
    void Reset();
    void Reset(std::uint32_t now);
    void Step(std::uint32_t now);
    bool IsTenthTick() const { return m_tenth; }
    bool IsSecondTick() const { return m_second; }
    std::uint32_t GetTenthBase() const { return m_tenthBase; }
    std::uint32_t GetSecondBase() const { return m_secondBase; }

private:
    bool m_started = false;
    bool m_tenth = false;
    bool m_second = false;
    std::uint32_t m_tenthBase = 0;
    std::uint32_t m_secondBase = 0;
};
