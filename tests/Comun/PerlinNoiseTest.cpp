/*
 * Checks the library's Perlin noise against a second implementation written out here. The fixture
 * seeds the runtime generator, lets PerlinInit build its tables, seeds again and builds the
 * reference tables, so both sides hold equal gradients and can be compared point by point. The
 * remaining tests need no reference: they check zeros on the lattice, the modes of the octave sum,
 * repetition far below zero, and finite results for extreme input. The tables are global to the
 * library, so a test that depends on a certain seed builds them itself.
 */
#include "Comun/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Comun/Randomizer.h"

namespace {

// The noise written out from its description, with its own tables, drawn from the same runtime
// generator in the same order. Valid for coordinates from -4096 up, where truncation and floor
// agree.
class ReferenceNoise {
public:
    // The order of the draws is the contract: six per entry (one for g1, two for g2, three for
    // g3), then 255 for the shuffle. One draw more, less or swapped would change the tables that
    // follow it.
    void Init() {
        // The remainder runs from 0 to 511, so the result runs from -1 to 255/256 and never
        // reaches 1.
        auto r = [] { return static_cast<float>(CrtRand() % 512 - 256) / 256.0f; };
        for (int i = 0; i < 256; ++i) {
            p[i] = i;
            g1[i] = r();
            // Declarators are evaluated from left to right, so x is drawn before y. Passing both
            // draws as function arguments would leave that order open.
            float x = r(), y = r();
            float len = std::sqrt(x * x + y * y);
            g2[i][0] = x / len;
            g2[i][1] = y / len;
            x = r(), y = r();
            float z = r();
            len = std::sqrt(x * x + y * y + z * z);
            g3[i][0] = x / len;
            g3[i][1] = y / len;
            g3[i][2] = z / len;
        }
        for (int i = 255; i >= 1; --i) {
            // The partner comes from all 256 places, not just from those up to i. Swapping keeps p
            // a permutation of 0 to 255.
            const int j = CrtRand() % 256;
            const int keep = p[i];
            p[i] = p[j];
            p[j] = keep;
        }
        // The copy lets sums such as p[bx] + by, at most 255 + 255 = 510, index the tables without
        // a mask. The last two rounds read entries 256 and 257, which the first two rounds have
        // filled.
        for (int i = 0; i < 258; ++i) {
            p[256 + i] = p[i];
            g1[256 + i] = g1[i];
            g2[256 + i][0] = g2[i][0];
            g2[256 + i][1] = g2[i][1];
            for (int k = 0; k < 3; ++k) g3[256 + i][k] = g3[i][k];
        }
    }

    struct Cell {
        int b0, b1;
        float r0, r1;
    };
    // Adding 4096, which is 16 * 256, leaves the cell unchanged modulo 256 and makes the cast
    // round down. For -37.3, t is 4058.7, so b0 is 4058 & 255 = 218, b1 is 219, r0 is about 0.7
    // and r1 about -0.3.
    static Cell Of(float v) {
        const float t = v + 4096.0f;
        const int whole = static_cast<int>(t);
        Cell c;
        c.b0 = whole & 255;
        c.b1 = (c.b0 + 1) & 255;
        c.r0 = t - static_cast<float>(whole);
        c.r1 = c.r0 - 1.0f;
        return c;
    }
    // Runs from 0 to 1 with a slope of zero at both ends, so neighbouring cells join without a
    // crease.
    static float S(float t) { return t * t * (3.0f - 2.0f * t); }
    static float L(float t, float a, float b) { return a + t * (b - a); }

