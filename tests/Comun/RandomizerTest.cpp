#include "Comun/Randomizer.h"
#include "Comun/PerlinNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Words = std::array<std::uint32_t, 3>;

// The 96-bit mix written from its description: nine rounds, each one word minus the other two,
// xored with a shifted copy of the word written just before. Round r rewrites word r % 3.
constexpr struct {
    int shift;
    bool left;
} kRounds[9] = {{13, false}, {8, true}, {13, false}, {12, false}, {16, true},
                {5, false},  {3, false}, {10, true}, {15, false}};

void ReferenceMix(Words& w) {
    for (int r = 0; r < 9; ++r) {
        const int self = r % 3;
        const int next = (r + 1) % 3;
        const int previous = (r + 2) % 3;  // the word written by the round before
        const std::uint32_t shifted =
            kRounds[r].left ? w[previous] << kRounds[r].shift : w[previous] >> kRounds[r].shift;
        w[self] = (w[self] - w[next] - w[previous]) ^ shifted;
    }
}

// Undoes ReferenceMix round by round, last round first, to build states with a chosen output.
void ReferenceUnmix(Words& w) {
    for (int r = 8; r >= 0; --r) {
        const int self = r % 3;
        const int next = (r + 1) % 3;
        const int previous = (r + 2) % 3;
        const std::uint32_t shifted =
            kRounds[r].left ? w[previous] << kRounds[r].shift : w[previous] >> kRounds[r].shift;
        w[self] = (w[self] ^ shifted) + w[next] + w[previous];
    }
}

// A state whose next output is `output`.
CRandomizer WithNextOutput(std::uint32_t output) {
    Words w = {0x01234567u, 0x89abcdefu, output};
    ReferenceUnmix(w);
    return CRandomizer(w[0], w[1], w[2]);
}

// Seeds for the sweeps: a simple xorshift stream, so the seeds cover all bit patterns.
std::vector<Words> SweepSeeds(int count) {
    std::uint32_t x = 2463534242u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    std::vector<Words> seeds = {{0, 0, 0}, {0xffffffffu, 0xffffffffu, 0xffffffffu}, {1, 0, 0}};
    while (static_cast<int>(seeds.size()) < count) seeds.push_back({next(), next(), next()});
    return seeds;
}

TEST(RandomizerTest, MixMatchesTheReferenceOverManySeedsAndDraws) {
    for (const Words& seed : SweepSeeds(300)) {
        Words reference = seed;
        CRandomizer generator(seed[0], seed[1], seed[2]);
        for (int draw = 0; draw < 64; ++draw) {
            ReferenceMix(reference);
            ASSERT_EQ(generator.Mix(), reference[2]) << "seed " << seed[0] << " draw " << draw;
            ASSERT_EQ(generator.GetA(), reference[0]);
            ASSERT_EQ(generator.GetB(), reference[1]);
        }
    }
}

TEST(RandomizerTest, KnownOutputs) {
    struct Case {
        Words seed;
        std::uint32_t outputs[4];
        Words after;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0xb7b48902u, 0x87480669u, 0x19a1562du, 0x06e2bdbcu}, {0xd9a194e6u, 0xa9f7962bu, 0x06e2bdbcu}},
        {{0x9e3779b9u, 0x9e3779b9u, 0xdeadbeefu},
         {0x1153f4beu, 0xf67650d2u, 0x1338ad2cu, 0x97e4db24u},
         {0xf7116af2u, 0xf363b030u, 0x97e4db24u}},
        {{0xffffffffu, 0, 0x12345678u},
         {0x587c0bb3u, 0x101da337u, 0x98ec9e8eu, 0x7c0cc95du},
         {0x01c4951du, 0x0d7d4855u, 0x7c0cc95du}},
    };
    for (const Case& c : cases) {
        CRandomizer generator(c.seed[0], c.seed[1], c.seed[2]);
        for (std::uint32_t expected : c.outputs) EXPECT_EQ(generator.Mix(), expected);
        EXPECT_EQ((Words{generator.GetA(), generator.GetB(), generator.GetC()}), c.after);
    }
}

