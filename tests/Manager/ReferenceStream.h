// An independent writer of the archive's bit layout for one fresh write run, so that layouts are
// checked against bits worked out by hand rather than against the archive itself. A code equal to
// the history entry at the cursor costs only one more repeat and moves the cursor on (a fresh
// history reads 0 everywhere); any other code costs the repeat count before it (Elias delta of
// count + 1) and its own bits, and replaces the entry at the cursor, which stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/BitString.h"

namespace referencestream {

inline int Width(std::uint32_t max) {
    int bits = 0;
    while (max != 0) {
        ++bits;
        max >>= 1;
    }
    return bits;
}

// A code in the coder's layout: whole little-endian bytes, each from its top bit, then the rest of
// the low bits from the highest down.
inline std::string Code(std::uint32_t value, int width) {
    std::string out;
    int byte = 0;
    for (; (byte + 1) * 8 <= width; ++byte) out += bitstring::Small((value >> (8 * byte)) & 0xFF, 8);
    const int rest = width - byte * 8;
    if (rest > 0) out += bitstring::Small((value >> (8 * byte)) & ((1u << rest) - 1), rest);
    return out;
}

inline std::string EliasDelta(std::uint32_t count) {
    const std::uint32_t n = count + 1;
    const int length = Width(n);
    const int lengthOfLength = Width(static_cast<std::uint32_t>(length));
    std::string out(static_cast<std::size_t>(lengthOfLength - 1), '0');
    out += '1';
    out += Code(static_cast<std::uint32_t>(length) - (1u << (lengthOfLength - 1)), lengthOfLength - 1);
    out += Code(n - (1u << (length - 1)), length - 1);
    return out;
}

class CStream {
public:
    void Value(std::uint32_t code, std::uint32_t max) {
        if (code == m_history[m_cursor]) {
            ++m_repeat;
            if (++m_cursor == m_history.size()) m_history.push_back(0);
            return;
        }
        m_bits += EliasDelta(m_repeat) + Code(code, Width(max));
        m_repeat = 0;
        m_history[m_cursor] = code;
    }
    void Int(std::int32_t value) { Value(static_cast<std::uint32_t>(value) ^ 0x80000000u, 0xFFFFFFFFu); }
    void Plain(std::uint32_t value) { Value(value, 0xFFFFFFFFu); }
    void Bool(bool value) { Value(value ? 1u : 0u, 1u); }
    // The whole run: the values, the last repeat count and the 64 one bits.
    std::string Bits() const { return m_bits + EliasDelta(m_repeat) + std::string(64, '1'); }
    std::vector<unsigned char> Bytes() const { return bitstring::Bytes(Bits()); }

private:
    std::string m_bits;
    std::uint32_t m_repeat = 0;
    std::vector<std::uint32_t> m_history{0};
    std::size_t m_cursor = 0;
};

}  // namespace referencestream
