// The territory colours' pulses: a value that runs 0 -> 1 -> 0 at one unit per second while the
// caller keeps it running, and starts again from 0 rising after a frame without running.
#pragma once

#include <cstdint>

struct TMANColourPulse {
    float value = 0.0f;
    int direction = 1;
    std::uint64_t lastMs = 0;
    bool running = false;

    // One frame at clock reading nowMs (milliseconds); run tells whether the pulse runs in it.
    // Answers whether it runs.
    bool Step(bool run, std::uint64_t nowMs);
};

namespace territorydisplay {
// The two pulses of the program: the move pulse (real-time clock) and the battle pulse (campaign
// clock).
TMANColourPulse& MovePulse();
TMANColourPulse& BattlePulse();
// Fill alpha of the owner colours from the render camera's value: value / 35 x 130, clamped to
// 0..255 (a large value would otherwise wrap into a faint tint).
std::uint8_t OwnerFillAlpha(float cameraValue);
// An ARGB colour from a colour-list RGB and an alpha.
std::uint32_t WithAlpha(std::uint32_t rgb, std::uint8_t alpha);
}  // namespace territorydisplay