TEST(RandomizerTest, IntegerDrawsAreTheOutputModuloTheSpan) {
    struct Case {
        std::uint32_t min, max;
        std::uint32_t low, span;  // expected: low + output % span; span 0 means the output itself
    };
    const Case cases[] = {
        {0, 9, 0, 10},
        {100, 200, 100, 101},
        {7, 7, 7, 1},
        {9, 0, 0, 10},  // reversed bounds are swapped
        {0xfffffff0u, 0xffffffffu, 0xfffffff0u, 16},
        {0, 0xffffffffu, 0, 0},  // the full range: the span wraps to 0
        {1, 0xffffffffu, 1, 0xffffffffu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        for (const Words& seed : SweepSeeds(40)) {
            Words reference = seed;
            CRandomizer generator(seed[0], seed[1], seed[2]);
            for (int draw = 0; draw < 8; ++draw) {
                ReferenceMix(reference);
                const std::uint32_t expected = c.span == 0 ? reference[2] : c.low + reference[2] % c.span;
                ASSERT_EQ(generator.GetRandomInt(c.min, c.max), expected);
            }
            // Every draw advanced the state by exactly one mix, equal bounds included.
            ASSERT_EQ(generator.GetC(), reference[2]);
        }
    }
}

TEST(RandomizerTest, NormalizedFloatOfChosenOutputs) {
    struct Case {
        std::uint32_t output;
        float expected;
    };
    const Case cases[] = {
        {0u, 0.0f},
        {0x80000000u, 0.5f},
        {0x40000000u, 0.25f},
        {1u, 1.0f / 4294967296.0f},
        {0xffffff80u, 0x1.fffffep-1f},
        {0xffffffffu, 0x1.fffffep-1f},  // would round to exactly 1: stays below
    };
    for (const Case& c : cases) {
        CRandomizer generator = WithNextOutput(c.output);
        EXPECT_EQ(generator.GetNormalizedRandomFloat(), c.expected) << c.output;
    }
    EXPECT_EQ(WithNextOutput(0x80000000u).GetRandomFloat(-2.0f, 6.0f), 2.0f);
}

TEST(RandomizerTest, FloatDrawsMatchTheReference) {
    for (const Words& seed : SweepSeeds(100)) {
        Words reference = seed;
        CRandomizer generator(seed[0], seed[1], seed[2]);
        for (int draw = 0; draw < 16; ++draw) {
            const float min = -3.5f + static_cast<float>(draw);
            const float max = min + 10.0f;
            ReferenceMix(reference);
            const float fraction = static_cast<float>(reference[2]) / 4294967296.0f;
            ASSERT_EQ(generator.GetRandomFloat(min, max), min + (max - min) * fraction);
            // Reversed bounds give values between max and min.
            const float reversed = generator.GetRandomFloat(max, min);
            ASSERT_LE(reversed, max);
            ASSERT_GE(reversed, min);
            ReferenceMix(reference);
        }
    }
}

TEST(RandomizerTest, AverageOfDraws) {
    for (const Words& seed : SweepSeeds(60)) {
        // count 1 behaves like a single float draw
        CRandomizer one(seed[0], seed[1], seed[2]);
        CRandomizer single(seed[0], seed[1], seed[2]);
        ASSERT_EQ(one.GetRandomFloatAverage(-1.0f, 1.0f, 1), single.GetRandomFloat(-1.0f, 1.0f));
        ASSERT_EQ(one.GetC(), single.GetC());

        // count 5: the single-precision sum of five quotients, divided by 5, scaled
        Words reference = seed;
        float sum = 0.0f;
        for (int i = 0; i < 5; ++i) {
            ReferenceMix(reference);
            sum += static_cast<float>(reference[2]) / 4294967296.0f;
        }
        CRandomizer five(seed[0], seed[1], seed[2]);
        ASSERT_EQ(five.GetRandomFloatAverage(-4.0f, 4.0f, 5), -4.0f + (sum / 5.0f) * 8.0f);
        ASSERT_EQ(five.GetC(), reference[2]);

        // count 0 draws nothing
        CRandomizer none(seed[0], seed[1], seed[2]);
        ASSERT_EQ(none.GetRandomFloatAverage(3.0f, 9.0f, 0), 3.0f);
        ASSERT_EQ(none.GetC(), seed[2]);
    }
}

TEST(RandomizerTest, StoredWordsContinueTheSequence) {
    CRandomizer original(0x1234u, 0x5678u, 0x9abcu);
    for (int i = 0; i < 17; ++i) original.Mix();
    CRandomizer restored(0, 0, 0);
    restored.SetState(original.GetA(), original.GetB(), original.GetC());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(restored.GetRandomInt(0, 999), original.GetRandomInt(0, 999));
}

TEST(RandomizerTest, ConstructionSeedsFromThreeRuntimeDrawsAndOneMix) {
    ASSERT_TRUE(IsCrtRandSeeded());  // the global generators did it before the tests
    for (std::uint32_t seed : {1u, 77u, 123456789u}) {
        CrtSrand(seed);
        const std::uint32_t r1 = static_cast<std::uint32_t>(CrtRand());
        const std::uint32_t r2 = static_cast<std::uint32_t>(CrtRand());
        const std::uint32_t r3 = static_cast<std::uint32_t>(CrtRand());
        Words expected;
        expected[2] = r3 ^ 0xBEBECAFEu;
        expected[1] = r2 ^ expected[2];
        expected[0] = r1 ^ expected[1];
        ReferenceMix(expected);

        CrtSrand(seed);
        CRandomizer first;
        EXPECT_EQ((Words{first.GetA(), first.GetB(), first.GetC()}), expected);
        CRandomizer second;  // continues the runtime sequence: a different start
        EXPECT_NE(second.GetC(), first.GetC());
    }
}

TEST(RandomizerTest, RuntimeGeneratorGivesFifteenBitValues) {
    CrtSrand(99);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = CrtRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 32000);
    CrtSrand(99);
    const int again = CrtRand();
    CrtSrand(99);
    EXPECT_EQ(CrtRand(), again);
}

