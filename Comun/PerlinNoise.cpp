/*
 * Builds random permutation and gradient tables and blends their gradients into smooth noise that
 * repeats every 256 units along each axis. A noise call first makes sure the tables exist, then
 * splits each coordinate into a lattice cell and offsets, hashes the cell corners through the
 * permutation and interpolates the corner values. The fractal sums call the single-octave
 * functions repeatedly with growing divisors and scaled coordinates. All of them share the file's
 * tables, whose contents depend on the state of CrtRand at the moment they are built.
 */
#include "Comun/PerlinNoise.h"

#include <cmath>

#include "Comun/Randomizer.h"

namespace {

constexpr int B = 256;
constexpr int BM = 255;
constexpr float N = 4096.0f;
// Two copies of the 256 entries plus two more, so a permutation value plus a cell index (at most
// 255 + 255 = 510) needs no wrapping.
constexpr int kTableSize = B + B + 2;

int g_permutation[kTableSize];
float g_gradient1[kTableSize];
float g_gradient2[kTableSize][2];
float g_gradient3[kTableSize][3];
bool g_firstUse = true;

// Gives -1 up to 255/256 in steps of 1/256: a draw of 384 modulo 512 becomes (384 - 256) / 256 =
// 0.5.
float RandomComponent() { return static_cast<float>((CrtRand() % (B + B)) - B) / B; }

// A zero vector (every component drawn as 0) stays zero rather than dividing by its length.
void Normalize2(float v[2]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (length == 0.0f) return;
    v[0] /= length;
    v[1] /= length;
}

void Normalize3(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f) return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

// PerlinInit leaves the flag alone, so it has to be cleared here or every noise call would rebuild
// the tables.
void EnsureTables() {
    if (g_firstUse) {
        g_firstUse = false;
        PerlinInit();
    }
}

// Its slope is zero at 0 and 1, so neighbouring cells join without a crease; 0.25 gives 0.15625.
inline float Fade(float t) { return t * t * (3.0f - 2.0f * t); }
inline float Lerp(float t, float a, float b) { return a + t * (b - a); }

// The lattice cell and the offsets into it of one coordinate. The cell is the floor of the
// coordinate, also below -4096 where truncation would pick the neighbouring cell; huge and
// non-finite coordinates map to a cell inside the table instead of overflowing the conversion.
struct Lattice {
    int b0;
    int b1;
    float r0;
    float r1;
};

Lattice Setup(float v) {
    // The shift is 16 whole periods, so it leaves the cell index unchanged, but it rounds small
    // coordinates to steps of about 1/2048.
    const float t = v + N;
    Lattice cell{0, 1, 0.0f, -1.0f};
    if (!std::isfinite(t)) return cell;
    const float whole = std::floor(t);
    // The remainder is taken before the conversion so that it fits an int, and it keeps the sign
    // of the dividend. For v = -4097.25, t is -1.25, whole is -2, the index becomes 254 and r0 is
    // 0.75.
    int index = static_cast<int>(std::fmod(whole, static_cast<float>(B)));
    if (index < 0) index += B;
    cell.b0 = index & BM;
    cell.b1 = (cell.b0 + 1) & BM;
    cell.r0 = t - whole;
    cell.r1 = cell.r0 - 1.0f;
    return cell;
}

}  // namespace

void ResetPerlinFirstUse() { g_firstUse = true; }

// Takes six draws per entry and then 255 for the shuffle; changing this order changes the noise a
// given seed produces.
void PerlinInit() {
    int i;
    for (i = 0; i < B; ++i) {
        g_permutation[i] = i;
        g_gradient1[i] = RandomComponent();
        for (int j = 0; j < 2; ++j) g_gradient2[i][j] = RandomComponent();
        Normalize2(g_gradient2[i]);
        for (int j = 0; j < 3; ++j) g_gradient3[i][j] = RandomComponent();
        Normalize3(g_gradient3[i]);
    }
    // i enters as 256, so the swaps run from entry 255 down to 1; swapping keeps every value
    // 0..255 present exactly once.
    while (--i) {
        const int k = g_permutation[i];
        const int j = CrtRand() % B;
        g_permutation[i] = g_permutation[j];
        g_permutation[j] = k;
    }
    // Must run upwards: the last two passes read entries 256 and 257, which the first two have
    // just written.
    for (i = 0; i < B + 2; ++i) {
        g_permutation[B + i] = g_permutation[i];
        g_gradient1[B + i] = g_gradient1[i];
        for (int j = 0; j < 2; ++j) g_gradient2[B + i][j] = g_gradient2[i][j];
        for (int j = 0; j < 3; ++j) g_gradient3[B + i][j] = g_gradient3[i][j];
    }
}

