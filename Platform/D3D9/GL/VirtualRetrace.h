// The retrace a display would give a device that has none (EGL surfaceless): Present with a
// presentation interval sleeps to the next boundary of a 60 Hz grid on the steady clock, so a
// headless game draws at the rate it would on a screen instead of as fast as the CPU allows.
#pragma once

#include <chrono>
#include <cstdint>

namespace Platform::gl {

class VirtualRetrace {
public:
    static constexpr unsigned kRate = 60;
    using Now = std::chrono::nanoseconds (*)();
    using Sleep = void (*)(std::chrono::nanoseconds);

    // Sleeps until the next boundary of `retraces` retraces (1 to 4; others do nothing). Never
    // spins: a frame that took longer than the interval waits for the boundary after it.
    void Wait(unsigned retraces) const;
    // The time from now to that boundary, always more than zero.
    static std::chrono::nanoseconds UntilNext(std::chrono::nanoseconds now, unsigned retraces);
    // The retraces a Direct3D presentation interval waits for: 1 to 4, 0 for immediate and default.
    static unsigned RetracesOf(std::uint32_t presentationInterval);
    // Off when ZRHAB_NO_VIRTUAL_RETRACE is set (tests, benchmarks).
    static bool Enabled();
    // Tests read time and record sleeps through these; null puts back the steady clock and sleep.
    static void SetClockForTesting(Now now, Sleep sleep);
};

}  // namespace Platform::gl