TEST(RandomizerTest, FreeFunctionsDrawFromTheirGlobalGenerator) {
    CRandomizer& game = GetGameRandomizer();
    CRandomizer& global = GetGlobalRandomizer();
    EXPECT_NE(&game, &global);

    CRandomizer gameCopy = game;
    CRandomizer globalCopy = global;
    EXPECT_EQ(GetRandom(10, 20), gameCopy.GetRandomInt(10, 20));
    EXPECT_EQ(GetRandomInt(0, 5), globalCopy.GetRandomInt(0, 5));
    EXPECT_EQ(GetRandomFloatGlobal(1.0f, 2.0f), globalCopy.GetRandomFloat(1.0f, 2.0f));
    EXPECT_EQ(game.GetC(), gameCopy.GetC());
    EXPECT_EQ(global.GetC(), globalCopy.GetC());
}

TEST(RandomizerTest, SeedingRebuildsTheGlobalGeneratorsAsAProcessStartDoes) {
    for (std::uint32_t seed : {5u, 20261215u}) {
        CrtSrand(seed);
        const CRandomizer game;
        const CRandomizer global;
        const int next = CrtRand();
        GetRandom(0, 100);  // draws an earlier run made
        GetRandomInt(0, 100);
        CrtRand();
        SeedRandomGenerators(seed);
        EXPECT_EQ((Words{GetGameRandomizer().GetA(), GetGameRandomizer().GetB(), GetGameRandomizer().GetC()}),
                  (Words{game.GetA(), game.GetB(), game.GetC()}));
        EXPECT_EQ((Words{GetGlobalRandomizer().GetA(), GetGlobalRandomizer().GetB(), GetGlobalRandomizer().GetC()}),
                  (Words{global.GetA(), global.GetB(), global.GetC()}));
        EXPECT_EQ(CrtRand(), next);
    }
}

// The first noise call of a process builds the noise tables from the runtime generator: after a
// reseed it does so again, so a second battle of a process draws as the first did.
TEST(RandomizerTest, SeedingRebuildsTheNoiseTablesOnTheirNextUse) {
    const float where[3] = {0.37f, 1.9f, -2.4f};
    SeedRandomGenerators(77);
    const float first = PerlinNoise3(where);
    const int next = CrtRand();
    PerlinInit();  // an earlier run's own rebuild
    SeedRandomGenerators(77);
    EXPECT_EQ(PerlinNoise3(where), first);
    EXPECT_EQ(CrtRand(), next);
}

// The weather's draws follow the camera: they come from the seed alone and leave the generators
// the battle's logic shares untouched, and they stand the same after a reseed.
TEST(RandomizerTest, TheWeathersGeneratorFollowsTheSeedAndLeavesTheGamesAlone) {
    SeedRandomGenerators(41);
    const Words game{GetGameRandomizer().GetA(), GetGameRandomizer().GetB(), GetGameRandomizer().GetC()};
    const int next = CrtRand();
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 200; ++i) first.push_back(GetWeatherRandomizer().Mix());
    EXPECT_EQ((Words{GetGameRandomizer().GetA(), GetGameRandomizer().GetB(), GetGameRandomizer().GetC()}), game);

    SeedRandomGenerators(41);
    EXPECT_EQ(CrtRand(), next) << "seeding the weather's generator draws nothing from the runtime generator";
    std::vector<std::uint32_t> again;
    for (int i = 0; i < 200; ++i) again.push_back(GetWeatherRandomizer().Mix());
    EXPECT_EQ(again, first);

    SeedRandomGenerators(42);
    EXPECT_NE(GetWeatherRandomizer().Mix(), first[0]);
}

}  // namespace
