/*
 * Checks how values become unsigned codes and return. A quantizer's GetMaxCode sets the range and
 * so the bit width, Quantize makes the code, and Dequantize writes the value through a reference.
 * The tests fix the codes of the default, step, float and enum quantizers by example, including
 * values that are clamped, rounded or wrapped. A random run then holds the inline
 * TDefaultQuantizer functions to the results of the quantizer objects, since both must produce the
 * same archive.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "Serialization/Quantizer.h"

namespace {

// These two reinterpret the bits of a float without converting its value, so that -0 and 0 stay
// distinct and NaNs can be compared.
std::uint32_t Pattern(float f) { return std::bit_cast<std::uint32_t>(f); }
float FromPattern(std::uint32_t p) { return std::bit_cast<float>(p); }

TEST(QuantizerTest, DefaultWidths) {
    EXPECT_EQ(GetDefaultBoolQuantizer().GetMaxCode(), 1u);
    EXPECT_EQ(GetDefaultCharQuantizer().GetMaxCode(), 0xFFu);
    EXPECT_EQ(GetDefaultShortQuantizer().GetMaxCode(), 0xFFFFu);
    EXPECT_EQ(GetDefaultIntQuantizer().GetMaxCode(), 0xFFFFFFFFu);
    EXPECT_EQ(GetDefaultUnsignedQuantizer().GetMaxCode(), 0xFFFFFFFFu);
    EXPECT_EQ(GetDefaultUnsignedLongQuantizer().GetMaxCode(), 0xFFFFFFFFu);
    EXPECT_EQ(GetDefaultFloatQuantizer().GetMaxCode(), 0xFFFFFFFFu);
    EXPECT_EQ(GetDefaultSizeQuantizer().GetMaxCode(), 0xFFFFFFFFu);
    enum class E : int { A };
    EXPECT_EQ(GetDefaultEnumQuantizer<E>().GetMaxCode(), 0xFFFFFFFFu);
}

// The code is the distance from the lowest value of the type, so order is kept: 'a' is 97, and 97
// + 128 gives 225. The char rows count on char being signed.
TEST(QuantizerTest, IntegralCodes) {
    const std::pair<int, std::uint32_t> ints[] = {{-1, 0x7FFFFFFF}, {0, 0x80000000}, {0x7FFFFFFF, 0xFFFFFFFF},
                                                  {std::numeric_limits<int>::min(), 0}};
    for (const auto& [value, code] : ints) {
        EXPECT_EQ(GetDefaultIntQuantizer().Quantize(value), code);
        int back = 1;
        GetDefaultIntQuantizer().Dequantize(back, code);
        EXPECT_EQ(back, value);
    }
    const std::pair<char, std::uint32_t> chars[] = {{-128, 0}, {127, 255}, {'a', 225}, {0, 128}};
    for (const auto& [value, code] : chars) {
        EXPECT_EQ(GetDefaultCharQuantizer().Quantize(value), code);
        char back = 1;
        GetDefaultCharQuantizer().Dequantize(back, code);
        EXPECT_EQ(back, value);
    }
    const std::pair<short, std::uint32_t> shorts[] = {{-32768, 0}, {32767, 65535}, {-1, 32767}};
    for (const auto& [value, code] : shorts) {
        EXPECT_EQ(GetDefaultShortQuantizer().Quantize(value), code);
        short back = 1;
        GetDefaultShortQuantizer().Dequantize(back, code);
        EXPECT_EQ(back, value);
    }
    bool flag = false;
    GetDefaultBoolQuantizer().Dequantize(flag, 1);
    EXPECT_TRUE(flag);
    // Code 1 alone means true. The flag is still true from the step before, so this also shows
    // that false is really written.
    GetDefaultBoolQuantizer().Dequantize(flag, 2);
    EXPECT_FALSE(flag);
}

// The code is (value - minimum) / step, rounded down: 55 gives 5, which returns as 50. The largest
// code is 100 / 10. A step of 0 acts like a step of 1.
TEST(QuantizerTest, StepQuantizerWithAStep) {
    const CStepQuantizer<int> q(100, 0, 10);
    EXPECT_EQ(q.GetMaxCode(), 10u);
    EXPECT_EQ(q.Quantize(55), 5u);
    int back = 0;
    q.Dequantize(back, 5);
    EXPECT_EQ(back, 50);
    // Below the range the code wraps: the coder then keeps only its low bits.
    EXPECT_EQ(q.Quantize(-10), 0xFFFFFFFFu);
    const CStepQuantizer<unsigned int> zeroStep(10, 0, 0);  // no division by zero
    EXPECT_EQ(zeroStep.Quantize(7), 7u);
}

// The code holds the exponent in the top 8 bits, then the sign, then the 23 mantissa bits, plus 1
// so that 0 is free for zero. For -2.5 the exponent field is 0x80, the sign adds 0x800000 and the
// mantissa 0x200000, which makes 0x80A00001. Negative zero shares code 0 and so loses its sign.
TEST(QuantizerTest, DefaultFloatCodes) {
    struct Case {
        std::uint32_t pattern;
        std::uint32_t code;
        std::uint32_t back;
    };
    const Case cases[] = {
        {Pattern(0.0f), 0, Pattern(0.0f)},
        {Pattern(-0.0f), 0, Pattern(0.0f)},
        {Pattern(1.0f), 0x7F000001, Pattern(1.0f)},
        {Pattern(-1.0f), 0x7F800001, Pattern(-1.0f)},
        {Pattern(-2.5f), 0x80A00001, Pattern(-2.5f)},
        {0x00000002, 3, 0x00000002},  // a denormal keeps its bits
        {0xFFFFFFFF, 0, Pattern(0.0f)},  // this NaN's code wraps to 0
        {Pattern(std::numeric_limits<float>::infinity()), 0xFF000001, Pattern(std::numeric_limits<float>::infinity())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDefaultFloatQuantizer().Quantize(FromPattern(c.pattern)), c.code) << std::hex << c.pattern;
        EXPECT_EQ(TDefaultQuantizer<float>::Quantize(FromPattern(c.pattern)), c.code) << std::hex << c.pattern;
        float back = 5.0f;
        GetDefaultFloatQuantizer().Dequantize(back, c.code);
        EXPECT_EQ(Pattern(back), c.back);
        EXPECT_EQ(Pattern(TDefaultQuantizer<float>::Dequantize(c.code)), c.back);
    }
}

TEST(QuantizerTest, NarrowFloatQuantizer) {
    // The arguments are mantissa bits, highest and lowest exponent, and whether a sign is kept.
    const CFloatQuantizer q(10, 15, -15, true);
    EXPECT_EQ(q.GetMaxCode(), 126975u);
    // Exponent 0 lies 15 above the lowest one. Sign and ten mantissa bits span 2048 codes, so 15 *
    // 2048 + 1 is 30721.
    EXPECT_EQ(q.Quantize(1.0f), 30721u);
    float back = 0.0f;
    q.Dequantize(back, q.Quantize(std::ldexp(1.0f, 20)));
    EXPECT_EQ(back, std::ldexp(1.0f, 15));  // clamped exponent, zero mantissa kept
    // Too small an exponent is not clamped like too large a one: the value becomes zero.
    EXPECT_EQ(q.Quantize(std::ldexp(1.0f, -20)), 0u);
    q.Dequantize(back, q.Quantize(-1.5f));
    EXPECT_EQ(back, -1.5f);
    q.Dequantize(back, q.Quantize(1.0f + std::ldexp(1.0f, -20)));
    EXPECT_EQ(back, 1.0f);  // dropped mantissa bits come back as 0
    // Without a sign bit -3 returns as 3. Its size survives because 3 is 1.5 * 2, within the
    // exponent range and the four mantissa bits.
    const CFloatQuantizer unsignedQ(4, 3, -3, false);
    unsignedQ.Dequantize(back, unsignedQ.Quantize(-3.0f));
    EXPECT_EQ(back, 3.0f);
}

TEST(QuantizerTest, InlineDefaultsAgreeWithTheQuantizerObjects) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        const int asInt = static_cast<int>(bits);
        EXPECT_EQ(TDefaultQuantizer<int>::Quantize(asInt), GetDefaultIntQuantizer().Quantize(asInt));
        const short asShort = static_cast<short>(bits);
        EXPECT_EQ(TDefaultQuantizer<short>::Quantize(asShort), GetDefaultShortQuantizer().Quantize(asShort));
        const char asChar = static_cast<char>(bits);
        EXPECT_EQ(TDefaultQuantizer<char>::Quantize(asChar), GetDefaultCharQuantizer().Quantize(asChar));
        const float asFloat = std::bit_cast<float>(bits);
        EXPECT_EQ(TDefaultQuantizer<float>::Quantize(asFloat), GetDefaultFloatQuantizer().Quantize(asFloat));
        float viaObject = 0.0f;
        GetDefaultFloatQuantizer().Dequantize(viaObject, bits);
        // Random bits include NaNs, which never compare equal as floats, so the patterns are
        // compared.
        EXPECT_EQ(Pattern(TDefaultQuantizer<float>::Dequantize(bits)), Pattern(viaObject));
        int intBack = 0;
        GetDefaultIntQuantizer().Dequantize(intBack, bits);
        EXPECT_EQ(TDefaultQuantizer<int>::Dequantize(bits), intBack);
    }
}

// The highest value comes first in the constructor. Codes count from the lowest, so Low is 0 and
// High is 4 - (-3) = 7. The default quantizer applies no such offset and casts -3 straight to
// 0xFFFFFFFD.
TEST(QuantizerTest, EnumQuantizer) {
    enum class Level : int { Low = -3, High = 4 };
    const CEnumQuantizer<Level> q(Level::High, Level::Low);
    EXPECT_EQ(q.GetMaxCode(), 7u);
    EXPECT_EQ(q.Quantize(Level::Low), 0u);
    Level back = Level::Low;
    q.Dequantize(back, 7);
    EXPECT_EQ(back, Level::High);
    EXPECT_EQ(TDefaultQuantizer<Level>::Quantize(Level::Low), 0xFFFFFFFDu);
}

}  // namespace
