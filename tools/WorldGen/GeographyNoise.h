// A seeded pseudo-random stream and gradient noise of our own, so a seed gives the same world
// whatever standard library the tool is built with.
#pragma once

#include <cmath>
#include <cstdint>

namespace worldgen {

// SplitMix64: tiny, fast, and its output is fixed by its definition.
class CRandom {
public:
    explicit CRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [0, n) for n > 0.
    int Below(int n) { return static_cast<int>(Unit() * n); }

private:
    std::uint64_t m_state;
};

// Improved gradient noise in three dimensions over a permutation drawn from the seed; values in
// about [-1, 1], smooth, zero at lattice points.
class CGradientNoise {
public:
    explicit CGradientNoise(std::uint64_t seed) {
        CRandom random(seed);
        for (int i = 0; i < 256; ++i) m_perm[i] = static_cast<std::uint8_t>(i);
        for (int i = 255; i > 0; --i) {
            const int j = static_cast<int>(random.Next() % static_cast<std::uint64_t>(i + 1));
            const std::uint8_t t = m_perm[i];
            m_perm[i] = m_perm[j];
            m_perm[j] = t;
        }
        for (int i = 0; i < 256; ++i) m_perm[256 + i] = m_perm[i];
    }

    float operator()(float x, float y, float z) const {
        const float fx = Floor(x);
        const float fy = Floor(y);
        const float fz = Floor(z);
        const int X = static_cast<int>(fx) & 255;
        const int Y = static_cast<int>(fy) & 255;
        const int Z = static_cast<int>(fz) & 255;
        x -= fx;
        y -= fy;
        z -= fz;
        const float u = Fade(x);
        const float v = Fade(y);
        const float w = Fade(z);
        const int A = m_perm[X] + Y;
        const int AA = m_perm[A] + Z;
        const int AB = m_perm[A + 1] + Z;
        const int B = m_perm[X + 1] + Y;
        const int BA = m_perm[B] + Z;
        const int BB = m_perm[B + 1] + Z;
        return Lerp(w,
                    Lerp(v, Lerp(u, Grad(m_perm[AA], x, y, z), Grad(m_perm[BA], x - 1, y, z)),
                         Lerp(u, Grad(m_perm[AB], x, y - 1, z), Grad(m_perm[BB], x - 1, y - 1, z))),
                    Lerp(v, Lerp(u, Grad(m_perm[AA + 1], x, y, z - 1), Grad(m_perm[BA + 1], x - 1, y, z - 1)),
                         Lerp(u, Grad(m_perm[AB + 1], x, y - 1, z - 1), Grad(m_perm[BB + 1], x - 1, y - 1, z - 1))));
    }

    // floor for the small coordinates the noise takes, without a library call.
    static float Floor(float v) {
        const int i = static_cast<int>(v);
        return static_cast<float>(v < static_cast<float>(i) ? i - 1 : i);
    }

private:
    static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
    static float Lerp(float t, float a, float b) { return a + t * (b - a); }
    // The classic twelve edge gradients (and four repeats) by the low bits of the hash, as a table:
    // hash-dependent branches cost more than the arithmetic.
    struct T_Gradient {
        float x, y, z;
    };
    static constexpr T_Gradient kGradients[16] = {
        {1, 1, 0},  {-1, 1, 0},  {1, -1, 0},  {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},  {1, 0, -1}, {-1, 0, -1},
        {0, 1, 1},  {0, -1, 1},  {0, 1, -1},  {0, -1, -1}, {1, 1, 0},  {0, -1, 1},  {-1, 1, 0}, {0, -1, -1}};
    static float Grad(int hash, float x, float y, float z) {
        const T_Gradient& g = kGradients[hash & 15];
        return g.x * x + g.y * y + g.z * z;
    }

    std::uint8_t m_perm[512];
};

}  // namespace worldgen
