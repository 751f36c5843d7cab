// Small value helpers of the tree code: the fast square root used for every cull, level-of-detail
// and radius distance, signs, angles and the 15-bit random draw.
#pragma once

#include <cstdint>
#include <cstring>

namespace treemath {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
// The largest finite float, the bounds of an empty box.
constexpr float kHuge = 3.4028235e38f;

// Halves the exponent through the bit pattern: exact for even powers of two, within about 6 %
// elsewhere (2 gives 1.5). Cheap enough to run for every tree every frame.
inline float ApproxSqrt(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits >> 1) + 0x1FC00000;
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

inline float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }
inline float DegToRad(float degrees) { return degrees * kDegToRad; }

// a + r / 32767 * (b - a) with r a 15-bit draw of the process's C-runtime-style generator.
float RandomFloat(float a, float b);

}  // namespace treemath
