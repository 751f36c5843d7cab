// The reader of X window dumps that the window tests compare with the device's read-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "XServerSupport.h"

namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += char(v >> shift & 0xFF);
}

// A 3 x 2 dump of a 24-bit true-colour window in 32-bit pixels of the given byte order, rows
// padded to 16 bytes, after a name and two colour-map entries.
std::string Dump(std::uint32_t byteOrder, std::uint32_t bitsPerPixel = 32, std::uint32_t visualClass = 4) {
    const std::string name("game\0", 5);
    const std::uint32_t header = 100 + std::uint32_t(name.size());
    const std::uint32_t fields[25] = {header, 7, 2, 24, 3, 2, 0, byteOrder, 32, byteOrder, 32, bitsPerPixel, 16,
                                      visualClass, 0xFF0000, 0x00FF00, 0x0000FF, 8, 256, 2, 3, 2, 0, 0, 0};
    std::string out;
    for (std::uint32_t f : fields) Put32(out, f);
    out += name;
    out += std::string(24, '\x7F');  // the colour map, not used by a true-colour picture
    const std::uint32_t pixels[2][3] = {{0x112233, 0xFFFFFF, 0x000000}, {0x808080, 0xA0B0C0, 0x0000FF}};
    for (const auto& row : pixels) {
        for (std::uint32_t p : row) {
            for (int b = 0; b < 4; ++b) out += char(p >> (byteOrder == 0 ? 8 * b : 8 * (3 - b)) & 0xFF);
        }
        out += std::string(4, '\xEE');  // padding
    }
    return out;
}

TEST(XwdReadTest, ReadsBothByteOrdersPastTheNameTheColourMapAndTheRowPadding) {
    for (std::uint32_t order : {0u, 1u}) {
        SCOPED_TRACE(order);
        xserver::Picture picture;
        std::string error;
        ASSERT_TRUE(xserver::ReadXwd(Dump(order), picture, &error)) << error;
        EXPECT_EQ(picture.width, 3u);
        EXPECT_EQ(picture.height, 2u);
        EXPECT_EQ(picture.rgb, (std::vector<std::uint32_t>{0x112233, 0xFFFFFF, 0x000000, 0x808080, 0xA0B0C0, 0x0000FF}));
    }
}

TEST(XwdReadTest, RefusesWhatItCannotReadWithTheReason) {
    const std::string good = Dump(0);
    std::string badVersion = good;
    badVersion[7] = 6;
    std::string badHeader = good;
    badHeader[2] = '\x7F';  // header size far past the end
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {good.substr(0, 60), "shorter than the header"},
        {badVersion, "not version 7"},
        {badHeader, "bad header size"},
        {Dump(0, 16), "not 24 or 32 bits a pixel"},
        {Dump(0, 32, 3), "not a true-colour visual"},
        {good.substr(0, good.size() - 1), "pixels cut short"},
    };
    for (const auto& c : cases) {
        xserver::Picture picture;
        std::string error;
        EXPECT_FALSE(xserver::ReadXwd(c.bytes, picture, &error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
