// Seeded gradient noise for the map generator: the same seed gives the same value on every run,
// and a lattice period makes a pattern tile seamlessly (ground textures, detail pictures).
#pragma once

#include <cmath>
#include <cstdint>

namespace mapgen {

inline std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A value in [0, 1) from a lattice point.
inline float HashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

inline float Smoother(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float SmoothStep(float a, float b, float x) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, (x - a) / (b - a)));
    return t * t * (3.0f - 2.0f * t);
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Gradient noise in about [-1, 1]. With period > 0 the lattice wraps every period cells.
inline float Noise(float x, float y, std::uint32_t seed, std::int32_t period = 0) {
    // Sixteen unit directions: no trigonometry on the hot path.
    static constexpr float kDir[16][2] = {
        {1.0f, 0.0f},        {0.92388f, 0.38268f},  {0.70711f, 0.70711f},  {0.38268f, 0.92388f},
        {0.0f, 1.0f},        {-0.38268f, 0.92388f}, {-0.70711f, 0.70711f}, {-0.92388f, 0.38268f},
        {-1.0f, 0.0f},       {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
        {0.0f, -1.0f},       {0.38268f, -0.92388f}, {0.70711f, -0.70711f}, {0.92388f, -0.38268f}};
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    std::int32_t x0 = static_cast<std::int32_t>(fx);
    std::int32_t y0 = static_cast<std::int32_t>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    std::int32_t x1 = x0 + 1;
    std::int32_t y1 = y0 + 1;
    if (period > 0) {
        x0 = ((x0 % period) + period) % period;
        y0 = ((y0 % period) + period) % period;
        x1 = (x0 + 1) % period;
        y1 = (y0 + 1) % period;
    }
    auto corner = [&](std::int32_t ix, std::int32_t iy, float ox, float oy) {
        const float* g = kDir[Hash(ix, iy, seed) & 15u];
        return g[0] * ox + g[1] * oy;
    };
    const float u = Smoother(dx);
    const float v = Smoother(dy);
    const float a = Lerp(corner(x0, y0, dx, dy), corner(x1, y0, dx - 1.0f, dy), u);
    const float b = Lerp(corner(x0, y1, dx, dy - 1.0f), corner(x1, y1, dx - 1.0f, dy - 1.0f), u);
    return 1.4f * Lerp(a, b, v);
}

// Fractal sum of octaves, about [-1, 1]. A period (in cells of the first octave) doubles with each
// octave so the sum still tiles.
inline float Fbm(float x, float y, std::uint32_t seed, int octaves, float gain = 0.5f, std::int32_t period = 0) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 1013u, period);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0) period *= 2;
    }
    return sum / norm;
}

// Ridged fractal in [0, 1]: sharp crests where the noise crosses zero, each octave weighted by the
// one before so that detail gathers on the crests.
inline float Ridged(float x, float y, std::uint32_t seed, int octaves, std::int32_t period = 0) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float norm = 0.0f;
    float weight = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        float r = 1.0f - std::fabs(Noise(x, y, seed + 7919u + static_cast<std::uint32_t>(i) * 389u, period));
        r = std::fmax(0.0f, r);
        r *= r;
        r *= weight;
        weight = std::fmin(1.0f, r * 1.5f);
        sum += amplitude * r;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        if (period > 0) period *= 2;
    }
    return sum / norm;
}

}  // namespace mapgen
