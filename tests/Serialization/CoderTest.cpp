/*
 * Pins the bit layout CBitCoder writes and checks that its readers undo it. Encode spends a width
 * derived from the largest code, while WriteEliasDelta stores a count in a length that grows with
 * the value. A coder reads from the stream it writes to, so most tests write, compare the bits as
 * text, read back and then ask AtEnd whether a bit was left over. The later tests feed cut and
 * malformed codes, where the readers must return false instead of running on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "BitString.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"

namespace {

using bitstring::Bits;
using bitstring::Clean;

// GetBitCount gives the number of bits needed to hold a value: 7 takes 3, 8 takes 4, and 0 takes
// none. Encode and Decode rely on that zero when the largest code is 0.
TEST(CoderTest, BitCount) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 3}, {8, 4}, {0x7FFFFFFF, 31}, {0xFFFFFFFF, 32}};
    for (const auto& [value, bits] : cases) EXPECT_EQ(GetBitCount(value), bits) << value;
}

// Codes wider than a byte go out low byte first, each byte from its high bit down: 0x1ABC under
// 0xFFF has 12 bits, so 0xBC goes first, then the remaining 0xA, and the top 1 is dropped. A code
// above max survives if it fits the width: 3 under 2 still has 2 bits.
TEST(CoderTest, EncodeSpendsTheWidthOfTheLargestCode) {
    struct Case {
        std::uint32_t code, max;
        const char* bits;
    };
    const Case cases[] = {
        {5, 0, ""},
        {1, 1, "1"},
        {5, 7, "101"},
        {0x1ABC, 0xFFF, "1011 1100 1010"},
        {0xCAFEBABE, 0xFFFFFFFF, "10111110 10111010 11111110 11001010"},
        {3, 2, "11"},
        {489, 511, "11101001 1"},
    };
    for (const Case& c : cases) {
        BitStream stream;
        CBitCoder coder(stream);
        coder.Encode(c.code, c.max);
        EXPECT_EQ(Bits(stream), Clean(c.bits)) << c.code << "/" << c.max;
        // Starts at a value that no row expects back, so a Decode that left it alone would show,
        // also in the row of width 0.
        std::uint32_t back = 77;
        ASSERT_TRUE(coder.Decode(back, c.max));
        const std::uint32_t width = GetBitCount(c.max);
        // Shifting a 32-bit value by 32 is undefined, so the full width needs its own branch.
        const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        EXPECT_EQ(back, c.code & mask);
        EXPECT_TRUE(coder.AtEnd());
    }
}

// Five bits are present and 0xFF asks for eight. The failed read clears the output and leaves the
// five bits for the next read.
TEST(CoderTest, DecodeWithTooFewBitsYieldsZeroAndReadsNothing) {
    BitStream stream;
    CBitCoder coder(stream);
    coder.Encode(0x1F, 0x1F);
    std::uint32_t code = 9;
    EXPECT_FALSE(coder.Decode(code, 0xFF));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(coder.GetRemainingBits(), 5);
    ASSERT_TRUE(coder.Decode(code, 0));  // largest code 0: nothing to read
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(coder.GetRemainingBits(), 5);
}

// The stored number is count + 1, as the code has no form for 0. First comes the bit length of
// that number, itself led by zeros, then the number without its top bit. For 1000: 1001 has 10
// bits, 10 is written as 0001010, and the low nine bits, 489, follow low byte first as 11101001 1.
TEST(CoderTest, EliasDeltaCounts) {
    struct Case {
        std::uint32_t count;
        const char* bits;
    };
    const Case cases[] = {
        {0, "1"},       {1, "0100"},          {2, "0101"},
        {3, "01100"},   {6, "01111"},         {7, "00100000"},
        {1000, "0001 010 11101001 1"},
        {0xFFFFFFFE, "00000 1 00000 11111111 11111111 11111111 1111111"},
    };
    for (const Case& c : cases) {
        BitStream stream;
        CBitCoder coder(stream);
        coder.WriteEliasDelta(c.count);
        EXPECT_EQ(Bits(stream), Clean(c.bits)) << c.count;
        std::uint32_t back = 0;
        ASSERT_TRUE(coder.ReadEliasDelta(back));
        EXPECT_EQ(back, c.count);
        EXPECT_TRUE(coder.AtEnd());
    }
}

TEST(CoderTest, EliasDeltaReadsBackAcrossTheRange) {
    BitStream stream;
    CBitCoder coder(stream);
    std::vector<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < 300; ++i) counts.push_back(i);
    // Takes the counts around each power of two, where the length grows by one bit. Shift 8 gives
    // 254, 255 and 256, stored as 255, 256 and 257, which have 8, 9 and 9 bits.
    for (std::uint32_t shift = 8; shift < 32; ++shift) {
        counts.push_back((1u << shift) - 2);
        counts.push_back((1u << shift) - 1);
        counts.push_back(1u << shift);
    }
    counts.push_back(0xFFFFFFFE);
    // All counts share one stream, so codes start at varying bit offsets and one misread length
    // would upset the counts after it.
    for (std::uint32_t count : counts) coder.WriteEliasDelta(count);
    for (std::uint32_t count : counts) {
        std::uint32_t back = 0;
        ASSERT_TRUE(coder.ReadEliasDelta(back)) << count;
        EXPECT_EQ(back, count);
    }
    EXPECT_TRUE(coder.AtEnd());
}

// The bit coder's one-look count reader gives what the field-by-field reader gives: the count,
// the result and the read offset, at every bit alignment, for whole, cut and refused codes.
TEST(CoderTest, ReadCountAgreesWithTheGeneralReader) {
    std::vector<std::string> codes;
    for (std::uint32_t count : {0u, 1u, 2u, 3u, 6u, 7u, 255u, 1000u, 65535u, 123456u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu}) {
        BitStream one;
        CBitCoder writer(one);
        writer.WriteEliasDelta(count);
        const std::string bits = Bits(one);
        codes.push_back(bits);
        // With a tail of ones behind it, a cut code may turn into a different whole one: 01, cut
        // from 0100, continues as 01111 and reads as 6. Both readers must then agree on that
        // count.
        codes.push_back(bits.substr(0, bits.size() / 2));  // cut
    }
    codes.push_back(Clean("000000 1 00000 000"));                                  // length of length 7
    codes.push_back(Clean("00000 1 00001 00000000000000000000000000000000"));      // length 33
    codes.push_back(bitstring::Repeat('0', 60));
    for (const std::string& code : codes) {
        // The lead puts the code at each of the eight bit positions in a byte. Tail 0 ends the
        // stream right behind the code, and tail 64 leaves plenty to read.
        for (std::size_t lead = 0; lead < 8; ++lead) {
            for (std::size_t tail : {std::size_t{0}, std::size_t{64}}) {
                const std::string bits = bitstring::Repeat('1', lead) + code + bitstring::Repeat('1', tail);
                const std::vector<unsigned char> bytes = bitstring::Bytes(bits);
                BitStream general, quick;
                general.WriteBits(bytes.data(), static_cast<std::uint32_t>(bits.size()), false);
                quick.WriteBits(bytes.data(), static_cast<std::uint32_t>(bits.size()), false);
                general.IgnoreBits(static_cast<std::uint32_t>(lead));
                quick.IgnoreBits(static_cast<std::uint32_t>(lead));
                CBitCoder generalCoder(general), quickCoder(quick);
                // The two outputs start out different, so they can be equal after a failed read
                // only if at least one reader wrote its output.
                std::uint32_t expected = 7, got = 9;
                const bool expectedOk = generalCoder.ReadEliasDelta(expected);
                EXPECT_EQ(quickCoder.ReadCount(got), expectedOk) << code << " " << lead << " " << tail;
                EXPECT_EQ(got, expected) << code << " " << lead << " " << tail;
                EXPECT_EQ(quick.GetReadOffset(), general.GetReadOffset()) << code << " " << lead << " " << tail;
            }
        }
    }
}

// 0xFFFFFFFF + 1 wraps to 0 in 32 bits, which no length describes. The leading 1 of what is
// written is the whole code for count 0, hence the zero read back.
TEST(CoderTest, TheCountThatDoesNotFitReadsBackAsZero) {
    BitStream stream;
    CBitCoder coder(stream);
    coder.WriteEliasDelta(0xFFFFFFFF);
    EXPECT_EQ(Bits(stream), "1" + bitstring::Repeat('0', 31));
    EXPECT_EQ(coder.ReadEliasDelta(), 0u);
}

TEST(CoderTest, EliasDeltaStopsAtTheEndOfTheStream) {
    // Every proper prefix of a count fails instead of reading zeros forever.
    BitStream full;
    CBitCoder writer(full);
    writer.WriteEliasDelta(123456);
    const std::string bits = Bits(full);
    for (std::size_t length = 0; length < bits.size(); ++length) {
        const std::vector<unsigned char> bytes = bitstring::Bytes(bits.substr(0, length));
        BitStream stream;
        // Passes the exact bit count, so the stream ends in mid-byte and the padding of the last
        // byte cannot be read as part of the code.
        stream.WriteBits(bytes.data(), static_cast<std::uint32_t>(length), false);
        CBitCoder coder(stream);
        std::uint32_t count = 5;
        EXPECT_FALSE(coder.ReadEliasDelta(count)) << length;
        EXPECT_EQ(count, 0u);
    }
}

TEST(CoderTest, EliasDeltaRefusesLengthsBeyond32Bits) {
    const char* streams[] = {
        "0000000000000000000000000000000000000000",  // zeros only
        "000000 1 00000 000",                          // a length of length 7
        "00000 1 00001 00000000000000000000000000000000",  // a length of 33
    };
    for (const char* text : streams) {
        const std::string bits = Clean(text);
        const std::vector<unsigned char> bytes = bitstring::Bytes(bits);
        BitStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        CBitCoder coder(stream);
        std::uint32_t count = 0;
        EXPECT_FALSE(coder.ReadEliasDelta(count)) << text;
        // The refusal must come from the length fields: the code of length 33 spends 11 bits on
        // them, and the 32 bits behind them must stay unread.
        EXPECT_LE(stream.GetReadOffset(), 12u);
    }
}

}  // namespace
