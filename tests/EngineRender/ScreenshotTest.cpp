/*
 * Saves the back buffer to disk and reads the file's raw bytes back, checking the choice of name,
 * the bitmap header and the first pixel.
 */
#include <filesystem>

#include "TestSupport.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

// Reads four bytes as a little-endian number. The unsigned casts keep bytes from 0x80 up from
// being sign-extended, and the last one is widened so that the shift by 24 stays out of an int's
// sign bit.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

class ScreenshotTest : public VideoTest {
protected:
    testsupport::ScopedTempDir dir;
};

TEST_F(ScreenshotTest, WritesTheFirstFreeNameAsA24BitBitmapOfTheBackBuffer) {
    ASSERT_TRUE(Create(false, 640, 480));
    testsupport::WriteFile("a_shot000.bmp", "keep0");
    testsupport::WriteFile("a_shot001.bmp", "keep1");
    ASSERT_TRUE(video->ClearTarget(0xFF102030));
    ASSERT_TRUE(video->SaveScreenshot("a_"));
    EXPECT_EQ(testsupport::ReadFile("a_shot000.bmp"), "keep0");
    EXPECT_EQ(testsupport::ReadFile("a_shot001.bmp"), "keep1");
    const std::string bmp = testsupport::ReadFile("a_shot002.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    const std::uint32_t offset = U32(bmp, 10);
    EXPECT_EQ(U32(bmp, 18), 640u);
    EXPECT_EQ(U32(bmp, 22), 480u);
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[28]), 24);
    // A row is 640 * 3 = 1920 bytes, already a multiple of 4, so no padding enters the sum.
    EXPECT_EQ(bmp.size(), offset + 640u * 3 * 480);
    // Pixels are stored blue, green, red: 0xFF102030 becomes 30 20 10.
    EXPECT_EQ(bmp.substr(offset, 3), std::string("\x30\x20\x10", 3));
    EXPECT_FALSE(std::filesystem::exists("a_shot002.bmp.tmp"));
}

TEST_F(ScreenshotTest, AllNamesTakenOverwritesNothing) {
    ASSERT_TRUE(Create());
    char name[32];
    for (int n = 0; n < 1000; ++n) {
        std::snprintf(name, sizeof name, "b_shot%03i.bmp", n);
        testsupport::WriteFile(name, "x");
    }
    EXPECT_FALSE(video->SaveScreenshot("b_"));
    EXPECT_EQ(testsupport::ReadFile("b_shot999.bmp"), "x");
}

}  // namespace
