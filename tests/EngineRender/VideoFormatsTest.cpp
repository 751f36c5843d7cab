/*
 * Table-driven checks of small helpers declared in Video.h: names and channel bit counts of
 * Direct3D formats, the text between two delimiters, and fields packed into a vertex format word.
 * The tests call the functions directly and create no device or window.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Video.h"

namespace {

struct FormatCase {
    D3DFORMAT format;
    const char* name;
    // 0 means a known format without that channel, while -1 in every count marks a format the
    // helpers do not know.
    int bits, alpha, red, green, blue;
};

TEST(VideoFormats, NamesAndBitCounts) {
    const FormatCase cases[] = {
        {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8", 32, 0, 8, 8, 8},
        {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8", 32, 8, 8, 8, 8},
        {D3DFMT_R5G6B5, "D3DFMT_R5G6B5", 16, 0, 5, 6, 5},
        {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5", 16, 1, 5, 5, 5},
        {D3DFMT_A8L8, "D3DFMT_A8L8", 8, 8, 0, 0, 0},
        {D3DFMT_L8, "D3DFMT_L8", 0, 0, 0, 0, 0},
        {D3DFMT_A8P8, "D3DFMT_A8P8", 16, 8, 0, 0, 0},
        {D3DFMT_V8U8, "D3DFMT_V8U8", 16, 0, 0, 0, 0},
        {D3DFMT_DXT1, "D3DFMT_UNKNOWN", -1, -1, -1, -1, -1},
        {D3DFMT_D24S8, "D3DFMT_UNKNOWN", -1, -1, -1, -1, -1},
    };
    for (const FormatCase& c : cases) {
        // Names the row in any failure below; the two unknown formats share one label.
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(C_Video::GetFormatName(c.format), c.name);
        EXPECT_EQ(BitsFromFormat(c.format), c.bits);
        EXPECT_EQ(AlphaBits(c.format), c.alpha);
        EXPECT_EQ(RedBits(c.format), c.red);
        EXPECT_EQ(GreenBits(c.format), c.green);
        EXPECT_EQ(BlueBits(c.format), c.blue);
    }
}

// The closing mark counts only after the opening one, and a missing mark gives an empty string.
TEST(VideoFormats, TextBetween) {
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* result;
    } cases[] = {
        {"NVIDIA GeForce 6800 (Rev 2)", "GeForce ", " (", "6800"},
        {"no delimiters here", "[", "]", ""},
        {"only [open", "[", "]", ""},
        {"close] before [open", "[", "]", "open"},
        {"[]", "[", "]", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextBetween(c.text, c.open, c.close), c.result) << c.text;
}

TEST(VideoFormats, FixedFunctionVertexFormatHelpers) {
    // The texture count is a number in bits 8 to 11, not a flag: D3DFVF_TEX2 is 0x200, and 0x200
    // >> 8 is 2.
    EXPECT_EQ(FvfTexCoordInfo(D3DFVF_XYZ | D3DFVF_TEX2), 2u);
    EXPECT_EQ(FvfBlendWeightCount(D3DFVF_XYZ), 0);
}

}  // namespace
