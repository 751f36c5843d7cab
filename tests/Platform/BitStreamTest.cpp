/*
 * Checks the bit layout, offsets and buffer ownership of BitStream. Bits renders the written part
 * of a stream as 0s and 1s so that layouts compare as text, and LittleEndian lays out a value in
 * the byte order WriteBits takes. Writing and reading keep separate offsets in one stream, so a
 * test can write first and then read from bit 0 without rewinding. The byte-array calls and the
 * value calls are run side by side and must agree bit for bit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"

namespace {

// Counts bits from the top of each byte: i >> 3 picks the byte and 0x80 >> (i & 7) the bit, so bit
// 10 is byte 1 with mask 0x20. The loop ends at the bits used, which keeps the padding of the last
// byte out of the string.
std::string Bits(const BitStream& stream) {
    std::string out;
    for (std::uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        out += (stream.GetData()[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return out;
}

// Shifts rather than a memory copy, so the order does not depend on the host: 0x12345678 gives 78
// 56 34 12.
std::vector<unsigned char> LittleEndian(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 24)};
}

TEST(BitStreamTest, FieldsGoLowByteFirstEachMostSignificantBitFirst) {
    struct Case {
        std::uint32_t value;
        std::uint32_t bits;
        const char* expected;
    };
    // A field wider than a byte sends its whole low byte first, then the remaining high bits.
    // 0x1E9 in 9 bits sends E9 as 11101001 and then the single bit 1; 0x0ABC in 12 bits sends BC
    // and then the four bits of A.
    const Case cases[] = {
        {0x1, 1, "1"},
        {0x5, 3, "101"},
        {0xA5, 8, "10100101"},
        {0x0ABC, 12, "101111001010"},
        {0x1ABC, 12, "101111001010"},  // bits above the field are dropped
        {0x1E9, 9, "111010011"},
        {0x12345678, 32, "01111000010101100011010000010010"},
    };
    for (const Case& c : cases) {
        BitStream viaBytes;
        const std::vector<unsigned char> bytes = LittleEndian(c.value);
        ASSERT_TRUE(viaBytes.WriteBits(bytes.data(), c.bits, true));
        EXPECT_EQ(Bits(viaBytes), c.expected) << c.value;
        BitStream viaValue;
        ASSERT_TRUE(viaValue.WriteBitsOfValue(c.value, c.bits));
        EXPECT_EQ(Bits(viaValue), c.expected) << c.value;
        // Rounds up to whole bytes: 9 bits take 2, 8 bits take 1.
        EXPECT_EQ(viaValue.GetNumberOfBytesUsed(), (c.bits + 7) / 8);
    }
}

TEST(BitStreamTest, FieldsFollowWithoutGapsAndTheLastByteIsZeroFilled) {
    BitStream stream;
    // The four writes take 1, 2, 16 and 1 bits. The 16-bit field starts at bit 3, so it straddles
    // three bytes and leaves four bits in the last one.
    stream.Write1();
    stream.WriteBitsOfValue(0x2, 2);
    stream.WriteBitsOfValue(0xFFFF, 16);
    stream.Write0();
    EXPECT_EQ(Bits(stream), "11011111111111111110");
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 20u);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 3u);
    EXPECT_EQ(stream.GetData()[2], 0xE0);  // 1110 then zeros
}

TEST(BitStreamTest, ReadsAreRightAlignedAndKeepTheirOwnOffset) {
    BitStream stream;
    stream.WriteBitsOfValue(0x0ABC, 12);
    stream.WriteBitsOfValue(0x3, 2);
    // Filled with ones so that stale bits would show: the four spare bits of out[1] have to come
    // back as zeros, giving 0x0A and not 0xFA.
    unsigned char out[2] = {0xFF, 0xFF};
    ASSERT_TRUE(stream.ReadBits(out, 12, true));
    EXPECT_EQ(out[0], 0xBC);
    EXPECT_EQ(out[1], 0x0A);
    EXPECT_EQ(stream.GetReadOffset(), 12u);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 14u);  // reading never moves the write end
    std::uint32_t v = 0;
    ASSERT_TRUE(stream.ReadBitsOfValue(v, 2));
    EXPECT_EQ(v, 3u);
    // Goes back to bit 0 so that the same 12 bits can be read again with the other alignment.
    stream.ResetReadPointer();
    unsigned char left[2] = {0, 0};
    ASSERT_TRUE(stream.ReadBits(left, 12, false));
    EXPECT_EQ(left[0], 0xBC);
    EXPECT_EQ(left[1], 0xA0);  // without right alignment the last group stays at the top
}

TEST(BitStreamTest, ReadingPastTheEndFailsWithoutMovingOrWriting) {
    BitStream stream;
    stream.WriteBitsOfValue(0x15, 5);
    // 0x77 here and 9 below are markers: a refused read has to leave its output as it was.
    unsigned char out = 0x77;
    EXPECT_FALSE(stream.ReadBits(&out, 8));
    EXPECT_EQ(out, 0x77);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    EXPECT_TRUE(stream.ReadFailed());
    std::uint32_t v = 9;
    EXPECT_FALSE(stream.ReadBitsOfValue(v, 6));
    EXPECT_EQ(v, 9u);
    bool bit = false;
    EXPECT_FALSE(stream.IgnoreBits(6));
    // Exactly the five bits present are asked for. This works after three refusals because none of
    // them used up a bit.
    ASSERT_TRUE(stream.ReadBitsOfValue(v, 5));
    EXPECT_EQ(v, 0x15u);
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_FALSE(stream.ReadAlignedBytes(&out, 1));
    // Setting the offset also clears the failure mark, so a reader can start over after a refused
    // read.
    stream.SetReadOffset(0);
    EXPECT_FALSE(stream.ReadFailed());
}

TEST(BitStreamTest, AViewReadsTheCallersBytesInPlaceAndCopiesOnWrite) {
    unsigned char bytes[3] = {0xAB, 0xCD, 0xEF};
    BitStream view(bytes, 3, false);
    EXPECT_EQ(view.GetData(), bytes);
    EXPECT_EQ(view.GetNumberOfBitsUsed(), 24u);
    std::uint32_t v = 0;
    ASSERT_TRUE(view.ReadBitsOfValue(v, 8));
    EXPECT_EQ(v, 0xABu);
    // The first write is what makes a view take its own buffer. The 24 bits already there come
    // along, the new one becomes bit 25, and the read offset of 8 survives the switch.
    ASSERT_TRUE(view.Write1());
    EXPECT_NE(view.GetData(), bytes);
    EXPECT_EQ(bytes[2], 0xEF);  // the caller's bytes never change
    EXPECT_EQ(Bits(view), "1010101111001101111011111");
    EXPECT_EQ(view.GetReadOffset(), 8u);

    BitStream copy(bytes, 3, true);
    EXPECT_NE(copy.GetData(), bytes);
    EXPECT_EQ(Bits(copy), "101010111100110111101111");
    // A null pointer gives an empty stream even though the length says 10 bytes.
    BitStream empty(nullptr, 10, false);
    EXPECT_EQ(empty.GetNumberOfBitsUsed(), 0u);
}

TEST(BitStreamTest, ValueFastPathMatchesByteWritesAtEveryOffset) {
    // A fixed seed, so a failure comes back the same on the next run. Widths from 1 to 32 keep
    // shifting the offset at which the next field starts.
    std::mt19937 rng(7);
    BitStream a, b;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> written;
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t bits = 1 + rng() % 32;
        const std::uint32_t value = static_cast<std::uint32_t>(rng());
        const std::vector<unsigned char> bytes = LittleEndian(value);
        ASSERT_TRUE(a.WriteBits(bytes.data(), bits));
        ASSERT_TRUE(b.WriteBitsOfValue(value, bits));
        written.emplace_back(value, bits);
    }
    ASSERT_EQ(a.GetNumberOfBitsUsed(), b.GetNumberOfBitsUsed());
    ASSERT_EQ(Bits(a), Bits(b));
    for (const auto& [value, bits] : written) {
        // Shifting a 32-bit value by 32 is undefined, so the full width has its own case. For 9
        // bits the mask is 0x1FF.
        const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        std::uint32_t fast = 0;
        ASSERT_TRUE(b.ReadBitsOfValue(fast, bits));
        EXPECT_EQ(fast, value & mask);
        // Zeroed because a narrow field may fill just the first byte or two, while slow is put
        // together from all four.
        unsigned char out[4] = {0, 0, 0, 0};
        ASSERT_TRUE(a.ReadBits(out, bits));
        // The top byte is cast before the shift, since 0xFF << 24 does not fit in a signed int.
        const std::uint32_t slow = out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
        EXPECT_EQ(slow, value & mask);
    }
    EXPECT_EQ(b.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStreamTest, AlignedBlocksAndReset) {
    BitStream stream;
    stream.Write1();
    const char text[] = "net";
    // The single bit occupies byte 0, so the block starts at byte 1 and the total is 8 + 24 = 32
    // bits. ReadAlignedBytes has to skip the same seven padding bits.
    ASSERT_TRUE(stream.WriteAlignedBytes(text, 3));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32u);
    EXPECT_EQ(stream.GetData()[0], 0x80);
    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
    char back[3] = {};
    ASSERT_TRUE(stream.ReadAlignedBytes(back, 3));
    EXPECT_EQ(std::string(back, 3), "net");
    stream.Reset();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    // Byte 0 held 0x80 before the reset. If that bit were still there, the result would be 0xA0
    // and not 0x20.
    stream.WriteBitsOfValue(0x1, 3);
    EXPECT_EQ(Bits(stream), "001");
    EXPECT_EQ(stream.GetData()[0], 0x20);  // old bytes do not show through
}

TEST(BitStreamTest, CopiesAndMovesKeepTheBits) {
    BitStream stream;
    stream.WriteBitsOfValue(0x2A, 7);
    BitStream copy(stream);
    EXPECT_EQ(Bits(copy), Bits(stream));
    BitStream moved(std::move(copy));
    EXPECT_EQ(Bits(moved), "0101010");
    unsigned char bytes[1] = {0xF0};
    BitStream view(bytes, 1, false);
    // A moved view still points at the caller's array, so that array has to outlive the new stream
    // too.
    BitStream movedView(std::move(view));
    EXPECT_EQ(movedView.GetData(), bytes);
}

}  // namespace
