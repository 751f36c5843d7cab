// ImportRaw and the two text compositions.
#include "Comun/RawImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "DataFileTestSupport.h"

namespace {

class RawImageTest : public datatest::DataFileFixture {};

TEST_F(RawImageTest, ImportsSamplesOfOneOrTwoBytes) {
    std::string samples16;
    // Each sample is written low byte first: i, then 0x10 + i. The last one is the bytes 05 15,
    // which a little-endian 16-bit read turns into 0x1505.
    for (int i = 0; i < 6; ++i) samples16 += {static_cast<char>(i), static_cast<char>(0x10 + i)};
    WriteDat("map_000.dat", {{"RTS\\MAPS\\H8.RAW", "abcdef"}, {"RTS\\MAPS\\H16.RAW", samples16}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(43));
    std::vector<std::uint8_t> bytes(6);
    // The pack holds the name in upper case and the call uses mixed case, so this also needs a
    // lookup that ignores case.
    ASSERT_TRUE(ImportRaw("RTS\\Maps\\h8.raw", 3, 2, 1, bytes.data(), &file));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
    EXPECT_TRUE(file.IsEof());  // left open on the image

    std::vector<std::uint16_t> heights(6);
    ASSERT_TRUE(ImportRaw("RTS\\Maps\\h16.raw", 2, 3, 2, heights.data(), &file));
    EXPECT_EQ(heights[0], 0x1000);
    EXPECT_EQ(heights[5], 0x1505);
}

TEST_F(RawImageTest, AWrongSampleSizeOrAShortFileFails) {
    WriteDat("map_000.dat", {{"RTS\\MAPS\\H.RAW", "abcd"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(43));
    std::vector<std::uint8_t> bytes(64, 0);
    // One sample of 3 bytes would fit in the 4-byte entry, so only the sample size can cause this
    // refusal.
    EXPECT_FALSE(ImportRaw("RTS\\Maps\\h.raw", 1, 1, 3, bytes.data(), &file));
    EXPECT_NE(LogText().find("Comun\\Raw(35) : ImportRaw : Raw format wrong"), std::string::npos);

    // This asks for 16 bytes from an entry of 4. The buffer holds 64, so even a partial read stays
    // inside it.
    EXPECT_FALSE(ImportRaw("RTS\\Maps\\h.raw", 4, 4, 1, bytes.data(), &file));
    EXPECT_NE(LogText().find("(68) : ImportRaw : Couldn't import correctly the raw file"), std::string::npos);

    EXPECT_FALSE(ImportRaw("RTS\\Maps\\none.raw", 1, 1, 1, bytes.data(), &file));
    // 65536 * 65536 * 2 is 2^33, which wraps to 0 in 32 bits.
    EXPECT_FALSE(ImportRaw("RTS\\Maps\\h.raw", 65536, 65536, 2, bytes.data(), &file));
}

TEST(TextCompositionTest, TheStreamTextsComeBackAndAPairWritesItsSecondFirst) {
    const std::string first = "first";
    const std::string second = "second ";
    EXPECT_EQ(StringStreamFormat(first), "first");
    EXPECT_EQ(StringStreamConcat({first, second}), "second first");
}

}  // namespace
