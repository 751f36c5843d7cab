// The millisecond clock and sleeping.
#include <atomic>
#include <cerrno>
#include <ctime>

#include "Platform/Win32/Win32.h"

namespace {
std::atomic<Platform::TimeSource> g_timeSource{nullptr};
}

void Platform::SetTimeSourceForTesting(TimeSource source) { g_timeSource.store(source); }

// The result keeps only the low 32 bits, so take durations as an unsigned DWORD difference:
// 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms, across the wrap.
DWORD timeGetTime() {
    if (const Platform::TimeSource source = g_timeSource.load()) return source();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);  // wraps every 49.7 days, as on Windows
}

UINT timeBeginPeriod(UINT) { return 0; }

UINT timeEndPeriod(UINT) { return 0; }

void Sleep(DWORD ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the unslept time back into left, so the loop waits out just
    // the remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
