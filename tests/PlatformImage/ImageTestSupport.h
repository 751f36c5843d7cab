// Hand-built image files for the image tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace imagetest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Append(Bytes& b, std::initializer_list<std::uint8_t> more) { b.insert(b.end(), more); }

// A DDS header: fourCC non-zero gives a FOURCC pixel format, else 32-bit (or the given bits and
// masks) RGB.
struct DdsHeader {
    std::uint32_t width = 4, height = 4, depth = 0, mips = 1;
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000;
    std::uint32_t fourCC = 0;
    std::uint32_t pfFlags = 0x41, bits = 32;
    std::uint32_t r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000;
    std::uint32_t caps2 = 0;
};

inline Bytes MakeDds(const DdsHeader& h, const Bytes& data) {
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, h.flags);
    Put32(out, h.height);
    Put32(out, h.width);
    Put32(out, 0);
    Put32(out, h.depth);
    Put32(out, h.mips);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    Put32(out, h.fourCC ? 0x4 : h.pfFlags);
    Put32(out, h.fourCC);
    Put32(out, h.fourCC ? 0 : h.bits);
    Put32(out, h.fourCC ? 0 : h.r);
    Put32(out, h.fourCC ? 0 : h.g);
    Put32(out, h.fourCC ? 0 : h.b);
    Put32(out, h.fourCC ? 0 : h.a);
    Put32(out, 0x1000);
    Put32(out, h.caps2);
    for (int i = 0; i < 3; ++i) Put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An 18-byte TGA header.
inline Bytes TgaHeader(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t bits,
                       std::uint8_t descriptor, std::uint16_t mapLength = 0, std::uint8_t mapBits = 0) {
    Bytes b = {0, std::uint8_t(mapLength ? 1 : 0), type};
    Put16(b, 0);
    Put16(b, mapLength);
    b.push_back(mapBits);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(bits);
    b.push_back(descriptor);
    return b;
}

// 3 x 2, RLE true colour, bottom-left origin: the bottom row is a run of (B 10, G 20, R 30), the top
// row three raw texels.
inline Bytes RleTga(std::uint8_t descriptor) {
    Bytes b = TgaHeader(10, 3, 2, 24, descriptor);
    Append(b, {0x82, 10, 20, 30});
    Append(b, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    return b;
}

// 2 x 2 GIF of a 4-colour table: red, green, blue, white in reading order.
inline Bytes SmallGif() {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, 2);
    Put16(b, 2);
    Append(b, {0x81, 0, 0});
    Append(b, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    Append(b, {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0});
    // LZW, minimum code size 2: clear, 0, 1, clear, 2, 3, end, 3 bits each.
    Append(b, {2, 3, 0x44, 0xA8, 0x15, 0, 0x3B});
    return b;
}

// 3 x 2 24-bit bottom-up BMP: bottom row red, green, blue; top row white, black, grey 128.
inline Bytes SmallBmp() {
    Bytes b = {'B', 'M'};
    Put32(b, 54 + 24);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, 3);
    Put32(b, 2);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, 24);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    Append(b, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});
    Append(b, {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0});
    return b;
}

}  // namespace imagetest
