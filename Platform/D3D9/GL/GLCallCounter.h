// The number of gl* calls the OpenGL back end has made, for benchmarks that weigh the layer's
// cost per draw. A plain counter: the device is driven from one thread.
#pragma once

#include <cstdint>

namespace Platform {

struct GLCallCounter {
    static inline std::uint64_t calls = 0;
    // Draws the device's Draw* methods have issued.
    static inline std::uint64_t draws = 0;
    static std::uint64_t Get() { return calls; }
    static std::uint64_t Draws() { return draws; }
    static void Reset() { calls = draws = 0; }
};

}  // namespace Platform