float PerlinNoise1(float x) {
    EnsureTables();
    const Lattice cx = Setup(x);
    const float sx = Fade(cx.r0);
    const float u = cx.r0 * g_gradient1[g_permutation[cx.b0]];
    const float v = cx.r1 * g_gradient1[g_permutation[cx.b1]];
    return Lerp(sx, u, v);
}

float PerlinNoise2(const float vec[2]) {
    EnsureTables();
    const Lattice cx = Setup(vec[0]);
    const Lattice cy = Setup(vec[1]);

    const int i = g_permutation[cx.b0];
    const int j = g_permutation[cx.b1];
    // Hashing x first and adding y before the second lookup gives each corner its own gradient
    // index; the first digit of the name is the x side, the second the y side.
    const int b00 = g_permutation[i + cy.b0];
    const int b10 = g_permutation[j + cy.b0];
    const int b01 = g_permutation[i + cy.b1];
    const int b11 = g_permutation[j + cy.b1];

    const float sx = Fade(cx.r0);
    const float sy = Fade(cy.r0);
    auto at = [](int corner, float rx, float ry) { return rx * g_gradient2[corner][0] + ry * g_gradient2[corner][1]; };

    const float a = Lerp(sx, at(b00, cx.r0, cy.r0), at(b10, cx.r1, cy.r0));
    const float b = Lerp(sx, at(b01, cx.r0, cy.r1), at(b11, cx.r1, cy.r1));
    return Lerp(sy, a, b);
}

float PerlinNoise3(const float vec[3]) {
    EnsureTables();
    const Lattice cx = Setup(vec[0]);
    const Lattice cy = Setup(vec[1]);
    const Lattice cz = Setup(vec[2]);

    const int i = g_permutation[cx.b0];
    const int j = g_permutation[cx.b1];
    const int b00 = g_permutation[i + cy.b0];
    const int b10 = g_permutation[j + cy.b0];
    const int b01 = g_permutation[i + cy.b1];
    const int b11 = g_permutation[j + cy.b1];

    const float sx = Fade(cx.r0);
    const float sy = Fade(cy.r0);
    const float sz = Fade(cz.r0);
    auto at = [](int corner, float rx, float ry, float rz) {
        return rx * g_gradient3[corner][0] + ry * g_gradient3[corner][1] + rz * g_gradient3[corner][2];
    };

    // The z index is added without another permutation lookup, so the sum, at most 510, indexes
    // the doubled gradient table directly.
    float a = Lerp(sx, at(b00 + cz.b0, cx.r0, cy.r0, cz.r0), at(b10 + cz.b0, cx.r1, cy.r0, cz.r0));
    float b = Lerp(sx, at(b01 + cz.b0, cx.r0, cy.r1, cz.r0), at(b11 + cz.b0, cx.r1, cy.r1, cz.r0));
    const float c = Lerp(sy, a, b);

    a = Lerp(sx, at(b00 + cz.b1, cx.r0, cy.r0, cz.r1), at(b10 + cz.b1, cx.r1, cy.r0, cz.r1));
    b = Lerp(sx, at(b01 + cz.b1, cx.r0, cy.r1, cz.r1), at(b11 + cz.b1, cx.r1, cy.r1, cz.r1));
    const float d = Lerp(sy, a, b);

    return Lerp(sz, c, d);
}

// With alpha and beta both 2 and n = 3 this is noise(x) + noise(2x)/2 + noise(4x)/4; n of 0 or
// less returns 0 without building the tables.
float PerlinNoise1D(float x, float alpha, float beta, int n) {
    float sum = 0.0f;
    float scale = 1.0f;
    for (int i = 0; i < n; ++i) {
        sum += PerlinNoise1(x) / scale;
        scale *= alpha;
        x *= beta;
    }
    return sum;
}

float PerlinNoise2D(float x, float y, float alpha, float beta, int n, int mode) {
    float sum = 0.0f;
    float scale = 1.0f;
    float p[2] = {x, y};
    for (int i = 0; i < n; ++i) {
        float term = PerlinNoise2(p);
        // Folded per octave, before weighting, so octaves of opposite sign cannot cancel.
        if (mode == 1) term = std::fabs(term);
        sum += term / scale;
        scale *= alpha;
        p[0] *= beta;
        p[1] *= beta;
    }
    if (mode == 2) return 0.5f * sum * sum;
    if (mode == 3) return sum + 0.2f * sum;
    return sum;
}

float PerlinNoise3D(float x, float y, float z, float alpha, float beta, int n) {
    float sum = 0.0f;
    float scale = 1.0f;
    float p[3] = {x, y, z};
    for (int i = 0; i < n; ++i) {
        sum += PerlinNoise3(p) / scale;
        scale *= alpha;
        p[0] *= beta;
        p[1] *= beta;
        p[2] *= beta;
    }
    return sum;
}