    float N1(float x) const {
        const Cell c = Of(x);
        return L(S(c.r0), c.r0 * g1[p[c.b0]], c.r1 * g1[p[c.b1]]);
    }
    float N2(float x, float y) const {
        const Cell cx = Of(x), cy = Of(y);
        // The permuted x cell is added to the y cell and permuted again, which gives each corner
        // its own gradient index.
        const int i = p[cx.b0], j = p[cx.b1];
        auto dot = [this](int q, float rx, float ry) { return rx * g2[q][0] + ry * g2[q][1]; };
        const float a = L(S(cx.r0), dot(p[i + cy.b0], cx.r0, cy.r0), dot(p[j + cy.b0], cx.r1, cy.r0));
        const float b = L(S(cx.r0), dot(p[i + cy.b1], cx.r0, cy.r1), dot(p[j + cy.b1], cx.r1, cy.r1));
        return L(S(cy.r0), a, b);
    }
    float N3(float x, float y, float z) const {
        const Cell cx = Of(x), cy = Of(y), cz = Of(z);
        auto dot = [this](int q, float rx, float ry, float rz) {
            return rx * g3[q][0] + ry * g3[q][1] + rz * g3[q][2];
        };
        float layer[2];
        for (int k = 0; k < 2; ++k) {
            const int bz = k == 0 ? cz.b0 : cz.b1;
            const float rz = k == 0 ? cz.r0 : cz.r1;
            // The z cell is added after the last permutation and the sum indexes g3 directly,
            // which is why g3 needs the repeated part as well.
            auto corner = [&](int bx, int by) { return p[p[bx] + by] + bz; };
            const float a = L(S(cx.r0), dot(corner(cx.b0, cy.b0), cx.r0, cy.r0, rz),
                              dot(corner(cx.b1, cy.b0), cx.r1, cy.r0, rz));
            const float b = L(S(cx.r0), dot(corner(cx.b0, cy.b1), cx.r0, cy.r1, rz),
                              dot(corner(cx.b1, cy.b1), cx.r1, cy.r1, rz));
            layer[k] = L(S(cy.r0), a, b);
        }
        return L(S(cz.r0), layer[0], layer[1]);
    }
    // Octave i adds N2 at beta^i times the point, divided by alpha^i. Mode 1 takes the absolute
    // value per octave, before adding; modes 2 and 3 reshape the finished sum, and other modes
    // return it as it is.
    float Sum2(float x, float y, float alpha, float beta, int n, int mode) const {
        float sum = 0.0f, scale = 1.0f;
        for (int i = 0; i < n; ++i) {
            float term = N2(x, y);
            if (mode == 1) term = std::fabs(term);
            sum += term / scale;
            scale *= alpha;
            x *= beta;
            y *= beta;
        }
        return mode == 2 ? 0.5f * sum * sum : mode == 3 ? sum + 0.2f * sum : sum;
    }

    int p[514];
    float g1[514];
    float g2[514][2];
    float g3[514][3];
};

class PerlinNoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Spend the first-use build so that the tables below are the ones PerlinInit makes.
        PerlinNoise1(0.5f);
    }

    // Builds the library's and the reference's tables from the same seed.
    void BuildBoth(std::uint32_t seed) {
        // PerlinInit advances the shared generator, so the seed must be set again before the
        // reference draws.
        CrtSrand(seed);
        PerlinInit();
        CrtSrand(seed);
        m_reference.Init();
    }

    ReferenceNoise m_reference;
};

std::vector<float> Coordinates() {
    std::vector<float> values;
    // The steps run from -37.3 to about 47.4. The values added below lie just past a lattice
    // point, at the end of the 256 period, near the reference's lower limit and beyond several
    // periods.
    for (int i = 0; i < 40; ++i) values.push_back(-37.3f + 2.173f * static_cast<float>(i));
    values.push_back(0.0001f);
    values.push_back(255.999f);
    values.push_back(-4095.5f);
    values.push_back(1000.625f);
    return values;
}

TEST_F(PerlinNoiseTest, MatchesTheReferenceForSeveralSeeds) {
    const std::vector<float> coordinates = Coordinates();
    for (std::uint32_t seed : {1u, 4242u, 900001u}) {
        SCOPED_TRACE(seed);
        BuildBoth(seed);
        for (std::size_t i = 0; i < coordinates.size(); ++i) {
            const float x = coordinates[i];
            // There are 44 coordinates, and neither 7 nor 13 shares a factor with 44, so y and z
            // each visit every coordinate once, in different orders.
            const float y = coordinates[(i * 7 + 3) % coordinates.size()];
            const float z = coordinates[(i * 13 + 5) % coordinates.size()];
            ASSERT_FLOAT_EQ(PerlinNoise1(x), m_reference.N1(x)) << x;
            const float v2[2] = {x, y};
            ASSERT_FLOAT_EQ(PerlinNoise2(v2), m_reference.N2(x, y)) << x << ',' << y;
            const float v3[3] = {x, y, z};
            ASSERT_FLOAT_EQ(PerlinNoise3(v3), m_reference.N3(x, y, z)) << x << ',' << y << ',' << z;
            // The factor 0.01 keeps the octaves within the reference's range: -4095.5 becomes
            // about -41, and the sixth octave multiplies that by 32, giving about -1311.
            for (int mode = 0; mode <= 4; ++mode) {
                // the weather's sum: alpha 1.8, beta 2, six octaves
                ASSERT_FLOAT_EQ(PerlinNoise2D(x * 0.01f, y * 0.01f, 1.8f, 2.0f, 6, mode),
                                m_reference.Sum2(x * 0.01f, y * 0.01f, 1.8f, 2.0f, 6, mode))
                    << "mode " << mode;
            }
        }
    }
}

TEST_F(PerlinNoiseTest, ZeroAtIntegerCoordinates) {
    BuildBoth(7);
    // On a lattice point the offset to the near corner is 0 and so is the weight of the far one,
    // so the result is exactly 0.
    for (float a : {-5000.0f, -4097.0f, -3.0f, 0.0f, 1.0f, 17.0f, 255.0f, 256.0f, 9000.0f}) {
        for (float b : {-2.0f, 0.0f, 300.0f}) {
            EXPECT_EQ(PerlinNoise1(a), 0.0f) << a;
            const float v2[2] = {a, b};
            EXPECT_EQ(PerlinNoise2(v2), 0.0f) << a << ',' << b;
            const float v3[3] = {b, a, 5.0f};
            EXPECT_EQ(PerlinNoise3(v3), 0.0f) << b << ',' << a;
        }
    }
}

