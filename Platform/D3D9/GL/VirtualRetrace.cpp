/*
 * Computes how long a present must sleep to reach the next boundary of a fixed grid, and sleeps
 * through a replaceable clock and sleep function held in process-wide atomics.
 */
#include "Platform/D3D9/GL/VirtualRetrace.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace Platform::gl {
namespace {

std::chrono::nanoseconds SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SleepFor(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

std::atomic<VirtualRetrace::Now> g_now{&SteadyNow};
std::atomic<VirtualRetrace::Sleep> g_sleep{&SleepFor};

}  // namespace

std::chrono::nanoseconds VirtualRetrace::UntilNext(std::chrono::nanoseconds now, unsigned retraces)
{
    // The grid restarts every whole second (60 divides by 1 to 4), which keeps the products small.
    constexpr std::int64_t kSecond = 1'000'000'000;
    const std::int64_t rate = kRate / retraces;
    const std::int64_t t = now.count();
    const std::int64_t second = t / kSecond * kSecond;
    // At 20 ms with one retrace, frame is 1 and the next boundary is 33,333,334 ns, so the wait is
    // 13,333,334 ns. Rounding the boundary up keeps the wait above zero: rounded down, a time of
    // 33,333,333 ns would still count as frame 1 and wait 0.
    const std::int64_t frame = (t - second) * rate / kSecond;
    const std::int64_t next = second + ((frame + 1) * kSecond + rate - 1) / rate;
    return std::chrono::nanoseconds(next - t);
}

void VirtualRetrace::Wait(unsigned retraces) const
{
    // Also keeps the division in UntilNext from seeing 0, which RetracesOf returns for immediate.
    if (retraces < 1 || retraces > 4) return;
    g_sleep.load()(UntilNext(g_now.load()(), retraces));
}

unsigned VirtualRetrace::RetracesOf(std::uint32_t presentationInterval)
{
    switch (presentationInterval) {
    case 0x00000001: return 1;  // D3DPRESENT_INTERVAL_ONE
    case 0x00000002: return 2;  // D3DPRESENT_INTERVAL_TWO
    case 0x00000004: return 3;  // D3DPRESENT_INTERVAL_THREE
    case 0x00000008: return 4;  // D3DPRESENT_INTERVAL_FOUR
    default: return 0;          // immediate, default
    }
}

bool VirtualRetrace::Enabled()
{
    const char* off = std::getenv("ZRHAB_NO_VIRTUAL_RETRACE");
    // Unset, empty or starting with 0 leaves the wait on.
    return !off || !*off || *off == '0';
}

void VirtualRetrace::SetClockForTesting(Now now, Sleep sleep)
{
    g_now = now ? now : &SteadyNow;
    g_sleep = sleep ? sleep : &SleepFor;
}

}  // namespace Platform::gl
