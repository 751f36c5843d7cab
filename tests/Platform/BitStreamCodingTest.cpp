/*
 * Pins down the bit layout that BitStream and StringCompressor put on the wire, then reads the
 * same stream back. A stream has a write end and a separate read offset, so a test can write its
 * fields and read them from the same object, as long as it reads them in the order written.
 * Several tests put a single bool in front, so that the field under test starts off the byte
 * boundary. The last two feed cut and random data and check the failure flag and the read offset.
 * The tests share no state; each builds its own streams.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/StringCompressor.h"

namespace coding_test {

// Shows the written bits as text, highest bit of each byte first: bit 9 is in byte 1 under the
// mask 0x40. It starts at bit 0 and ignores the read offset, so it can be called at any point.
std::string BitText(const BitStream& stream) {
    std::string out;
    for (std::uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        out += (stream.GetData()[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return out;
}

// Bytes are taken from the highest down, and each zero byte costs a single 1. The first that isn't
// zero is announced by a 0, and it and all bytes below it follow whole, lowest first. If only the
// lowest byte is left, a 1 means that its low four bits follow and a 0 that all eight do. So 5 is
// 111, 1, 0101, and 0x1234 is 11, 0, then 0x34 and 0x12.
TEST(BitStreamCodingTest, CompressedIntegersTakeTheirBitsAndRoundTrip) {
    struct Case {
        std::uint32_t value;
        std::uint32_t bits;
        const char* expected;  // the wire bits, or null
    };
    const Case cases[] = {
        {0, 8, "11110000"},
        {5, 8, "11110101"},
        {0xF, 8, "11111111"},
        {0x10, 12, "111000010000"},
        {0xFF, 12, "111011111111"},
        {0x100, 19, "1100000000000000001"},
        {0x1234, 19, "1100011010000010010"},
        {0xFFFF, 19, nullptr},
        {0x10000, 26, nullptr},
        {0xFFFFFF, 26, nullptr},
        {0x1000000, 33, nullptr},
        {0xFFFFFFFFu, 33, "0" "11111111111111111111111111111111"},
        {0x80000000u, 33, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The second pass starts one bit in, so the same value has to be written and read across
        // byte boundaries. Its length then grows by exactly that one bit.
        for (const bool offByOne : {false, true}) {
            BitStream out;
            if (offByOne) out.WriteBool(true);
            ASSERT_TRUE(out.WriteCompressed(c.value));
            EXPECT_EQ(out.GetNumberOfBitsUsed(), c.bits + (offByOne ? 1 : 0));
            if (c.expected && !offByOne) {
                EXPECT_EQ(BitText(out), c.expected);
            }
            // The general block coding of the value's four bytes is the same coding.
            BitStream block;
            if (offByOne) block.WriteBool(true);
            // Built with shifts, lowest byte first, so the comparison doesn't depend on the byte
            // order of the machine.
            const unsigned char bytes[4] = {static_cast<unsigned char>(c.value), static_cast<unsigned char>(c.value >> 8),
                                            static_cast<unsigned char>(c.value >> 16), static_cast<unsigned char>(c.value >> 24)};
            ASSERT_TRUE(block.WriteCompressedBlock(bytes, 4));
            EXPECT_EQ(BitText(block), BitText(out));

            bool flag = false;
            // The leading bool has to be read off first, or the value would be decoded from the
            // wrong bit.
            if (offByOne) {
                ASSERT_TRUE(out.ReadBool(flag));
            }
            std::uint32_t back = 0;
            ASSERT_TRUE(out.ReadCompressed(back));
            EXPECT_EQ(back, c.value);
            EXPECT_EQ(out.GetNumberOfUnreadBits(), 0u);
            // Filled with 9s so that a byte the reader failed to write would show up in the
            // comparison.
            unsigned char again[4] = {9, 9, 9, 9};
            if (offByOne) {
                ASSERT_TRUE(block.ReadBool(flag));
            }
            ASSERT_TRUE(block.ReadCompressedBlock(again, 4));
            EXPECT_EQ(std::vector<unsigned char>(again, again + 4), std::vector<unsigned char>(bytes, bytes + 4));
        }
    }
    // As an unsigned value -1 is 0xFFFFFFFF. No byte can be dropped, so it takes 33 bits, one more
    // than uncompressed.
    BitStream negative;
    negative.WriteCompressed(std::int32_t{-1});
    EXPECT_EQ(negative.GetNumberOfBitsUsed(), 33u);
    std::int32_t back = 0;
    ASSERT_TRUE(negative.ReadCompressed(back));
    EXPECT_EQ(back, -1);
}

TEST(BitStreamCodingTest, CompressedBlocksOfOtherSizes) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::uint32_t bits;
    };
    // The same rule for any length, with the last byte of the array as the highest. Eight bytes
    // with only the first set take 7 + 1 + 4 = 12 bits; with only the last set nothing can be
    // dropped and they take 1 + 64 = 65.
    const Case cases[] = {
        {{0x00, 0x00}, 6},        // 1 for the zero high byte, 1 and the low nibble
        {{0x07, 0x00}, 6},
        {{0x80, 0x00}, 10},       // 1, 0 and the byte
        {{0x34, 0x12}, 17},       // 0 and both bytes
        {{0x00}, 5},
        {{0xAB}, 9},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 65},
        {{0, 0, 0, 0, 0, 0, 0, 9}, 65},
        {{9, 0, 0, 0, 0, 0, 0, 0}, 12},
    };
    for (const Case& c : cases) {
        BitStream out;
        ASSERT_TRUE(out.WriteCompressedBlock(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())));
        EXPECT_EQ(out.GetNumberOfBitsUsed(), c.bits);
        std::vector<unsigned char> back(c.bytes.size(), 0xEE);
        ASSERT_TRUE(out.ReadCompressedBlock(back.data(), static_cast<std::uint32_t>(back.size())));
        EXPECT_EQ(back, c.bytes);
    }
}

TEST(BitStreamCodingTest, CompressedFloatsClampAndReadBack) {
    struct WireCase {
        std::uint32_t wire;
        float value;
    };
    // The reader computes wire / 32767.5 - 1, which maps 0 to -1 and 65535 to 1. No wire value
    // gives exactly 0; 32767 lands just below it.
    for (const WireCase& c : {WireCase{0, -1.0f}, WireCase{65535, 1.0f}, WireCase{32767, 32767.0f / 32767.5f - 1.0f}}) {
        BitStream in;
        in.WriteBitsOfValue(c.wire, 16);
        // 7 lies outside the range of the coding, so a value left unwritten can't pass for a
        // decoded one.
        float value = 7.0f;
        ASSERT_TRUE(in.ReadCompressedFloat(value));
        EXPECT_FLOAT_EQ(value, c.value);
    }
    struct WriteCase {
        float value;
        std::uint32_t wire;
    };
    // Values are clamped to -1..1 and the scaled result is cut, not rounded: 0.5 gives 1.5 *
    // 32767.5 = 49151.25 and is sent as 49151. A NaN is sent as 32767, the same as 0.
    const WriteCase writes[] = {{2.0f, 65535}, {1.0f, 65535}, {-1.0f, 0}, {-3.0f, 0}, {0.0f, 32767}, {NAN, 32767}, {0.5f, 49151}};
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.value);
        BitStream out;
        ASSERT_TRUE(out.WriteCompressedFloat(c.value));
        ASSERT_EQ(out.GetNumberOfBitsUsed(), 16u);
        EXPECT_EQ(out.GetData()[0], c.wire & 0xFF);  // low byte first
        std::uint32_t wire = 0;
        ASSERT_TRUE(out.ReadBitsOfValue(wire, 16));
        EXPECT_EQ(wire, c.wire);
    }
    // A fixed seed, so a failing value comes up again on the next run.
    std::mt19937 random(60);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = any(random);
        BitStream s;
        s.WriteCompressedFloat(v);
        float back = 0.0f;
        ASSERT_TRUE(s.ReadCompressedFloat(back));
        // Cutting loses up to one step of 1 / 32767.5; the small extra term leaves room for float
        // rounding.
        EXPECT_NEAR(back, v, 1.0f / 32767.5f + 1e-6f);
    }
}

TEST(BitStreamCodingTest, LengthVectorsSendTheLengthThenTheDirection) {
    struct Case {
        float x, y, z;
        std::uint32_t bits;
    };
    // A length of 32 bits and three compressed floats of 16 make 80. The zero vector has no
    // direction, so its length is sent alone.
    const Case cases[] = {{0, 0, 0, 32}, {3, 4, 0, 80}, {-100, 2.5f, 7, 80}, {0, 0, -0.001f, 80}};
    for (const Case& c : cases) {
        BitStream s;
        ASSERT_TRUE(s.WriteLengthVector(c.x, c.y, c.z));
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.bits);
        float x = 9, y = 9, z = 9;
        ASSERT_TRUE(s.ReadLengthVector(x, y, z));
        const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        // The error of each direction component is multiplied by the length when reading, so the
        // tolerance grows with the vector: for (3, 4, 0), of length 5, it is about 0.00015.
        const float tolerance = length / 32767.5f * 1.01f + 1e-7f;
        EXPECT_NEAR(x, c.x, tolerance);
        EXPECT_NEAR(y, c.y, tolerance);
        EXPECT_NEAR(z, c.z, tolerance);
        EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
    }
    // A hostile length that is not above 0 carries no components: the zero vector.
    for (const float length : {-5.0f, NAN}) {
        BitStream s;
        s.WriteFloat(length);
        // Follows the length directly. If the reader took direction components after such a
        // length, it would eat into this number and the check after it would fail.
        s.WriteInt(1234);
        float x = 9, y = 9, z = 9;
        ASSERT_TRUE(s.ReadLengthVector(x, y, z));
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        EXPECT_EQ(z, 0.0f);
        std::int32_t after = 0;
        ASSERT_TRUE(s.ReadInt(after));
        EXPECT_EQ(after, 1234);
    }
}

TEST(BitStreamCodingTest, PlainFieldsAreLittleEndian) {
    BitStream s;
    s.WriteByte(0xAB);
    s.WriteInt(0x01020304);
    s.WriteFloat(1.0f);  // 0x3F800000
    s.WriteVector(1.0f, 2.0f, 3.0f);
    ASSERT_EQ(s.GetNumberOfBytesUsed(), 1u + 4 + 4 + 12);
    const unsigned char* d = s.GetData();
    // Only the first nine bytes are compared, that is the byte, the int and the first float; the
    // vector is checked by its size and by reading it back.
    EXPECT_EQ(std::vector<unsigned char>(d, d + 9), (std::vector<unsigned char>{0xAB, 4, 3, 2, 1, 0, 0, 0x80, 0x3F}));
    std::uint8_t b = 0;
    std::int32_t i = 0;
    float f = 0, x = 0, y = 0, z = 0;
    // The && runs from left to right, so the fields are read in the order they were written, and
    // it stops at the first failure.
    ASSERT_TRUE(s.ReadByte(b) && s.ReadInt(i) && s.ReadFloat(f) && s.ReadVector(x, y, z));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(z, 3.0f);
}

TEST(BitStreamCodingTest, StringsAreCutToTheLimitAndEveryByteRoundTrips) {
    struct Case {
        std::string text;
        std::uint32_t writeLimit;
        std::uint32_t readLimit;
        std::string expected;
    };
    std::string all;
    // All 256 byte values, the zero byte among them, so a string must not end at its first zero.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::string long200(200, 'x');
    // The two limits count differently. The writer keeps one character less than its limit, as if
    // leaving room for a terminator: 160 lets 159 through, and limits 0 and 1 give an empty
    // string. The reader keeps as many characters as its limit says, so 6 yields the six
    // characters of "a long".
    const Case cases[] = {
        {long200, 160, 160, std::string(159, 'x')},
        {"Player One", 16, 16, "Player One"},
        {"Player One", 11, 16, "Player One"},
        {"Player One", 10, 16, "Player On"},
        {"abc", 0, 16, ""},
        {"abc", 1, 16, ""},
        {"", 16, 16, ""},
        {all, 257, 257, all},
        {all + all, 600, 600, all + all},
        {"a long chat line", 80, 6, "a long"},  // the reader keeps its limit, the rest is consumed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        BitStream s;
        s.WriteBool(true);  // off the byte boundary
        ASSERT_TRUE(StringCompressor::EncodeString(c.text, c.writeLimit, s));
        // A marker after the string. It reads back right only if the decoder consumed the whole
        // coded text, including the part that its own limit made it drop.
        s.WriteInt(-77);
        bool flag = false;
        ASSERT_TRUE(s.ReadBool(flag));
        // The old content has to be replaced, also when the decoded string is empty.
        std::string back = "junk";
        ASSERT_TRUE(StringCompressor::DecodeString(back, c.readLimit, s));
        EXPECT_EQ(back, c.expected);
        std::int32_t after = 0;
        ASSERT_TRUE(s.ReadInt(after));
        EXPECT_EQ(after, -77);
    }
    for (int c = 0; c < 256; ++c) {
        const std::uint32_t length = StringCompressor::CodeLength(static_cast<std::uint8_t>(c));
        EXPECT_GE(length, 1u);
        EXPECT_LE(length, 32u);
    }
    // Common text is shorter than its bytes.
    BitStream text;
    StringCompressor::EncodeString("the quick brown fox jumps over the lazy dog", 160, text);
    // The sentence has 43 characters, so this asks for less than 258 bits, an average below 6 per
    // character against 8 in plain bytes.
    EXPECT_LT(text.GetNumberOfBitsUsed(), 43u * 6);
}

TEST(BitStreamCodingTest, AStringNeverPassesTheSixteenBitCount) {
    const std::string rare(20000, static_cast<char>(0xFF));
    BitStream s;
    // The limit of 30000 is above the 20000 characters, so it isn't what shortens the string; the
    // 16-bit count of coded bits is.
    ASSERT_TRUE(StringCompressor::EncodeString(rare, 30000, s));
    std::string back;
    ASSERT_TRUE(StringCompressor::DecodeString(back, 30000, s));
    const std::uint32_t length = StringCompressor::CodeLength(0xFF);
    // Whole characters only: the division drops the remainder, so the text ends at the last
    // character whose code still fits in 65535 bits.
    EXPECT_EQ(back, std::string(0xFFFF / length, static_cast<char>(0xFF)));
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
}

// Every compound reader over every cut of its field fails with the flag set, moves nothing and
// leaves its outputs as they were.
TEST(BitStreamCodingTest, ReadsPastTheEndFailCleanly) {
    // A pair of functions for one kind of field. The reader presets its outputs and checks by
    // itself that a failure left them alone, because only it knows their types.
    struct Field {
        const char* name;
        std::function<void(BitStream&)> write;
        std::function<bool(BitStream&)> read;  // true when read and outputs untouched on failure
    };
    const std::vector<Field> fields = {
        {"cint", [](BitStream& s) { s.WriteCompressed(0x123456u); },
         [](BitStream& s) {
             std::uint32_t v = 42;
             const bool ok = s.ReadCompressed(v);
             EXPECT_TRUE(ok || v == 42);
             return ok;
         }},
        {"block", [](BitStream& s) { const unsigned char b[3] = {1, 2, 3}; s.WriteCompressedBlock(b, 3); },
         [](BitStream& s) {
             unsigned char b[3] = {7, 7, 7};
             const bool ok = s.ReadCompressedBlock(b, 3);
             EXPECT_TRUE(ok || (b[0] == 7 && b[1] == 7 && b[2] == 7));
             return ok;
         }},
        {"cfloat", [](BitStream& s) { s.WriteCompressedFloat(0.25f); },
         [](BitStream& s) {
             float v = 5;
             const bool ok = s.ReadCompressedFloat(v);
             EXPECT_TRUE(ok || v == 5);
             return ok;
         }},
        {"lvector", [](BitStream& s) { s.WriteLengthVector(1, 2, 3); },
         [](BitStream& s) {
             float x = 5, y = 5, z = 5;
             const bool ok = s.ReadLengthVector(x, y, z);
             EXPECT_TRUE(ok || (x == 5 && y == 5 && z == 5));
             return ok;
         }},
        {"vector", [](BitStream& s) { s.WriteVector(1, 2, 3); },
         [](BitStream& s) {
             float x = 5, y = 5, z = 5;
             const bool ok = s.ReadVector(x, y, z);
             EXPECT_TRUE(ok || (x == 5 && y == 5 && z == 5));
             return ok;
         }},
        {"string", [](BitStream& s) { StringCompressor::EncodeString("Hello, world", 32, s); },
         [](BitStream& s) {
             // Starts empty, so a partly decoded string left behind after a failure would be seen.
             std::string v;
             const bool ok = StringCompressor::DecodeString(v, 32, s);
             EXPECT_TRUE(ok || v.empty());
             return ok;
         }},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        BitStream whole;
        whole.WriteBool(true);
        field.write(whole);
        const std::uint32_t bits = whole.GetNumberOfBitsUsed();
        // The cut starts at 1, so the leading bool is always there, and stops before the full
        // length, so some of the field is always missing. With a cut of 1 there is nothing of it
        // at all.
        for (std::uint32_t cut = 1; cut < bits; ++cut) {
            SCOPED_TRACE(cut);
            BitStream part;
            std::vector<unsigned char> bytes(whole.GetNumberOfBytesUsed());
            // Reading moves the offset, so the complete stream is rewound before each cut.
            whole.SetReadOffset(0);
            ASSERT_TRUE(whole.ReadBits(bytes.data(), cut, false));
            part.WriteBits(bytes.data(), cut, false);
            part.SetReadOffset(1);
            EXPECT_FALSE(field.read(part));
            EXPECT_TRUE(part.ReadFailed());
            // A compound read that fails halfway must go back to where the field began, here bit
            // 1, and not to where the data ran out.
            EXPECT_EQ(part.GetReadOffset(), 1u);
        }
        // The complete field is read once more with the same function, which shows that the
        // failures above came from the cut.
        whole.SetReadOffset(1);
        EXPECT_TRUE(field.read(whole));
        EXPECT_FALSE(whole.ReadFailed());
    }
}

TEST(BitStreamCodingTest, RandomStreamsNeverReadOutOfBounds) {
    // Garbage decodes to something or fails; it never reads beyond the stream (the sanitizer
    // build checks the bounds) and a failure always leaves the flag.
    std::mt19937 random(6060);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 11 bytes, so the empty stream is among the inputs.
        std::vector<unsigned char> bytes(random() % 12);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        BitStream s(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
        std::string text;
        std::uint32_t v = 0;
        float x, y, z;
        // The three readers run one after another on what is left, and the first failure stops the
        // chain. That makes the result the exact opposite of the failure flag, which the next
        // check relies on.
        const bool ok = StringCompressor::DecodeString(text, 16, s) && s.ReadCompressed(v) && s.ReadLengthVector(x, y, z);
        EXPECT_EQ(ok, !s.ReadFailed());
        EXPECT_LE(s.GetReadOffset(), s.GetNumberOfBitsUsed());
    }
}

}  // namespace coding_test