TEST_F(PerlinNoiseTest, SumsOfNoOctavesAreZeroInEveryMode) {
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(PerlinNoise2D(0.3f, 0.7f, 1.8f, 2.0f, 0, mode), 0.0f);
    EXPECT_EQ(PerlinNoise1D(0.3f, 2.0f, 2.0f, 0), 0.0f);
    EXPECT_EQ(PerlinNoise3D(0.3f, 0.7f, 0.1f, 2.0f, 2.0f, 0), 0.0f);
}

TEST_F(PerlinNoiseTest, ModesShapeTheSum) {
    BuildBoth(31);
    int negatives = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = 0.037f * static_cast<float>(i);
        const float y = 0.011f * static_cast<float>(i * 3 % 97);
        const float plain = PerlinNoise2D(x, y, 1.8f, 2.0f, 6, 0);
        if (plain < 0.0f) ++negatives;
        EXPECT_GE(PerlinNoise2D(x, y, 1.8f, 2.0f, 6, 1), 0.0f);
        EXPECT_FLOAT_EQ(PerlinNoise2D(x, y, 1.8f, 2.0f, 6, 2), 0.5f * plain * plain);
        EXPECT_FLOAT_EQ(PerlinNoise2D(x, y, 1.8f, 2.0f, 6, 3), 1.2f * plain);
    }
    EXPECT_GT(negatives, 0);  // mode 1 is doing the work above
}

TEST_F(PerlinNoiseTest, OctaveSumsAddScaledNoise) {
    BuildBoth(5);
    const float x = 3.3f, y = -1.7f, z = 0.45f;
    const float v3a[3] = {x, y, z};
    const float v3b[3] = {x * 3.0f, y * 3.0f, z * 3.0f};
    // The first factor divides the amplitude and the second multiplies the frequency, so the
    // second octave is the noise at 3x, halved.
    EXPECT_FLOAT_EQ(PerlinNoise1D(x, 2.0f, 3.0f, 2), PerlinNoise1(x) + PerlinNoise1(x * 3.0f) / 2.0f);
    EXPECT_FLOAT_EQ(PerlinNoise3D(x, y, z, 2.0f, 3.0f, 2), PerlinNoise3(v3a) + PerlinNoise3(v3b) / 2.0f);
}

TEST_F(PerlinNoiseTest, EachInitBuildsNewTables) {
    CrtSrand(11);
    PerlinInit();
    std::vector<float> first;
    for (float x : Coordinates()) first.push_back(PerlinNoise1(x));
    // No new seed is set, so this build continues the random sequence and gets other gradients.
    // Single points may still agree, so one difference is enough.
    PerlinInit();
    int differ = 0;
    std::size_t i = 0;
    for (float x : Coordinates()) differ += PerlinNoise1(x) != first[i++];
    EXPECT_GT(differ, 0);
}

TEST_F(PerlinNoiseTest, FarNegativeCoordinatesUseTheFloorCell) {
    BuildBoth(3);
    // The lattice repeats every 256 units; below -4096 it must keep doing so.
    for (float x : {-4096.25f, -4500.75f, -5000.5f, -9000.125f}) {
        // 2048 is eight periods, and these fractions stay exact in a float, so the results must be
        // equal. For -4096.25 the floor cell is -4097 with offset 0.75; truncating after the shift
        // would give an offset of -0.25.
        EXPECT_EQ(PerlinNoise1(x), PerlinNoise1(x + 2048.0f)) << x;
        const float a[2] = {x, 0.5f};
        const float b[2] = {x + 2048.0f, 0.5f};
        EXPECT_EQ(PerlinNoise2(a), PerlinNoise2(b)) << x;
    }
}

TEST_F(PerlinNoiseTest, HugeAndNonFiniteInputsGiveFiniteResults) {
    BuildBoth(3);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // None of these fits a 32-bit int, and converting such a float directly is undefined in C++.
    for (float v : {1e20f, -1e20f, 3e9f, -3e9f, inf, -inf, nan}) {
        EXPECT_TRUE(std::isfinite(PerlinNoise1(v))) << v;
        const float v2[2] = {v, 0.25f};
        EXPECT_TRUE(std::isfinite(PerlinNoise2(v2))) << v;
        const float v3[3] = {0.5f, v, 0.25f};
        EXPECT_TRUE(std::isfinite(PerlinNoise3(v3))) << v;
    }
    EXPECT_TRUE(std::isfinite(PerlinNoise2D(1e30f, 1e30f, 1.8f, 2.0f, 6, 0)));
}

}  // namespace
