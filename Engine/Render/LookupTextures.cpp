/*
 * Computes rows of packed ARGB texels, one function per curve or code. The curve and ramp rows
 * pass their values through Level, which turns a float into a byte, and every row packs its
 * channels with Argb, which does not mask them, so each channel must already fit in 8 bits.
 */
#include "Engine/Render/LookupTextures.h"

#include <cmath>

namespace lookup {

namespace {

// 255 x value truncated, kept inside a byte (the Fresnel sum is a hair above 1 at its top).
std::uint32_t Level(float value) {
    const float scaled = 255.0f * value;
    // The negated test also sends NaN to 0. In between, 0.5 gives 127.5 and is cut to 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint32_t>(scaled);
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

std::vector<std::uint32_t> SpecularPowerRow(int n) {
    std::vector<std::uint32_t> row(kSpecularWidth);
    for (int i = 0; i < kSpecularWidth; ++i) {
        // x stops at 2047/2048, so even the linear row (n = 0) ends at 254, not 255.
        const float x = static_cast<float>(i) / kSpecularWidth;
        if (n == 8) {
            row[i] = Argb(Level(std::pow(x, 60.0f)), Level(x * x), Level(std::pow(x, 10.0f)), Level(std::pow(x, 30.0f)));
        } else {
            const std::uint32_t b = Level(std::pow(x, static_cast<float>(1 << n)));
            row[i] = Argb(255, b, b, b);
        }
    }
    return row;
}

std::vector<std::uint32_t> FresnelRow() {
    constexpr float kHalfPi = 1.57079632679f;
    std::vector<std::uint32_t> row(kFresnelWidth);
    for (int i = 0; i < kFresnelWidth; ++i) {
        // The angle falls from a right angle at texel 0 (level 255) to nearly zero at the last
        // texel (level 5).
        const float a = static_cast<float>(kFresnelWidth - i) * kHalfPi / kFresnelWidth;
        const float b = Level(0.020367151f + 0.97963285f * std::pow(1.0f - std::cos(a), 5.0f));
        const auto level = static_cast<std::uint32_t>(b);
        row[i] = Argb(255, level, level, level);
    }
    return row;
}

std::vector<std::uint32_t> ColorRampRow(const float rgb[3]) {
    const std::uint32_t r = Level(rgb[0]), g = Level(rgb[1]), b = Level(rgb[2]);
    std::vector<std::uint32_t> row(kColorRampWidth);
    for (int i = 0; i < kColorRampWidth; ++i) row[i] = Argb(255u - static_cast<std::uint32_t>(i), r, g, b);
    return row;
}

std::vector<std::uint32_t> ShadowDepthCodeRow(int size) {
    std::vector<std::uint32_t> row(size > 0 ? size : 0);
    // Texel 700 gets red 188 and green 64 (2 * 32). Green wraps at 2048, where the codes start to
    // repeat.
    for (int i = 0; i < size; ++i)
        row[i] = Argb(0, static_cast<std::uint32_t>(i % 256), static_cast<std::uint32_t>((i / 256) * 32) & 0xFF, 0);
    return row;
}

}  // namespace lookup
