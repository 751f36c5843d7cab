// Bit strings for byte-exact checks: "0101 1" (blanks ignored) to and from streams.
#pragma once

#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"

namespace bitstring {

inline std::string Bits(const BitStream& stream, std::uint32_t from = 0) {
    std::string out;
    const unsigned char* data = stream.GetData();
    for (std::uint32_t i = from; i < stream.GetNumberOfBitsUsed(); ++i) out += (data[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return out;
}

inline std::string Clean(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '0' || c == '1') out += c;
    }
    return out;
}

// The bytes of a bit string, most significant bit first, the last byte filled with zeros.
inline std::vector<unsigned char> Bytes(const std::string& text) {
    const std::string bits = Clean(text);
    std::vector<unsigned char> out((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] == '1') out[i / 8] = static_cast<unsigned char>(out[i / 8] | (0x80 >> (i % 8)));
    }
    return out;
}

// n ones or zeros.
inline std::string Repeat(char bit, std::size_t n) { return std::string(n, bit); }

// A 32-bit code in the coder's layout: its little-endian bytes, each most significant bit first.
inline std::string Code32(std::uint32_t v) {
    std::string out;
    for (int b = 0; b < 4; ++b) {
        const unsigned byte = (v >> (8 * b)) & 0xFF;
        for (int i = 7; i >= 0; --i) out += ((byte >> i) & 1) ? '1' : '0';
    }
    return out;
}

// A code of at most 8 bits, plain most significant bit first.
inline std::string Small(std::uint32_t v, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += ((v >> i) & 1) ? '1' : '0';
    return out;
}

}  // namespace bitstring
