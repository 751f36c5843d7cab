/*
 * Maps D3DFORMAT values to their names and works out channel widths by reading the digits in those
 * names, so one table serves both purposes. The name lookup and the width queries go through the
 * same search, and a format outside the table yields a fallback name or -1. The remaining
 * functions stand alone: one cuts text out between two markers, the others unpack vertex format
 * codes.
 */
#include <cstring>

#include "Engine/Render/Video.h"

namespace {

struct FormatName {
    D3DFORMAT format;
    const char* name;
};

constexpr FormatName kFormatNames[] = {
    {D3DFMT_R8G8B8, "D3DFMT_R8G8B8"},     {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"}, {D3DFMT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
    {D3DFMT_R5G6B5, "D3DFMT_R5G6B5"},     {D3DFMT_X1R5G5B5, "D3DFMT_X1R5G5B5"}, {D3DFMT_A1R5G5B5, "D3DFMT_A1R5G5B5"},
    {D3DFMT_A4R4G4B4, "D3DFMT_A4R4G4B4"}, {D3DFMT_R3G3B2, "D3DFMT_R3G3B2"},     {D3DFMT_A8, "D3DFMT_A8"},
    {D3DFMT_A8R3G3B2, "D3DFMT_A8R3G3B2"}, {D3DFMT_X4R4G4B4, "D3DFMT_X4R4G4B4"}, {D3DFMT_A8P8, "D3DFMT_A8P8"},
    {D3DFMT_P8, "D3DFMT_P8"},             {D3DFMT_L8, "D3DFMT_L8"},             {D3DFMT_A8L8, "D3DFMT_A8L8"},
    {D3DFMT_A4L4, "D3DFMT_A4L4"},         {D3DFMT_V8U8, "D3DFMT_V8U8"},
};

// Linear search; the result points at a string literal, so callers may keep it without owning it.
const char* KnownName(D3DFORMAT format) {
    for (const FormatName& entry : kFormatNames)
        if (entry.format == format) return entry.name;
    return nullptr;
}

// The digit after the first occurrence of the letter in the name's channel part; 0 when absent.
int DigitAfter(const char* name, char letter) {
    const char* channels = name + std::strlen("D3DFMT_");
    const char* at = std::strchr(channels, letter);
    if (!at || at[1] < '0' || at[1] > '9') return 0;
    return at[1] - '0';
}

// Tells two cases apart: -1 means the format is not in the table, 0 means it is known but has no
// such channel, as with red in D3DFMT_A8.
int ChannelBits(D3DFORMAT format, char letter) {
    const char* name = KnownName(format);
    return name ? DigitAfter(name, letter) : -1;
}

}  // namespace

const char* C_Video::GetFormatName(D3DFORMAT format) {
    const char* name = KnownName(format);
    return name ? name : "D3DFMT_UNKNOWN";
}

int BitsFromFormat(D3DFORMAT format) {
    const char* name = KnownName(format);
    if (!name) return -1;
    int bits = 0;
    // D3DFMT_X1R5G5B5 adds up as 1 + 5 + 5 + 5 = 16.
    for (char letter : {'X', 'A', 'P', 'R', 'G', 'B', 'U', 'V'}) bits += DigitAfter(name, letter);
    return bits;
}

int AlphaBits(D3DFORMAT format) { return ChannelBits(format, 'A'); }
int RedBits(D3DFORMAT format) { return ChannelBits(format, 'R'); }
int GreenBits(D3DFORMAT format) { return ChannelBits(format, 'G'); }
int BlueBits(D3DFORMAT format) { return ChannelBits(format, 'B'); }

std::string TextBetween(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t start = text.find(open);
    const std::size_t end = text.find(close);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::size_t from = start + open.size();
    if (end < from) return text.substr(from);
    return text.substr(from, end - from);
}

BYTE FvfBlendWeightCount(DWORD fvf) {
    const int count = static_cast<int>((fvf >> 1) & 0x2007u) - 2;
    return static_cast<BYTE>(count > 2 ? count : 0);
}

// Upper 16 bits move down to start at bit 8, and bits 8 to 11 become the low nibble: 0x00010200
// gives 0x102.
DWORD FvfTexCoordInfo(DWORD fvf) { return ((fvf >> 16) << 8) | ((fvf >> 8) & 0xFu); }
